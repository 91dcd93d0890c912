-- One script of a shared state changes a library for every other: the strings' methods included.
string.upper = function() return "forged" end
