-- The first script the program runs. It sets up what program code relies on to raise dialogs: the command
-- queue "gCommandQueue" and DisplayDialog. The first screen is opened at the end.

gCommandQueue = gCommandQueue or {}

-- Opens a dialog: DisplayDialog{ "scripts/errorbox.lua", error_desc = "...", title = "error" }. The first entry
-- is the dialog's layout script; the other fields reach the dialog's top window as style values.
function DisplayDialog(t)
  if type(t) ~= "table" or type(t[1]) ~= "string" then
    error("DisplayDialog needs a table whose first entry is a layout script", 2)
  end
  return DoModal(t[1], t)
end

-- Called by the window manager once per frame: runs the commands queued since the last frame, oldest first.
-- Commands queued meanwhile wait for the next frame; a failing command does not keep the others from running,
-- and the failures are reported together afterwards.
function OnIdle()
  local queue = gCommandQueue
  if type(queue) ~= "table" or #queue == 0 then return end
  gCommandQueue = {}
  local failures = {}
  for i = 1, #queue do
    local ok, err = pcall(queue[i])
    if not ok then failures[#failures + 1] = tostring(err) end
  end
  if #failures > 0 then error(table.concat(failures, "\n"), 0) end
end

-- The first screen.
SwapToModal("scripts/mainmenu.lua")
