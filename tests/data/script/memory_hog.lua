-- Once took 1.8 GB: a table kept growing until the machine ran out.
Hog = {}
local i = 0
while true do
  i = i + 1
  Hog[i] = string.rep("x", 64) .. i
end
