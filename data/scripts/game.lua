-- The game screen: the game window, which loads the level behind the loading dialog and then runs it. The windows
-- of a game's interface (the bottom HUD, the faery, the information panel...) join it as they are written.

-- What Escape and the window's close button do during a game is the level's: its function F_quit_ig.

-- A button of the information panel: green for what goes on, brown for what holds back.
local function PanelButton(name, x, colour, command)
  local base = "buttons/dialog/button_small_" .. colour .. "_"
  return { type = "Button", name = name, x = x, y = 94, w = 120, h = 36, text = name, size = 16,
           images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
end

return {
  type = "Window", name = "game", x = 0, y = 0, w = 1024, h = 768,
  { type = "GameWindow", name = "gamewindow", x = 0, y = 0, w = 1024, h = 768 },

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
