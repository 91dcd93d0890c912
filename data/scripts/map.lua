-- The overview map (the HUD's "map" button opens it): the whole valley shrunk into the frame; a click anywhere on
-- it brings the view there. The flags mark the village's places; a level turns one off with SetFlagsMapVisible.
-- The map and its flags are laid out for the 1024-wide screen; a wider one shows them in its middle (the map window
-- draws the world inside itself wherever it stands).
local FLAG = "interface/map/flag_"
return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  return {
    type = "Window", name = "map", x = math.floor((W - 1024) / 2), y = 0, w = 1024, h = 768,
    { type = "MapWindow", name = "mapwindow", x = 0, y = 0, w = 1024, h = 768, margin_x = 0, margin_y = 0 },
    { type = "Image", name = "flag_village", x = 588, y = 470, w = 32, h = 48, texture = FLAG .. "green" },
    { type = "Image", name = "flag_mill", x = 462, y = 520, w = 32, h = 48, texture = FLAG .. "blue" },
    { type = "Image", name = "flag_wood", x = 330, y = 400, w = 32, h = 48, texture = FLAG .. "violet" },
    { type = "Image", name = "flag_glade", x = 250, y = 520, w = 32, h = 48, texture = FLAG .. "gold" },
    { type = "Button", name = "close", x = 964, y = 20, w = 40, h = 40,
      images = { "buttons/dialog/close_up", "buttons/dialog/close_down", "buttons/dialog/close_uphover" },
      command = function() CloseWindow() end },
  }
end
