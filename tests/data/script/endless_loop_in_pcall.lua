-- Once hung the game for good even with an instruction limit that pcall could catch: every error is swallowed
-- and the loop goes on, also from a coroutine and from an error handler.
Reached = false
local co = coroutine.create(function()
  while true do pcall(function() while true do end end) end
end)
while true do
  pcall(coroutine.resume, co)
  xpcall(function() while true do end end, function() while true do end end)
  pcall(error, "again")
end
Reached = true
