-- Once overflowed the C stack: gfind, gmatch's old name, was still Lua's own matcher.
for w in string.gfind(string.rep("a", 2e5), string.rep("a?", 2e5)) do end
