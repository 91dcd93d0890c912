-- Leaving a game (Escape, or the window's close button while playing): back to the menu, out of the program, or
-- on with the game; Escape plays on. The level's F_quit_ig opens it and says what each choice does:
--   DoModal("scripts/quitgame.lua", { on_menu = function() ... end, on_quit = ..., on_resume = ... })
return function(args)
  args = args or {}
  local function Choice(name, label, y, command, color)
    return {
      { type = "Image", name = name .. "_face", x = 362, y = y, w = 300, h = 50, color = color },
      { type = "Button", name = name, x = 362, y = y, w = 300, h = 50, text = label, size = 22,
        color = { 1, 1, 1, 1 },
        command = function()
          if command then command() else CloseWindow() end
        end },
    }
  end
  local dialog = {
    type = "QuitVerifyWindow", name = "quitgame", cancel = "resume",
    { type = "Image", name = "shade", x = 0, y = 0, w = 1024, h = 768, color = { 0, 0, 0, 0.5 } },
    { type = "Image", name = "frame", x = 262, y = 214, w = 500, h = 340, color = { 0.16, 0.12, 0.1, 0.95 } },
    { type = "Image", name = "paper", x = 266, y = 218, w = 492, h = 332, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "question", x = 286, y = 236, w = 452, h = 90, text = "quitgame_question", size = 22,
      flags = 5, color = { 0.2, 0.14, 0.1, 1 } },
  }
  local green, brown = { 0.36, 0.5, 0.26, 1 }, { 0.5, 0.3, 0.22, 1 }
  for _, choice in ipairs({
    Choice("menu", "quitgame_menu", 336, args.on_menu, green),
    Choice("quit", "quitgame_quit", 406, args.on_quit, brown),
    Choice("resume", "quitgame_resume", 476, args.on_resume, green),
  }) do
    for _, window in ipairs(choice) do table.insert(dialog, window) end
  end
  return dialog
end
