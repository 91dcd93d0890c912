-- Leaving a game (Escape, or the window's close button while playing): back to the menu, out of the program, or
-- on with the game; Escape plays on. The level's F_quit_ig opens it and says what each choice does:
--   DoModal("scripts/quitgame.lua", { on_menu = function() ... end, on_quit = ..., on_resume = ... })
local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local function Choice(name, label, y, colour, command)
    local base = "buttons/dialog/button_medium_" .. colour .. "_"
    return { type = "Button", name = name, x = 100, y = y, w = 300, h = 48, text = label, size = 20,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" },
             command = function()
               if command then command() else CloseWindow() end
             end }
  end
  -- The whole screen is the dialog: its shade dims all of it, the box stands in the middle.
  return {
    type = "QuitVerifyWindow", name = "quitgame", x = 0, y = 0, w = W, h = H, cancel = "resume",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.5 } },
    { type = "Window", name = "box", x = math.floor((W - 500) / 2), y = math.floor((H - 340) / 2), w = 500, h = 340,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 340, texture = "backgrounds/dialog/dialog_medium" },
      { type = "Text", name = "question", x = 40, y = 34, w = 420, h = 80, text = "quitgame_question", size = 22,
        flags = 5, color = DARK },
      Choice("menu", "quitgame_menu", 126, "green", args.on_menu),
      Choice("quit", "quitgame_quit", 190, "brown", args.on_quit),
      Choice("resume", "quitgame_resume", 254, "green", args.on_resume),
    },
  }
end
