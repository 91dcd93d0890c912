-- The score of the current tribe: its three parts, the total with the rank and the stars, and the figures behind
-- them. The window fills the texts (ScoreWindow); the time lines show only once the game is finished.

local DARK = { 0.17, 0.13, 0.2, 1 }
local GREEN = { 0.3, 0.54, 0.23, 1 }

local function Caption(name, text, x, y, w)
  return { type = "Text", name = name, x = x, y = y, w = w or 260, h = 28, text = text, size = 18, color = DARK }
end

local function Value(name, x, y, w, flags)
  return { type = "Text", name = name, x = x, y = y, w = w or 120, h = 28, size = 18, flags = flags or 2,
           translate = false, color = GREEN }
end

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local window = {
    type = "ScoreWindow", name = "score", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "score_background", x = math.floor((W - 1360) / 2), y = 0, w = 1360, h = 768,
      texture = "backgrounds/score/score_background" },
    { type = "Text", name = "tribe_name", x = 112, y = 40, w = 800, h = 40, size = 28, flags = 5, translate = false,
      color = DARK },
    -- Progress.
    Caption("scoreprogresstitle", "score_progress", 140, 110), Value("scoreprogress", 780, 110),
    Caption("quetestitle", "score_quests", 170, 140), Value("quetesprogress", 780, 140),
    Caption("brouillardtitle", "score_fog", 170, 168), Value("brouillardprogress", 780, 168),
    Caption("collectiontitle", "score_collections", 170, 196), Value("collectionprogress", 780, 196),
    Caption("chimeretitle", "Chimere", 170, 224), Value("chimereprogress", 700, 224, 200),
    -- Population.
    Caption("scorepopulationtitle", "score_population", 140, 266), Value("scorepopulation", 780, 266),
    Caption("leveltitle", "score_level", 170, 296), Value("levelprogress", 780, 296),
    Caption("nbchartitle", "score_villagers", 170, 324), Value("nbcharprogress", 780, 324),
    Caption("moraltitle", "score_mood", 170, 352), Value("moralprogress", 700, 352, 200),
    -- Time, once the game is finished.
    Caption("timetitle", "score_time", 140, 394), Value("timeprogress", 500, 394, 240, 0),
    Value("efficaciteprogress", 780, 394),
    -- Statistics.
    Caption("scorestatistiquestitle", "score_statistics", 140, 436), Value("scorestatistiques", 780, 436),
    Caption("pointstat", "points", 910, 436, 80),
    Caption("nourrituretitle", "score_food", 170, 466), Value("nourritureprogress", 780, 466),
    Caption("feerietitle", "score_faerie", 170, 494), Value("feerieprogress", 780, 494),
    Caption("playedtimetitle", "score_played_time", 170, 522), Value("playedtimeprogress", 700, 522, 200),
    -- The total, the rank and the stars.
    { type = "Text", name = "scorefinal", x = 112, y = 572, w = 800, h = 40, size = 30, flags = 5, translate = false,
      color = DARK },
    { type = "Text", name = "rang", x = 112, y = 612, w = 800, h = 32, size = 22, flags = 5, translate = false,
      color = GREEN },
    { type = "Button", name = "close", x = 940, y = 24, w = 40, h = 40,
      images = { "buttons/dialog/close_up", "buttons/dialog/close_down", "buttons/dialog/close_uphover" },
      command = function() CloseWindow() end },
  }
  for i = 1, 5 do
    table.insert(window, { type = "Image", name = "etoile_" .. i, x = 382 + (i - 1) * 56, y = 652, w = 48, h = 48,
                           texture = i == 1 and "backgrounds/etoile_on" or "backgrounds/etoile_off" })
  end
  return window
end
