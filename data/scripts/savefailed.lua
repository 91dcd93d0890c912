-- Told when the village could not be saved on the way out of a game (SaveBeforeLeaving, scripts/mainloop.lua): the
-- error box says why; here the player chooses between leaving all the same, losing what was played since the last
-- save, and playing on. Escape plays on.
--   DoModal("scripts/savefailed.lua", { on_leave = function() ... end, on_stay = function() ... end })
return function(args)
  args = args or {}
  return {
    type = "QuitVerifyWindow", name = "savefailed", cancel = "stay",
    { type = "Image", name = "shade", x = 0, y = 0, w = 1024, h = 768, color = { 0, 0, 0, 0.5 } },
    { type = "Image", name = "frame", x = 262, y = 244, w = 500, h = 280, color = { 0.16, 0.12, 0.1, 0.95 } },
    { type = "Image", name = "paper", x = 266, y = 248, w = 492, h = 272, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "question", x = 286, y = 270, w = 452, h = 130, text = "savefailed_question", size = 20,
      flags = 5, color = { 0.45, 0.1, 0.08, 1 } },
    { type = "Image", name = "leave_face", x = 292, y = 440, w = 200, h = 50, color = { 0.5, 0.3, 0.22, 1 } },
    { type = "Button", name = "leave", x = 292, y = 440, w = 200, h = 50, text = "savefailed_leave", size = 20,
      color = { 1, 1, 1, 1 },
      command = function()
        CloseWindow()
        if args.on_leave then args.on_leave() end
      end },
    { type = "Image", name = "stay_face", x = 532, y = 440, w = 200, h = 50, color = { 0.36, 0.5, 0.26, 1 } },
    { type = "Button", name = "stay", x = 532, y = 440, w = 200, h = 50, text = "savefailed_stay", size = 20,
      color = { 1, 1, 1, 1 },
      command = function()
        CloseWindow()
        if args.on_stay then args.on_stay() end
      end },
  }
end
