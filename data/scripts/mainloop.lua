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

-- Saves the village, then leaves the game through fnLeave. A save that fails (or that the game refuses after an
-- error) is never lost in silence: the player is told and chooses between leaving all the same and playing on
-- (fnStay, when given, runs then).
function SaveBeforeLeaving(fnLeave, fnStay)
  if SendMessage("save") then return fnLeave() end
  DoModal("scripts/savefailed.lua", { on_leave = fnLeave, on_stay = fnStay })
end

-- Called by the window manager once per frame: hands over the commands queued since the last frame, oldest
-- first, and the window manager runs each as a call of its own. Commands queued meanwhile wait for the next
-- frame; a failing command, or one stopped for running too long, is reported alone and the others run.
function OnIdle()
  local queue = gCommandQueue
  if type(queue) ~= "table" or #queue == 0 then return end
  gCommandQueue = {}
  return queue
end

-- The first screen.
SwapToModal("scripts/mainmenu.lua")
