-- The error box. Program code opens it through the command queue:
--   DisplayDialog{ "scripts/errorbox.lua", error_desc = "...", title = "error", image = "..." }
-- error_desc is shown as it is; title is a string-table key; image, when given, is a picture shown beside it.
return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- On the board's ribbon (x 150 to 450, y 6 to 42) and in the room it leaves below.
  local box = {
    type = "Window", name = "box", x = math.floor((W - 600) / 2), y = math.floor((H - 340) / 2), w = 600, h = 340,
    { type = "Image", name = "paper", x = 0, y = 0, w = 600, h = 340, texture = "backgrounds/dialog/error_background" },
    { type = "Text", name = "title", x = 156, y = 6, w = 288, h = 36, text = args.title or "error",
      size = 20, flags = 5, color = { 0.96, 0.93, 0.85, 1 } },
    { type = "Text", name = "error_desc", x = 96, y = 64, w = 484, h = 196, text = args.error_desc or "",
      translate = false, size = 14, color = { 0.15, 0.1, 0.08, 1 } },
    { type = "Button", name = "OK", x = 240, y = 272, w = 120, h = 36, text = "ok", size = 18,
      color = { 0.96, 0.93, 0.85, 1 },
      images = { "buttons/dialog/button_small_green_up", "buttons/dialog/button_small_green_down",
                 "buttons/dialog/button_small_green_uphover" },
      command = function()
        if ErrorCatched then ErrorCatched() end
        CloseWindow()
      end },
  }
  if args.image then
    table.insert(box, { type = "Image", name = "picture", x = 20, y = 72, w = 64, h = 64, texture = args.image })
  end
  -- The whole screen is the dialog; its shade dims what lies under the box.
  return {
    type = "ErrorDialog", name = "errorbox", x = 0, y = 0, w = W, h = H, error_desc = args.error_desc or "",
    cancel = "OK",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.5 } },
    box,
  }
end
