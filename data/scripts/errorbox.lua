-- The error box. Program code opens it through the command queue:
--   DisplayDialog{ "scripts/errorbox.lua", error_desc = "...", title = "error", image = "..." }
-- error_desc is shown as it is; title is a string-table key; image, when given, is a picture shown beside it.
return function(args)
  args = args or {}
  local box = {
    type = "Window", name = "box", x = 212, y = 214, w = 600, h = 340,
    { type = "Image", name = "frame", x = 0, y = 0, w = 600, h = 340, color = { 0.16, 0.12, 0.1, 0.95 } },
    { type = "Image", name = "paper", x = 4, y = 4, w = 592, h = 332, color = { 0.93, 0.88, 0.76, 1 } },
    { type = "Text", name = "title", x = 20, y = 16, w = 560, h = 36, text = args.title or "error",
      size = 24, flags = 5, color = { 0.45, 0.1, 0.08, 1 } },
    { type = "Text", name = "error_desc", x = 96, y = 64, w = 484, h = 196, text = args.error_desc or "",
      translate = false, size = 14, color = { 0.15, 0.1, 0.08, 1 } },
    { type = "Image", name = "ok_face", x = 240, y = 276, w = 120, h = 44, color = { 0.36, 0.5, 0.26, 1 } },
    { type = "Button", name = "OK", x = 240, y = 276, w = 120, h = 44, text = "ok", size = 18,
      color = { 1, 1, 1, 1 },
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
    type = "ErrorDialog", name = "errorbox", error_desc = args.error_desc or "", cancel = "OK",
    { type = "Image", name = "shade", color = { 0, 0, 0, 0.5 } },
    box,
  }
end
