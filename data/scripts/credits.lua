-- The credits, from the main menu: the text of scripts/credits.txt scrolled in a loop beside a picture that changes
-- every few seconds. "Back" returns to the menu.

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- The backdrop is painted for the wide screen and centred; the rest is placed on it as the 1024-wide screen shows
  -- it (the text on its panel, the picture in its frame), in the middle 1024 pixels. The credits window places the
  -- picture ("game_sprite", its parent's) from its own left.
  return {
    type = "Window", name = "credits_screen", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "credits_background", x = math.floor((W - 1360) / 2), y = 0, w = 1360, h = 768,
      texture = "backgrounds/credits/credits_background" },
    { type = "Window", name = "credits_stage", x = math.floor((W - 1024) / 2), y = 0, w = 1024, h = H,
      { type = "Image", name = "game_sprite", x = 0, y = 360, w = 48, h = 48, alpha = 0 },
      { type = "CreditsWindow", name = "credits", x = 340, y = 50, w = 644, h = H - 150,
        file = "scripts/credits.txt", speed = 30, intropause = 1500, columngap = 20, columnwidth = 292,
        changedelay = 4, font = "DejaVuSans", fontsize = 20, fontcolor = { 0.96, 0.93, 0.85, 1 },
        headercolor = { 0.98, 0.82, 0.4, 1 },
        sprites_list = { "interface/hud/morals_veryhappy", "interface/hud/icon_faery_48",
                         "interface/hud/icon_food_48", "interface/hud/icon_population_48",
                         "interface/hud/morals_happy" } },
      { type = "Button", name = "back", x = 804, y = H - 76, w = 180, h = 48, text = "back", size = 20,
        color = { 0.17, 0.13, 0.2, 1 },
        images = { "buttons/dialog/button_medium_brown_up", "buttons/dialog/button_medium_brown_down",
                   "buttons/dialog/button_medium_brown_uphover" },
        command = function() SwapToModal("scripts/mainmenu.lua") end },
    },
  }
end
