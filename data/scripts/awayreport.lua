-- What happened while the player was away, opened by the level once a saved game is loaded. The report fills the
-- texts (AwayReportWindow); the game waits until it is closed, and OK shows the worked quest elements one by one in
-- the information panel.

local DARK = { 0.17, 0.13, 0.2, 1 }

local function Heading(name, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w or 320, h = 24, text = name, size = 16, flags = 4,
           color = DARK }
end

local function Value(name, x, y, w, flags)
  return { type = "Text", name = name, x = x, y = y, w = w or 100, h = 24, size = 15, flags = flags or 0,
           translate = false, color = DARK }
end

local function Caption(name, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w, h = 24, text = name, size = 14, color = DARK }
end

local function Icon(texture, x, y)
  return { type = "Image", name = texture, x = x, y = y, w = 32, h = 32, texture = texture }
end

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 720) / 2)
  local y0 = math.floor((H - 540) / 2)
  return {
    type = "Window", name = "awayreport_layer", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    -- Under the report, and before it: the report hides "see" as it opens.
    { type = "Button", name = "see", x = x0 + 130, y = y0 + 488, w = 180, h = 48, text = "view", size = 20,
      color = { 0.96, 0.93, 0.85, 1 },
      images = { "buttons/dialog/button_medium_green_up", "buttons/dialog/button_medium_green_down",
                 "buttons/dialog/button_medium_green_uphover" },
      command = function() DisplayInformationWindowsQuests() CloseWindow() end },
    { type = "Button", name = "ok", x = x0 + 270, y = y0 + 488, w = 180, h = 48, text = "ok", size = 20,
      color = { 0.96, 0.93, 0.85, 1 },
      images = { "buttons/dialog/button_medium_green_up", "buttons/dialog/button_medium_green_down",
                 "buttons/dialog/button_medium_green_uphover" },
      command = function() DisplayInformationWindowsQuests() CloseWindow() end },
    { type = "AwayReportWindow", name = "awayreport", x = x0, y = y0, w = 720, h = 480,
      completed_width = 84, completed_height = 20,
      font_quetes = { "DejaVuSans", 14, { 0.17, 0.13, 0.2, 1 } },
      font_positif = { "DejaVuSans", 17, { 0.25, 0.55, 0.2, 1 } },
      font_negatif = { "DejaVuSans", 17, { 0.7, 0.18, 0.12, 1 } },
      font_neutre = { "DejaVuSans", 17, { 0.17, 0.13, 0.2, 1 } },
      { type = "Image", name = "awayreport_background", x = 0, y = 0, w = 720, h = 480,
        texture = "backgrounds/dialog/awayreport_background" },
      { type = "Text", name = "awayreport_title", x = 200, y = 10, w = 320, h = 32, text = "awayreport_title", size = 20,
        flags = 5, color = DARK },
      -- The board's five panels, each with its heading on its coloured strip.
      -- Resources, top left.
      Heading("awayreport_ressources", 48, 81, 280),
      Icon("interface/hud/icon_food_48", 52, 114), Value("awayreport_nourriture_stock", 92, 118, 70),
      Value("awayreport_nourriture_value", 170, 118, 90),
      Icon("interface/hud/icon_faery_48", 52, 158), Value("awayreport_feerie_stock", 92, 162, 70),
      Value("awayreport_feerie_value", 170, 162, 90),
      -- Work, top right.
      Heading("awayreport_taches", 388, 81, 280),
      { type = "Text", name = "awayreport_tache_inprogress", x = 390, y = 110, w = 280, h = 20,
        text = "awayreport_tache_inprogress", size = 14, color = DARK },
      -- The task in progress is the task list's objective: two lines, as the panel is narrower than the slip.
      { type = "Text", name = "awayreport_tache_inprogress_value", x = 390, y = 130, w = 280, h = 36, size = 15,
        translate = false, color = DARK },
      -- The rows of the elements worked on, down to the panels under them; the list counts those it has no room for.
      { type = "Text", name = "awayreport_liste_taches", x = 390, y = 166, w = 280, h = 78, size = 14,
        translate = false, color = DARK },
      -- Moods, middle left.
      Heading("awayreport_moral", 48, 245, 280),
      { type = "Text", name = "awayreport_liste_moral", x = 52, y = 274, w = 280, h = 76, size = 14, translate = false,
        color = DARK },
      -- The event, middle right.
      Heading("awayreport_evenements", 388, 245, 280),
      { type = "Text", name = "awayreport_liste_evenements_title", x = 390, y = 274, w = 280, h = 20, size = 14,
        translate = false, color = DARK },
      { type = "Text", name = "awayreport_liste_evenements", x = 390, y = 294, w = 280, h = 56, size = 13,
        translate = false, color = DARK },
      -- Statistics, along the bottom.
      Heading("awayreport_statistiques", 48, 367, 600),
      Caption("awayreport_time_label", 52, 402, 110), Value("awayreport_time_value", 162, 402, 90),
      Caption("awayreport_quests_label", 262, 402, 90), Value("awayreport_quests_value", 352, 402, 70),
      Caption("awayreport_collections_label", 440, 402, 130), Value("awayreport_collections_value", 570, 402, 80),
    },
  }
end
