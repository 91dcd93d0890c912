-- Arithmetic on a text reads it as a number first: a million digits, each time, allocating nothing.
local s = string.rep("1", 1048576)
while true do local n = s + 0 end
