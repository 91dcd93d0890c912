-- Asks before the program ends (the window's close button outside a game, or "Quit" in the menu). Escape answers
-- "no". During a game the game's own choice of leaving asks instead (scripts/quitgame.lua), saving the village first.
return function()
  return {
    type = "QuitVerifyWindow", name = "quitverify", cancel = "no",
    { type = "Image", name = "shade", x = 0, y = 0, w = 1024, h = 768, color = { 0, 0, 0, 0.5 } },
    { type = "Image", name = "frame", x = 262, y = 264, w = 500, h = 240, color = { 0.16, 0.12, 0.1, 0.95 } },
    { type = "Image", name = "paper", x = 266, y = 268, w = 492, h = 232, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "question", x = 286, y = 300, w = 452, h = 90, text = "quitverify", size = 22,
      flags = 5, color = { 0.2, 0.14, 0.1, 1 } },
    { type = "Image", name = "yes_face", x = 312, y = 420, w = 180, h = 50, color = { 0.36, 0.5, 0.26, 1 } },
    { type = "Button", name = "yes", x = 312, y = 420, w = 180, h = 50, text = "yes", size = 22,
      color = { 1, 1, 1, 1 },
      command = function() QuitGame() end },
    { type = "Image", name = "no_face", x = 532, y = 420, w = 180, h = 50, color = { 0.5, 0.3, 0.22, 1 } },
    { type = "Button", name = "no", x = 532, y = 420, w = 180, h = 50, text = "no", size = 22,
      color = { 1, 1, 1, 1 }, command = function() CloseWindow() end },
  }
end
