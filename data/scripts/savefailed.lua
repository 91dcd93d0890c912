-- Told when the village could not be saved on the way out of a game (SaveBeforeLeaving, scripts/mainloop.lua): the
-- error box says why; here the player chooses between leaving all the same, losing what was played since the last
-- save, and playing on. Escape plays on.
--   DoModal("scripts/savefailed.lua", { on_leave = function() ... end, on_stay = function() ... end })
local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- Each answer closes the question, then does what its caller asked.
  local function Answer(name, x, colour, then_do)
    local base = "buttons/dialog/button_medium_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = 262, w = 200, h = 48, text = "savefailed_" .. name, size = 20,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" },
             command = function()
               CloseWindow()
               if then_do then then_do() end
             end }
  end
  -- The whole screen is the dialog: its shade dims all of it, the box stands in the middle.
  return {
    type = "QuitVerifyWindow", name = "savefailed", x = 0, y = 0, w = W, h = H, cancel = "stay",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.5 } },
    { type = "Window", name = "box", x = math.floor((W - 500) / 2), y = math.floor((H - 340) / 2), w = 500, h = 340,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 340, texture = "backgrounds/dialog/dialog_medium" },
      { type = "Text", name = "question", x = 40, y = 40, w = 420, h = 190, text = "savefailed_question", size = 20,
        flags = 5, color = { 0.45, 0.1, 0.08, 1 } },
      Answer("leave", 40, "brown", args.on_leave),
      Answer("stay", 260, "green", args.on_stay),
    },
  }
end
