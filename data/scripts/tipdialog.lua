-- The faery's tips, opened by the bottom HUD's faery button "fee" (DoModal("scripts/tipdialog.lua")). The dialog
-- picks the tip (the one the game points to, else one drawn by weight) and writes its text into "text";
-- "previous" and "next" page through the tips that may show now, "OK" fades the dialog out. A click on the faery
-- presses "OK".
local function Button(name, x, w, text, command)
  local size = w > 120 and "medium" or "small"
  return { type = "Button", name = name, x = x, y = 372, w = w, h = w > 120 and 48 or 36, text = text, size = 20,
    color = { 1, 1, 1, 1 },
    images = { "buttons/dialog/button_" .. size .. "_green_up", "buttons/dialog/button_" .. size .. "_green_down",
               "buttons/dialog/button_" .. size .. "_green_uphover" },
    command = command }
end

return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- Drawn for the 1024-wide screen and centred on a wider one, where the faery (at (550, 50) of the dialog) lands
  -- on its board all the same; the shade reaches out over the whole screen.
  local ox = math.floor((W - 1024) / 2)
  return {
    type = "TipDialog", name = "tipdialog", x = ox, y = 0, w = 1024, h = H,
    { type = "Image", name = "shade", x = -ox, y = 0, w = W, h = H, color = { 0, 0, 0, 0.35 } },
    { type = "Image", name = "tip_background", x = 192, y = 10, w = 640, h = 440,
      texture = "backgrounds/dialog/tip_background" },
    { type = "Text", name = "title", x = 258, y = 64, w = 250, h = 34, text = "tip_title", size = 20, flags = 5,
      color = { 0.3, 0.18, 0.1, 1 } },
    { type = "Text", name = "text", x = 242, y = 130, w = 540, h = 210, text = "", size = 19,
      color = { 0.2, 0.14, 0.1, 1 } },
    Button("previous", 242, 120, "previous", function() PreviousTip() end),
    Button("OK", 422, 180, "ok", function() FadeOut() end),
    Button("next", 662, 120, "next", function() NextTip() end),
  }
end
