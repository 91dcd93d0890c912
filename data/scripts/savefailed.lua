-- Told when the village could not be saved on the way out of a game (SaveBeforeLeaving, scripts/mainloop.lua): the
-- error box says why; here the player chooses between leaving all the same, losing what was played since the last
-- save, and playing on. Escape plays on.
--   DoModal("scripts/savefailed.lua", { on_leave = function() ... end, on_stay = function() ... end })
return function(args)
  args = args or {}
  local dialog = {
    type = "QuitVerifyWindow", name = "savefailed", cancel = "stay",
    { type = "Image", name = "shade", x = 0, y = 0, w = 1024, h = 768, color = { 0, 0, 0, 0.5 } },
    { type = "Image", name = "frame", x = 262, y = 244, w = 500, h = 280, color = { 0.16, 0.12, 0.1, 0.95 } },
    { type = "Image", name = "paper", x = 266, y = 248, w = 492, h = 272, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "question", x = 286, y = 270, w = 452, h = 130, text = "savefailed_question", size = 20,
      flags = 5, color = { 0.45, 0.1, 0.08, 1 } },
  }
  -- Each answer closes the question, then does what its caller asked.
  local function Answer(name, x, color, then_do)
    table.insert(dialog, { type = "Image", name = name .. "_face", x = x, y = 440, w = 200, h = 50, color = color })
    table.insert(dialog, { type = "Button", name = name, x = x, y = 440, w = 200, h = 50, text = "savefailed_" .. name,
      size = 20, color = { 1, 1, 1, 1 },
      command = function()
        CloseWindow()
        if then_do then then_do() end
      end })
  end
  Answer("leave", 292, { 0.5, 0.3, 0.22, 1 }, args.on_leave)
  Answer("stay", 532, { 0.36, 0.5, 0.26, 1 }, args.on_stay)
  return dialog
end
