-- Asks whether to go on playing or to go back to the main menu (the game window opens it on the message
-- "continueverify"; Escape during a game asks the same through F_quit_ig). Leaving asks for a save first;
-- Escape plays on.
local DARK = { 0.17, 0.13, 0.2, 1 }

local function Button(name, label, x, colour, command)
  local base = "buttons/dialog/button_medium_" .. colour .. "_"
  return { type = "Button", name = name, x = x, y = 162, w = 180, h = 48, text = label, size = 20,
           color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
           images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
end

return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- The whole screen is the dialog: its shade dims all of it, the box stands in the middle.
  return {
    type = "QuitVerifyWindow", name = "continueverify", x = 0, y = 0, w = W, h = H, cancel = "continue",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.5 } },
    { type = "Window", name = "box", x = math.floor((W - 500) / 2), y = math.floor((H - 240) / 2), w = 500, h = 240,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 240, texture = "backgrounds/dialog/dialog_small" },
      { type = "Text", name = "question", x = 40, y = 40, w = 420, h = 100, text = "continueverify", size = 22,
        flags = 5, color = DARK },
      Button("continue", "continue", 50, "green", function() CloseWindow() end),
      Button("main_menu", "main_menu", 270, "brown", function()
        SaveBeforeLeaving(function() SendMessage("quit") end)
      end),
    },
  }
end
