-- The tribe's game speed, from the game's HUD: five speeds along a rail; the slide is dragged to one (it settles on
-- the nearest) or a speed is clicked. OK keeps it, Cancel leaves the speed as it was.

local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local slider = { type = "ButtonSlider", name = "timeslider", x = 70, y = 70, w = 420, h = 72,
                   slide_image = "interface/speed/speed_slide",
                   { type = "Image", name = "speed_rail", x = 0, y = 24, w = 420, h = 24,
                     texture = "interface/speed/speed_rail" } }
  for i = 0, 4 do
    local base = "buttons/speed/speed_" .. (i + 1) .. "_"
    table.insert(slider, { type = "InternalButton", name = "button" .. i, x = 8 + i * 92, y = 8, w = 56, h = 56,
      kind = "radio", group = "speed",
      images = { base .. "up", base .. "down", base .. "uphover", base .. "downhover" } })
  end
  local function Push(name, label, x, colour, command)
    local base = "buttons/dialog/button_small_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = 166, w = 120, h = 36, text = label, size = 18,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
  end
  return {
    type = "SpeedWindow", name = "speed", x = math.floor((W - 560) / 2), y = math.floor((H - 220) / 2), w = 560,
    h = 220,
    { type = "Image", name = "speed_background", x = 0, y = 0, w = 560, h = 220,
      texture = "backgrounds/speed/speed_background" },
    -- On the board's ribbon (x 160 to 400, y 6 to 42).
    { type = "Text", name = "game_speed", x = 166, y = 6, w = 228, h = 36, text = "game_speed", size = 20, flags = 5,
      color = { 0.96, 0.93, 0.85, 1 } },
    slider,
    Push("ok", "ok", 140, "green", function() SaveTimeModifications() CloseWindow() end),
    Push("cancel", "cancel", 300, "brown", function() CloseWindow() end),
  }
end
