-- A concatenation whose result is already interned allocates nothing: each one copies and compares 1 MiB for a
-- handful of instructions, so the loop held the game for hours under an instruction budget alone.
local a = string.rep("x", 1048576)
local k = a .. "y"
while true do local b = a .. "y" end
