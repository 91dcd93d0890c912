-- What happened while the player was away, opened by the level once a saved game is loaded. The report fills the
-- texts (AwayReportWindow); the game waits until it is closed, and OK shows the worked quest elements one by one in
-- the information panel.

local DARK = { 0.17, 0.13, 0.2, 1 }

local function Heading(name, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w or 320, h = 28, text = name, size = 20, color = DARK }
end

local function Value(name, x, y, w, flags)
  return { type = "Text", name = name, x = x, y = y, w = w or 100, h = 26, size = 17, flags = flags or 0,
           translate = false, color = DARK }
end

local function Caption(name, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w, h = 26, text = name, size = 17, color = DARK }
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
      completed_width = 90, completed_height = 24,
      font_quetes = { "DejaVuSans", 15, { 0.17, 0.13, 0.2, 1 } },
      font_positif = { "DejaVuSans", 17, { 0.25, 0.55, 0.2, 1 } },
      font_negatif = { "DejaVuSans", 17, { 0.7, 0.18, 0.12, 1 } },
      font_neutre = { "DejaVuSans", 17, { 0.17, 0.13, 0.2, 1 } },
      { type = "Image", name = "awayreport_background", x = 0, y = 0, w = 720, h = 480,
        texture = "backgrounds/dialog/awayreport_background" },
      { type = "Text", name = "awayreport_title", x = 40, y = 18, w = 640, h = 36, text = "awayreport_title", size = 26,
        flags = 5, color = DARK },
      -- Resources.
      Heading("awayreport_ressources", 40, 64),
      Icon("interface/hud/icon_food_48", 44, 94), Value("awayreport_nourriture_stock", 84, 98, 70),
      Value("awayreport_nourriture_value", 150, 98, 90),
      Icon("interface/hud/icon_faery_48", 44, 130), Value("awayreport_feerie_stock", 84, 134, 70),
      Value("awayreport_feerie_value", 150, 134, 90),
      -- Moods.
      Heading("awayreport_moral", 40, 176),
      { type = "Text", name = "awayreport_liste_moral", x = 44, y = 206, w = 280, h = 110, size = 16, translate = false,
        color = DARK },
      -- Statistics.
      Heading("awayreport_statistiques", 40, 326),
      Caption("awayreport_time_label", 44, 356, 170), Value("awayreport_time_value", 214, 356, 120),
      Caption("awayreport_quests_label", 44, 382, 170), Value("awayreport_quests_value", 214, 382, 120),
      Caption("awayreport_collections_label", 44, 408, 170), Value("awayreport_collections_value", 214, 408, 120),
      -- Work.
      Heading("awayreport_taches", 360, 64),
      { type = "Text", name = "awayreport_tache_inprogress", x = 364, y = 94, w = 320, h = 24,
        text = "awayreport_tache_inprogress", size = 16, color = DARK },
      Value("awayreport_tache_inprogress_value", 364, 118, 320),
      { type = "Text", name = "awayreport_liste_taches", x = 364, y = 148, w = 320, h = 150, size = 16,
        translate = false, color = DARK },
      -- The event.
      Heading("awayreport_evenements", 360, 306),
      { type = "Text", name = "awayreport_liste_evenements_title", x = 364, y = 334, w = 320, h = 24, size = 16,
        translate = false, color = DARK },
      { type = "Text", name = "awayreport_liste_evenements", x = 364, y = 358, w = 320, h = 60, size = 15,
        translate = false, color = DARK },
    },
  }
end
