-- The language of the game's texts. The menu opens again so that everything shows in the new language.
local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 500) / 2)
  local y0 = math.floor((H - 300) / 2)
  local window = {
    type = "ChooseLanguage", name = "chooselanguage", x = 0, y = 0, w = W, h = H, cancel = "back",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    { type = "Image", name = "paper", x = x0, y = y0, w = 500, h = 300, texture = "backgrounds/dialog/language_background" },
    -- On the board's ribbon (x 125 to 375, y 6 to 42).
    { type = "Text", name = "choose_language", x = x0 + 131, y = y0 + 6, w = 238, h = 36, text = "choose_language",
      size = 18, flags = 5, color = { 0.96, 0.93, 0.85, 1 } },
  }
  for i, language in ipairs({ "en", "fr" }) do
    table.insert(window, { type = "Button", name = "language_" .. language, x = x0 + 60 + (i - 1) * 200,
      y = y0 + 110, w = 180, h = 48, text = "language_" .. language, size = 20, color = { 0.96, 0.93, 0.85, 1 },
      images = { "buttons/dialog/button_medium_green_up", "buttons/dialog/button_medium_green_down",
                 "buttons/dialog/button_medium_green_uphover" },
      command = function()
        if SetLanguage(language) then SwapToModal("scripts/mainmenu.lua") end
      end })
  end
  table.insert(window, { type = "Button", name = "back", x = x0 + 160, y = y0 + 210, w = 180, h = 48, text = "back",
    size = 20, color = DARK,
    images = { "buttons/dialog/button_medium_brown_up", "buttons/dialog/button_medium_brown_down",
               "buttons/dialog/button_medium_brown_uphover" },
    command = function() CloseWindow() end })
  return window
end
