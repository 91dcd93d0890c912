-- A table emptied of half a million entries keeps its slots: next() from the start walks all of them each time.
local t = {}
for i = 1, 500000 do t[i] = true end
for i = 1, 500000 do t[i] = nil end
while true do next(t) end
