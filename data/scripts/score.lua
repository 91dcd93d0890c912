-- The score of the current tribe: its three parts, the total with the rank and the stars, and the figures behind
-- them. The window fills the texts (ScoreWindow); the time lines show only once the game is finished, the
-- statistics' title and total then standing 30 pixels lower. Shown at the end of the game (args.ending), over the
-- finished village, its close leads back to the menu; from the menu it closes back to it.

local DARK = { 0.17, 0.13, 0.2, 1 }
local GREEN = { 0.3, 0.54, 0.23, 1 }

local function Caption(name, text, x, y, w, size)
  return { type = "Text", name = name, x = x, y = y, w = w or 130, h = 24, text = text, size = size or 14,
           flags = 4, color = DARK }
end

local function Value(name, x, y, w, size)
  return { type = "Text", name = name, x = x, y = y, w = w or 70, h = 24, size = size or 14, flags = 6,
           translate = false, color = GREEN }
end

-- A column of the board (the progress, the population, the statistics), from its left edge: captions on the left,
-- values ending 8 short of the column's right edge; a column of wider values (the tribe's mood is a word) gives
-- its captions less room.
local function Column(window, x, rows, valueWidth)
  valueWidth = valueWidth or 56
  for _, row in ipairs(rows) do
    table.insert(window, Caption(row[1], row[2], x + 6, row[4], 206 - valueWidth, 13))
    table.insert(window, Value(row[3], x + 212 - valueWidth, row[4], valueWidth, 13))
  end
end

return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- The board is drawn for a 1024-wide screen; a wider one centres it.
  local ox = math.floor((W - 1024) / 2)
  local window = {
    type = "ScoreWindow", name = "score", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "score_background", x = math.floor((W - 1360) / 2), y = 0, w = 1360, h = 768,
      texture = "backgrounds/score/score_background" },
    { type = "Text", name = "tribe_name", x = ox + 262, y = 76, w = 500, h = 36, size = 20, flags = 5,
      translate = false, color = { 0.96, 0.93, 0.85, 1 } },
    -- Progress.
    { type = "Text", name = "scoreprogresstitle", x = ox + 170, y = 143, w = 204, h = 28, text = "score_progress",
      size = 16, flags = 5, color = DARK },
    { type = "Text", name = "scoreprogress", x = ox + 170, y = 180, w = 204, h = 34, size = 24, flags = 5,
      translate = false, color = GREEN },
    -- Population.
    { type = "Text", name = "scorepopulationtitle", x = ox + 406, y = 143, w = 204, h = 28,
      text = "score_population", size = 16, flags = 5, color = DARK },
    { type = "Text", name = "scorepopulation", x = ox + 406, y = 180, w = 204, h = 34, size = 24, flags = 5,
      translate = false, color = GREEN },
    -- Statistics: the time lines first, once the game is finished.
    { type = "Text", name = "scorestatistiquesheader", x = ox + 642, y = 143, w = 204, h = 28,
      text = "score_statistics", size = 16, flags = 5, color = DARK },
    Caption("timetitle", "score_time", ox + 642, 180, 90),
    Value("timeprogress", ox + 642, 204, 120),
    Value("efficaciteprogress", ox + 776, 180),
    -- The column's total: the column's title above says whose.
    Caption("scorestatistiquestitle", "score_statistics_total", ox + 642, 236, 90),
    Value("scorestatistiques", ox + 736, 236, 50),
    Caption("pointstat", "points", ox + 792, 236, 56),
    -- The total, the rank and the stars.
    { type = "Text", name = "scorefinal", x = ox + 262, y = 470, w = 500, h = 44, size = 28, flags = 5,
      translate = false, color = DARK },
    { type = "Text", name = "rang", x = ox + 302, y = 540, w = 420, h = 36, size = 20, flags = 5, translate = false,
      color = GREEN },
    { type = "Button", name = "close", x = ox + 940, y = 24, w = 40, h = 40,
      images = { "buttons/dialog/close_up", "buttons/dialog/close_down", "buttons/dialog/close_uphover" },
      command = function()
        if args.ending and SendMessage("quit") then return end
        CloseWindow()
      end },
  }
  Column(window, ox + 162, {
    { "quetestitle", "score_quests", "quetesprogress", 230 },
    { "brouillardtitle", "score_fog", "brouillardprogress", 262 },
    { "collectiontitle", "score_collections", "collectionprogress", 294 },
    { "chimeretitle", "Chimere", "chimereprogress", 326 },
  })
  Column(window, ox + 398, {
    { "leveltitle", "score_level", "levelprogress", 230 },
    { "nbchartitle", "score_villagers", "nbcharprogress", 262 },
    { "moraltitle", "score_mood", "moralprogress", 294 },
  }, 90)
  Column(window, ox + 634, {
    { "nourrituretitle", "score_food", "nourritureprogress", 294 },
    { "feerietitle", "score_faerie", "feerieprogress", 326 },
    { "playedtimetitle", "score_played_time", "playedtimeprogress", 358 },
  })
  -- In the board's five round places.
  for i = 1, 5 do
    table.insert(window, { type = "Image", name = "etoile_" .. i, x = ox + 360 + (i - 1) * 64, y = 604, w = 48,
                           h = 48, texture = i == 1 and "backgrounds/etoile_on" or "backgrounds/etoile_off" })
  end
  return window
end
