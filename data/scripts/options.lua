-- The options, from the menu or during a game: the two volumes, mute, the tutorial's hints and the display. The
-- switches act at once; OK keeps everything, Cancel puts back what was there when the window opened. The window
-- places itself in the middle of the screen.

local DARK = { 0.17, 0.13, 0.2, 1 }

-- The sliders' callbacks: the volume follows the slider while it moves, and a sample plays when it is let go.
function OptionsVolumeChanged() SaveOptions() end
function OptionsSoundReleased() SaveOptions() PlayVolumeSound("fx") end
function OptionsMusicReleased() SaveOptions() PlayVolumeSound("music") end

local function Label(name, text, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w or 220, h = 32, text = text, size = 17, flags = 4,
           color = DARK }
end

local function Slider(name, y, released)
  return { type = "OurSlider", name = name, x = 280, y = y, w = 290, h = 32, rail = "interface/slider/rail",
           thumb = "interface/slider/thumb", railfilledbot = "interface/slider/fill_start",
           railfilledmid = "interface/slider/fill_middle", railfilledtop = "interface/slider/fill_end",
           slider_change_callback = "OptionsVolumeChanged", onmouseup = released }
end

local function Box(name, x, y, kind, group, command)
  local base = "buttons/dialog/" .. (kind == "radio" and "radio" or "checkbox") .. "_"
  return { type = "Button", name = name, x = x, y = y, w = 32, h = 32, kind = kind, group = group,
           images = { base .. "up", base .. "down", base .. "uphover", base .. "downhover" }, command = command }
end

local function Push(name, label, x, colour, command)
  local base = "buttons/dialog/button_medium_" .. colour .. "_"
  return { type = "Button", name = name, x = x, y = 410, w = 180, h = 48, text = label, size = 20,
           color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
           images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
end

return function(args)
  -- On the board's three panels: the sound, the switches and the display.
  return {
    type = "Options", name = "options", x = 192, y = 144, w = 640, h = 480,
    -- The shade dims what lies around the board, as under every box: the board centres itself on the screen, and
    -- the shade reaches out from it past the edges of either screen, from the menu or from a game.
    { type = "Image", name = "shade", x = -400, y = -400, w = 1440, h = 1280, color = { 0, 0, 0, 0.4 } },
    { type = "Image", name = "options_background", x = 0, y = 0, w = 640, h = 480,
      texture = "backgrounds/options/options_background" },
    { type = "Text", name = "options_title", x = 170, y = 4, w = 300, h = 34, text = "options", size = 22, flags = 5,
      color = DARK },
    Label("sound_level", "sound_level", 110, 100, 160), Slider("sfxlevelslider", 98, "OptionsSoundReleased"),
    Label("music_level", "music_level", 110, 140, 160), Slider("musiclevelslider", 138, "OptionsMusicReleased"),
    Box("mutebox", 110, 220, "toggle", "", function() ToggleSoundMute() end),
    Label("sound_mute", "sound_mute", 150, 220, 160),
    Box("tutobox", 330, 220, "toggle", "", function() ToggleTuto() end),
    Label("tutorial_hints", "tutorial_hints", 370, 220, 220),
    -- The full-screen switch stands outside the "displaymode" frame: the window hides that frame in full screen,
    -- and the way back to a window must stay.
    Box("fullscreen", 110, 304, "radio", "screen", function() ToggleFullScreen(true) end),
    Label("fullscreenlabel", "fullscreen", 150, 304, 170),
    Box("windowed", 330, 304, "radio", "screen", function() ToggleFullScreen(false) end),
    Label("windowedlabel", "windowed", 370, 304, 220),
    -- The picture's shape, chosen only in a window.
    { type = "Window", name = "displaymode", x = 0, y = 340, w = 640, h = 44,
      Box("fourthird", 110, 4, "radio", "ratio", function() ToggleResolution(0, true) end),
      Label("fourthirdlabel", "fourthird", 150, 4, 170),
      Box("sixteennineth", 330, 4, "radio", "ratio", function() ToggleResolution(1, true) end),
      Label("sixteenninethlabel", "widescreen", 370, 4, 220),
    },
    Push("ok", "ok", 110, "green", function() SaveOptions() CloseWindow() end),
    Push("cancel", "cancel", 350, "brown", function() CancelOptions() CloseWindow() end),
  }
end
