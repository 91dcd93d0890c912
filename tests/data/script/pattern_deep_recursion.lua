-- Once overflowed the C stack: the matcher recursed once per optional item.
return string.find(string.rep("a", 2e5), string.rep("a?", 2e5))
