-- The same, inside a coroutine: the one running when the state comes to hold the long text.
local co = coroutine.wrap(function()
  local a = string.rep("x", 1048576)
  local k = a .. "y"
  while true do local b = a .. "y" end
end)
co()
