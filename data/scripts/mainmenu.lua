-- The main menu. Opened by the main loop at start and whenever the player comes back from a game.

local function MenuButton(name, label, y, command)
  return {
    { type = "Image", name = name .. "_face", x = 362, y = y, w = 300, h = 56, color = { 0.31, 0.45, 0.22, 0.95 } },
    { type = "Button", name = name, x = 362, y = y, w = 300, h = 56, text = label, size = 24,
      color = { 1, 0.97, 0.86, 1 }, command = command },
  }
end

local function StartGame(continue)
  if continue then Continue() else Start() end
  SwapToModal("scripts/game.lua")
end

return function(args)
  local menu = {
    type = "MainMenu", name = "mainmenu", x = 0, y = 0, w = 1024, h = 768,
    { type = "Image", name = "background", x = 0, y = 0, w = 1024, h = 768,
      texture = "backgrounds/menu/menu_background" },
    { type = "Text", name = "title", x = 0, y = 90, w = 1024, h = 80, text = "windowtitle", size = 64, flags = 5,
      color = { 0.98, 0.9, 0.62, 1 } },
    { type = "Text", name = "current_tribe_name", x = 0, y = 180, w = 1024, h = 36, size = 22, flags = 5,
      translate = false, text = GetNumTribes() > 0 and GetCurrentTribeName() or "",
      color = { 0.9, 0.95, 0.85, 1 } },
  }
  local y = 250
  local function Add(widgets)
    for _, w in ipairs(widgets) do table.insert(menu, w) end
    y = y + 76
  end
  if IsCurrentSaveFileExist() then
    Add(MenuButton("play", "continue", y, function() StartGame(true) end))
    Add(MenuButton("startover", "startover", y, function() StartGame(false) end))
  else
    Add(MenuButton("startover", "newstart", y, function() StartGame(false) end))
  end
  Add(MenuButton("quit", "quit", y, function() DoModal("scripts/quitverify.lua") end))

  -- The language can be changed here; the menu reopens to show its texts in the new language.
  local languages = { "en", "fr" }
  for i, language in ipairs(languages) do
    local x = 362 + (i - 1) * 156
    table.insert(menu, { type = "Image", name = "language_" .. language .. "_face", x = x, y = 680, w = 144,
      h = 40, color = { 0.16, 0.26, 0.14, 0.9 } })
    table.insert(menu, { type = "Button", name = "language_" .. language, x = x, y = 680, w = 144, h = 40,
      text = "language_" .. language, size = 18, color = { 0.95, 0.92, 0.8, 1 },
      command = function()
        if SetLanguage(language) then SwapToModal("scripts/mainmenu.lua") end
      end })
  end
  return menu
end
