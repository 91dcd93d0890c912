-- The game screen: the game window, which loads the level behind the loading dialog and then runs it. The windows
-- of a game's interface (the bottom HUD, the faery, the information panel...) join it as they are written.

-- What Escape and the window's close button do during a game is the level's: its function F_quit_ig.

-- A button of the information panel: green for what goes on, brown for what holds back.
local function PanelButton(name, x, colour, command)
  local base = "buttons/dialog/button_small_" .. colour .. "_"
  return { type = "Button", name = name, x = x, y = 94, w = 120, h = 36, text = name, size = 16,
           images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
end

-- The layouts the bottom HUD's buttons open (each belongs to its window's own script).
local kHUDLayouts = { map = "scripts/map.lua", tome = "scripts/tome.lua", boutique = "scripts/boutique.lua",
                      vitesse = "scripts/speed.lua", fee = "scripts/tipdialog.lua" }

-- The command of a HUD button opening its screen over the game; a screen that cannot open is an error of the game.
local function HUDLayoutCommand(which)
  return function() OpenHUDLayout(kHUDLayouts[which]) end
end

local kHUDInk = { 0.2, 0.13, 0.08, 1 }

-- A button of the bottom HUD with its three pictures under buttons/hud/ (named after the button, or picture).
local function HUDButton(name, x, y, w, h, command, picture)
  local base = "buttons/hud/" .. (picture or name) .. "_"
  return { type = "Button", name = name, x = x, y = y, w = w, h = h,
           images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
end

-- The same, able to glow when the scripts call for the player's eye (HighlightButton).
local function HUDHighlightButton(name, x, y, command)
  local button = HUDButton(name, x, y, 64, 64, command)
  button.type = "HighlightedButton"
  button.highlight_anim = "anim/interface/highlight_" .. name .. ".xml"
  return button
end

local function HUDImage(name, x, y, w, h, texture)
  return { type = "Image", name = name, x = x, y = y, w = w, h = h, texture = texture }
end

local function HUDText(name, x, y, w, h, size, flags, text)
  return { type = "Text", name = name, x = x, y = y, w = w, h = h, size = size, flags = flags, color = kHUDInk,
           text = text or "", translate = text ~= nil }
end

return {
  type = "Window", name = "game", x = 0, y = 0, w = 1024, h = 768,
  { type = "GameWindow", name = "gamewindow", x = 0, y = 0, w = 1024, h = 768 },

  -- The bottom HUD: 168 high on the screen's last rows, drawn for 1024 wide (its children keep their places about
  -- the centre on a wider screen). Its panel shows the population, the selected villager's sheet or the selected
  -- object's name and description.
  { type = "BottomHUD", name = "bottomHUD", x = 0, y = 600, w = 1024, h = 168,
    HUDImage("img_cadre_chien_fee", 12, 36, 166, 124, "interface/hud/cadre_chien_fee"),
    HUDHighlightButton("fee", 25, 72, HUDLayoutCommand("fee")),
    HUDHighlightButton("chien", 97, 72, function() ViewObject("id_labrador", true) end),

    -- The villager's sheet.
    HUDButton("previouscharacter", 190, 70, 32, 48, function() PreviousCharacter() end),
    HUDImage("portrait", 224, 42, 96, 96),
    HUDButton("nextcharacter", 322, 70, 32, 48, function() NextCharacter() end),
    HUDImage("morals_veryhappy", 272, 98, 48, 48, "interface/hud/morals_veryhappy"),
    HUDImage("morals_happy", 272, 98, 48, 48, "interface/hud/morals_happy"),
    HUDImage("morals_sad", 272, 98, 48, 48, "interface/hud/morals_sad"),
    HUDText("name_field", 360, 38, 160, 24, 16, 4),
    HUDImage("icon_nature", 360, 66, 32, 32, "interface/hud/icon_nature"),
    HUDImage("icon_exploration", 444, 66, 32, 32, "interface/hud/icon_exploration"),
    HUDImage("icon_savoir", 360, 98, 32, 32, "interface/hud/icon_savoir"),
    HUDImage("icon_musique", 444, 98, 32, 32, "interface/hud/icon_musique"),
    HUDText("nature_field", 394, 66, 44, 32, 16, 4),
    HUDText("exploration_field", 478, 66, 44, 32, 16, 4),
    HUDText("knowledge_field", 394, 98, 44, 32, 16, 4),
    HUDText("music_field", 478, 98, 44, 32, 16, 4),
    -- Two lines under the skills: what a villager does names a place or a job, often longer than the sheet is wide.
    -- Two lines at this size are 29 rows as drawn (the feet of the last one reach a row past the line skip).
    { type = "HighlightedText", name = "action_description", x = 360, y = 124, w = 166, h = 30, size = 12,
      flags = 4, color = kHUDInk, translate = false, font_highlight = { "DejaVuSans", 12, { 0.8, 0.15, 0.1, 1 } } },

    -- Another object's name and description.
    HUDText("nom_ld_field", 196, 40, 322, 28, 18, 5),
    HUDText("desc_ld_field", 196, 72, 322, 80, 13, 1),

    -- The population by mood: each button shows the next villager of its mood.
    HUDImage("img_cadre_morale_population", 536, 34, 174, 126, "interface/hud/cadre_morale_population"),
    HUDButton("img_pop_heureux", 546, 50, 48, 48, function() SwitchCharacter("pop_heureux") end,
              "pop_heureux"),
    HUDButton("img_pop_normal", 599, 50, 48, 48, function() SwitchCharacter("pop_normal") end,
              "pop_normal"),
    HUDButton("img_pop_triste", 652, 50, 48, 48, function() SwitchCharacter("pop_triste") end,
              "pop_triste"),
    HUDText("pop_heureux_value", 546, 106, 48, 22, 14, 5),
    HUDText("pop_normal_value", 599, 106, 48, 22, 14, 5),
    HUDText("pop_triste_value", 652, 106, 48, 22, 14, 5),
    HUDText("morals", 536, 138, 174, 20, 13, 5, "hud_morals"),

    -- The counters: villagers, food, faerie.
    HUDImage("icon_population", 722, 38, 32, 32, "interface/hud/icon_population"),
    HUDText("population_value", 758, 34, 50, 40, 16, 4),
    HUDImage("icon_food", 822, 38, 32, 32, "interface/hud/icon_food"),
    HUDText("food_value", 858, 34, 50, 40, 16, 4),
    HUDImage("icon_faery", 922, 38, 32, 32, "interface/hud/icon_faery"),
    HUDText("faery_value", 958, 34, 50, 40, 16, 4),

    -- The other screens.
    HUDButton("map", 725, 88, 64, 64, HUDLayoutCommand("map")),
    HUDHighlightButton("tome", 797, 88, HUDLayoutCommand("tome")),
    HUDHighlightButton("boutique", 869, 88, HUDLayoutCommand("boutique")),
    HUDButton("vitesse", 941, 88, 64, 64, HUDLayoutCommand("vitesse")),
  },

  -- The information panel slides up from below the screen to stand above the bottom HUD.
  { type = "InformationWindow", name = "information", x = 192, y = 768, w = 640, h = 150,
    y_displayed = 450, transition_time = 0.5,
    { type = "Image", name = "information_background", x = 0, y = 0, w = 640, h = 150,
      texture = "interface/panel/information_background" },
    { type = "Image", name = "information_vignette", x = 24, y = 24, w = 96, h = 96 },
    { type = "Text", name = "information_dialog", x = 136, y = 20, w = 484, h = 72, translate = false, size = 15,
      color = { 0.2, 0.13, 0.08, 1 } },
    PanelButton("ok", 496, "green", function() HideInformation() InformationWindowCallback() end),
    PanelButton("view", 496, "green", function() InformationWindowAction() InformationWindowCallback() end),
    PanelButton("ignore", 368, "brown", function() HideInformation() end),
    PanelButton("yes", 496, "green", function() HideInformation() InformationWindowCallback() end),
    PanelButton("no", 368, "brown", function() HideInformation() InformationWindowCallbackNo() end),
    PanelButton("next", 496, "green", function() InformationWindowNext() HideInformation() end),
    PanelButton("skip", 368, "brown", function() InformationWindowSkip() HideInformation() end),
  },

  -- The player's current objective drops in from the top of the screen.
  { type = "TaskListWindow", name = "tasklist", x = 312, y = -48, w = 400, h = 48, y_displayed = 8,
    transition_time = 0.5, texture = "interface/tasklist/task_background",
    { type = "Text", name = "task_text", x = 48, y = 8, w = 340, h = 24, translate = false, size = 15, flags = 4,
      color = { 0.2, 0.13, 0.08, 1 } },
  },

  -- The big centred message of a quest's end, a banquet or a new villager, above the HUD's band.
  { type = "BanquetAndEndQuestWindow", name = "banquet", x = 0, y = 0, w = 1024, h = 568, translate = false,
    size = 34, flags = 5, color = { 1, 0.95, 0.75, 1 }, fading_time = 1, stay_time = 3 },

  { type = "PseudoTooltipWindow", name = "pseudotooltip", x = 0, y = 0, w = 300, h = 70,
    texture = "interface/tooltip/pseudo_tooltip",
    { type = "Text", name = "pseudotooltip_text", x = 12, y = 10, w = 276, h = 44, translate = false, size = 14,
      flags = 5, color = { 0.2, 0.13, 0.08, 1 } },
  },

  -- The guide faery flies over everything of the game screen (the HUD's sibling, above it); she takes the pointer
  -- only where she is.
  { type = "FaeryWindow", name = "faery", x = 0, y = 0, w = 1024, h = 768 },
}
