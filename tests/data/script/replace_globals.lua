-- Once replaced the global table the program reads, and every function registered by the program with it.
setfenv(0, { print = print })
