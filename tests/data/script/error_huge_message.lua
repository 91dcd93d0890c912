-- An error whose message is 50 MB long: reported, it must not become a 50 MB log.
error(string.rep("E", 5e7))
