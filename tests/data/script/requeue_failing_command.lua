-- A command that queues itself again every frame and fails each time with a 1 MB message.
local message = string.rep("M", 1048576)
function FailAgain()
  table.insert(gCommandQueue, FailAgain)
  error(message, 0)
end
table.insert(gCommandQueue, FailAgain)
