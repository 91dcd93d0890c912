-- Comparing two long strings that differ only at their end walks both, allocating nothing.
local a = string.rep("x", 1048576)
local b = a .. "y"
while true do local c = a < b end
