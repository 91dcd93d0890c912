-- Asks whether to go on playing or to go back to the main menu (the game window opens it on the message
-- "continueverify"; Escape during a game asks the same through F_quit_ig). Leaving asks for a save first;
-- Escape plays on.
return {
  type = "QuitVerifyWindow", name = "continueverify", cancel = "continue",
  { type = "Image", name = "shade", x = 0, y = 0, w = 1024, h = 768, color = { 0, 0, 0, 0.5 } },
  { type = "Image", name = "frame", x = 262, y = 264, w = 500, h = 240, color = { 0.16, 0.12, 0.1, 0.95 } },
  { type = "Image", name = "paper", x = 266, y = 268, w = 492, h = 232, color = { 0.93, 0.88, 0.76, 1 } },
  { type = "Text", name = "question", x = 286, y = 300, w = 452, h = 90, text = "continueverify", size = 22,
    flags = 5, color = { 0.2, 0.14, 0.1, 1 } },
  { type = "Image", name = "continue_face", x = 312, y = 420, w = 180, h = 50, color = { 0.36, 0.5, 0.26, 1 } },
  { type = "Button", name = "continue", x = 312, y = 420, w = 180, h = 50, text = "continue", size = 22,
    color = { 1, 1, 1, 1 }, command = function() CloseWindow() end },
  { type = "Image", name = "main_menu_face", x = 532, y = 420, w = 180, h = 50, color = { 0.5, 0.3, 0.22, 1 } },
  { type = "Button", name = "main_menu", x = 532, y = 420, w = 180, h = 50, text = "main_menu", size = 22,
    color = { 1, 1, 1, 1 },
    command = function()
      SaveBeforeLeaving(function() SendMessage("quit") end)
    end },
}
