-- Thousands of values passed on from a vararg function, again and again: one instruction copies them all.
local function g() end
local function f(...) while true do g(...) end end
local t = {}
for i = 1, 7000 do t[i] = i end
f(unpack(t))
