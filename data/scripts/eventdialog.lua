-- The random event the faery offers, queued by the event scheduler:
--   DisplayDialog{ "scripts/eventdialog.lua", text_begin = "<event>_desc", text_accept = "<event>_accept",
--                  title = "<event>", event_name = "<event>" }
-- The board stands where the faery (drawn by the dialog at (550, 50)) lands on its flower. "OK" accepts the event,
-- "NO" refuses it; both then fade the dialog out. A click on the faery presses "NO".
local function Button(name, x, colour, text, command)
  return { type = "Button", name = name, x = x, y = 372, w = 180, h = 48, text = text, size = 20,
    color = { 1, 1, 1, 1 },
    images = { "buttons/dialog/button_medium_" .. colour .. "_up", "buttons/dialog/button_medium_" .. colour .. "_down",
               "buttons/dialog/button_medium_" .. colour .. "_uphover" },
    command = command }
end

return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- Drawn for the 1024-wide screen and centred on a wider one, where the faery (at (550, 50) of the dialog) lands
  -- on its board all the same; the shade reaches out over the whole screen.
  local ox = math.floor((W - 1024) / 2)
  return {
    type = "EventDialog", name = "eventdialog", x = ox, y = 0, w = 1024, h = H, event_name = args.event_name or "",
    { type = "Image", name = "shade", x = -ox, y = 0, w = W, h = H, color = { 0, 0, 0, 0.35 } },
    { type = "Image", name = "event_background", x = 192, y = 10, w = 640, h = 440,
      texture = "backgrounds/dialog/event_background" },
    { type = "Text", name = "title", x = 258, y = 64, w = 250, h = 34, text = args.title or "", size = 20,
      flags = 5, color = { 0.3, 0.18, 0.1, 1 } },
    { type = "Text", name = "text", x = 242, y = 120, w = 540, h = 150, text = args.text_begin or "", size = 18,
      color = { 0.2, 0.14, 0.1, 1 } },
    { type = "Text", name = "accept", x = 242, y = 284, w = 540, h = 70, text = args.text_accept or "", size = 18,
      color = { 0.25, 0.35, 0.15, 1 } },
    Button("OK", 312, "green", "ok", function() AcceptEvent() FadeOut() end),
    Button("NO", 532, "brown", "no", function() RefuseEvent() FadeOut() end),
  }
end
