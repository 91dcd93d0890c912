-- A short message with an OK button (args.text: a string-table key). It holds still what lies under it.
return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 500) / 2)
  local y0 = math.floor((H - 240) / 2)
  return {
    type = "Dialog", name = "okboxwindow", x = 0, y = 0, w = W, h = H, cancel = "OK", holds_world = true,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    { type = "Window", name = "box", x = x0, y = y0, w = 500, h = 240,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 240, texture = "backgrounds/dialog/dialog_small" },
      { type = "Text", name = "body", x = 40, y = 40, w = 420, h = 100, size = 20, flags = 5,
        color = { 0.17, 0.13, 0.2, 1 }, text = args.text or "" },
      { type = "Button", name = "OK", x = 190, y = 170, w = 120, h = 36, text = "ok", size = 18,
        color = { 0.96, 0.93, 0.85, 1 },
        images = { "buttons/dialog/button_small_green_up", "buttons/dialog/button_small_green_down",
                   "buttons/dialog/button_small_green_uphover" },
        command = function() CloseWindow() end },
    },
  }
end
