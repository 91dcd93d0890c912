-- A dialog for the window tests: a picture, a string-table text, a slider and a button that closes it.
return function(args)
  args = args or {}
  return { type = "Window", name = "dialog", x = 262, y = 184, w = 500, h = 400,
    { type = "Image", name = "frame", w = 500, h = 400, color = { 0.16, 0.12, 0.1, 1 } },
    { type = "Image", name = "paper", x = 4, y = 4, w = 492, h = 392, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "title", x = 0, y = 14, w = 500, h = 36, text = args.title or "options", size = 24,
      flags = 5, color = { 0.35, 0.2, 0.1, 1 } },
    { type = "Image", name = "picture", x = 30, y = 70, w = 160, h = 120, texture = "backgrounds/test/meadow" },
    { type = "Image", name = "rail", x = 220, y = 124, w = 250, h = 8, color = { 0.5, 0.4, 0.3, 1 } },
    { type = "Slider", name = "volume", x = 220, y = 116, w = 250, h = 24, value = 0.5,
      command = function(value) gVolume = value end },
    { type = "Image", name = "ok_face", x = 190, y = 330, w = 120, h = 44, color = { 0.36, 0.5, 0.26, 1 } },
    { type = "Button", name = "OK", x = 190, y = 330, w = 120, h = 44, text = "ok", size = 20,
      color = { 1, 1, 1, 1 },
      command = function()
        gClicks = (gClicks or 0) + 1
        CloseWindow()
        gAfterClose = true
      end },
  }
end
