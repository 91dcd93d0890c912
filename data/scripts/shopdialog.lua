-- The description of a shop object, opened by a click on it in the shop:
--   DisplayDialog{ "scripts/shopdialog.lua", body = "SO_honey_jars" }
-- The dialog shows the object's name and the description kept under its name + "_desc"; after the click that
-- cleaned the object (cleaned = true), a line under the name says so.
return function(args)
  args = args or {}
  local sName = type(args.body) == "string" and args.body or ""
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- In the middle of the screen, over the shop.
  return {
    type = "ShopDialog", name = "shopdialog", x = math.floor((W - 560) / 2), y = math.floor((H - 320) / 2), w = 560,
    h = 320, object_name = sName,
    { type = "Image", name = "background", x = 0, y = 0, w = 560, h = 320,
      texture = "backgrounds/dialog/shopdialog_background" },
    -- On the background's ribbon, which spans x 140 to 420 and y 6 to 44.
    { type = "Text", name = "title", x = 146, y = 6, w = 268, h = 38, text = sName, size = 20, flags = 5,
      color = { 0.35, 0.2, 0.1, 1 } },
    { type = "Text", name = "text", x = 48, y = 84, w = 464, h = 150, translate = false, size = 17, flags = 5,
      color = { 0.2, 0.14, 0.1, 1 } },
    { type = "Text", name = "cleaned", x = 48, y = 42, w = 464, h = 42, size = 18, flags = 5,
      color = { 0.24, 0.42, 0.16, 1 }, text = args.cleaned == true and "shop_object_cleaned" or "" },
    { type = "Button", name = "OK", x = 220, y = 250, w = 120, h = 40, text = "ok", size = 18,
      images = { "buttons/dialog/button_small_green_up", "buttons/dialog/button_small_green_down",
                 "buttons/dialog/button_small_green_uphover" },
      command = function() CloseWindow() end },
  }
end
