-- The main menu. Opened by the main loop at start and whenever the player comes back from a game. The menu window
-- draws the village behind everything (three depths, the middle one drifting) and shows the buttons that fit the
-- tribes: at the very first start only the board that creates one; then the current tribe's name with arrows to the
-- others, and "Continue" and "Score" once the tribe has a saved game (greyed stand-ins before).

local CREAM = { 0.96, 0.93, 0.85, 1 }
local GREYED = { 0.55, 0.55, 0.52, 1 }
local MENU_BUTTON = { "buttons/menu/menu_button_up", "buttons/menu/menu_button_down", "buttons/menu/menu_button_uphover" }

local function MenuButton(name, label, y, command, visible)
  return { type = "Button", name = name, x = 50, y = y, w = 300, h = 56, text = label, size = 24, color = CREAM,
           images = MENU_BUTTON, command = command, visible = visible }
end

-- The greyed picture standing in for a button that cannot be used yet.
local function FakeButton(name, label, y)
  return { type = "Image", name = name, x = 50, y = y, w = 300, h = 56, texture = "buttons/menu/menu_button_disabled",
    { type = "Text", name = name .. "_label", x = 0, y = 0, w = 300, h = 56, text = label, size = 24, flags = 5,
      color = GREYED },
  }
end

local function Arrow(name, side, x, y, previous)
  local base = "buttons/dialog/arrow_" .. side .. "_"
  return { type = "Button", name = name, x = x, y = y, w = 40, h = 40, visible = false,
           images = { base .. "up", base .. "down", base .. "uphover" },
           command = function() SelectNextTribe(previous) end }
end

local function StartGame(how)
  how()
  SwapToModal("scripts/game.lua")
end

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local cx = math.floor(W / 2)
  return {
    type = "MainMenu", name = "mainmenu", x = 0, y = 0, w = W, h = H,
    image_background_left = "backgrounds/menu/background_left",
    image_background_right = "backgrounds/menu/background_right",
    image_scrolling_left = "backgrounds/menu/scrolling_left",
    image_scrolling_right = "backgrounds/menu/scrolling_right",
    image_foreground_left = "backgrounds/menu/foreground_left",
    image_foreground_right = "backgrounds/menu/foreground_right",
    -- Clouds drift slowly: a pixel takes most of a second.
    scrolling_speed = 1.2,

    { type = "Image", name = "menu_selection_background", x = cx - 200, y = 210, w = 400, h = 460,
      texture = "backgrounds/menu/selection_background",
      MenuButton("play", "continue", 24, function() StartGame(Continue) end, false),
      FakeButton("fake_play", "continue", 24),
      MenuButton("startover", "newstart", 86, function()
        StartGame(IsCurrentSaveFileExist() and Restart or Start)
      end),
      MenuButton("highscores", "highscores", 148, function() DoModal("scripts/score.lua") end, false),
      FakeButton("fake_highscores", "highscores", 148),
      MenuButton("options", "options", 210, function() DoModal("scripts/options.lua") end),
      MenuButton("tribes", "tribes", 272, function() DoModal("scripts/choosetribe.lua") end),
      MenuButton("credits", "credits", 334, function() SwapToModal("scripts/credits.lua") end),
    },

    { type = "Image", name = "menu_selection_background_first_start", x = cx - 260, y = 230, w = 520, h = 320,
      visible = false, texture = "backgrounds/menu/selection_background_first_start",
      { type = "Text", name = "first_start_welcome", x = 100, y = 56, w = 380, h = 110, text = "first_start_welcome",
        size = 22, flags = 5, color = { 0.17, 0.13, 0.2, 1 } },
      { type = "Button", name = "first_start", x = 110, y = 190, w = 300, h = 56, text = "createtribe", size = 24,
        color = CREAM, images = MENU_BUTTON, command = function() DoModal("scripts/choosetribe.lua") end },
    },

    -- Last, so that "quit" is drawn over the board and takes the pointer first. The menu centres the title, the
    -- boards and nothing else when the screen changes width (16:9 switched on or off in the options, the menu
    -- staying open under them): every other piece rides on the title. Those below the banner lie outside its
    -- rectangle, which takes the pointer over the banner only, so the board's buttons under it stay in reach.
    { type = "Window", name = "title", x = cx - 320, y = 16, w = 640, h = 120,
      { type = "Image", name = "title_banner", x = 0, y = 0, w = 640, h = 120,
        texture = "backgrounds/menu/title_banner" },
      { type = "Text", name = "title_text", x = 0, y = 10, w = 640, h = 90, text = "windowtitle", size = 56, flags = 5,
        color = { 0.17, 0.13, 0.2, 1 } },
      -- The current tribe and the arrows to the others: hidden together while there is no tribe.
      { type = "Window", name = "current_tribe_name_window", x = 70, y = 130, w = 500, h = 52, visible = false,
        { type = "Image", name = "tribe_name_plaque", x = 50, y = 0, w = 400, h = 52,
          texture = "backgrounds/menu/tribe_name_plaque" },
        { type = "Text", name = "current_tribe_name", x = 66, y = 0, w = 368, h = 52, size = 24, flags = 5,
          translate = false, color = { 0.17, 0.13, 0.2, 1 } },
        Arrow("switch_player_left", "left", 0, 6, true),
        Arrow("switch_player_right", "right", 460, 6, false),
      },
      -- On the board's last row, and below the first-start board: the first start can be left too.
      { type = "Button", name = "quit", x = 170, y = 590, w = 300, h = 56, text = "quit", size = 24, color = CREAM,
        images = MENU_BUTTON, command = function() DoModal("scripts/quitverify.lua") end },
      { type = "Button", name = "language", x = 260, y = 668, w = 120, h = 36, text = "language", size = 16,
        color = CREAM,
        images = { "buttons/dialog/button_small_green_up", "buttons/dialog/button_small_green_down",
                   "buttons/dialog/button_small_green_uphover" },
        command = function() DoModal("scripts/chooselanguage.lua") end },
    },
  }
end
