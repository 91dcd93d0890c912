-- Every window of the game, opened as the player opens it, stands on the screen at both widths: inside it (or, for
-- a picture painted wider than the screen, centred over it), a dialog's board in its middle with its shade over the
-- whole screen, and no text cut by its box. The 1024-wide start switches to 16:9 in the options; the menu, built
-- for 1024, stays open under them and must follow; then every window at 1360. The program started again opens at
-- 1360, switches back to 4:3 the same way, and every window at 1024. Last, the tribes are erased: the menu's
-- arrows go with the tribe's name, and the tribe choice offers no renaming.
--
-- Windows the game raises by itself are raised as the game does: the tip from the faery's button, the event and
-- the shop's story through the command queue, as the event scheduler and the shop raise them.

local kMenu = "scripts/mainmenu.lua"
local kGame = "scripts/game.lua"
Scenario.max_frames = 20000

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Click(sName)
  return function() return Scenario.Click(sName) end
end

local function Gone(sName)
  return function() return not Scenario.IsShown(sName) end
end

local function Run(fn)
  return function()
    fn()
    return true
  end
end

-- The program's way of raising a dialog: a command of the queue opening it at the next frame.
local function Queue(tDialog)
  return Run(function()
    gCommandQueue[#gCommandQueue + 1] = function() DisplayDialog(tDialog) end
  end)
end

local function Rect(sWhere, sName)
  local l, t, r, b = Scenario.Rect(sName)
  assert(l, sWhere .. ": " .. sName .. " is not on the screen")
  return l, t, r, b
end

-- The check of a window on the screen, gWidth wide:
--   centred: the windows standing in the middle across (the dialog's board, the menu's pieces);
--   shade: the window that must cover the whole screen;
--   covers: a window that must reach past every edge of the screen (the shade of a box that centres itself);
--   sliding: windows that wait off the screen to slide in (they and what they hold are left out);
--   within: { inner, outer } pairs: the first stands inside the second.
local gWidth
local function Look(sName, t)
  t = t or {}
  return function()
    local W, H = GetScreenWidth(), GetScreenHeight()
    local sWhere = sName .. " at " .. W
    assert(W == gWidth, sWhere .. ": the screen is not " .. gWidth .. " wide")
    local tSliding = {}
    for _, sName in ipairs(t.sliding or {}) do
      local l, tp, r, b = Scenario.Rect(sName)
      if l then tSliding[#tSliding + 1] = { l, tp, r, b } end
    end
    for _, w in ipairs(Scenario.Windows()) do
      local bSliding = false
      for _, s in ipairs(tSliding) do
        bSliding = bSliding or (w.left >= s[1] and w.top >= s[2] and w.right <= s[3] and w.bottom <= s[4])
      end
      local bInside = w.left >= 0 and w.top >= 0 and w.right <= W and w.bottom <= H
      local bBackdrop = w.left <= 0 and w.right >= W and w.left + w.right == W
      assert(bSliding or bInside or bBackdrop, string.format("%s: %s (%s) stands at %d, %d - %d, %d", sWhere, w.name,
                                                             w.type, w.left, w.top, w.right, w.bottom))
    end
    for _, sName in ipairs(t.centred or {}) do
      local l, _, r = Rect(sWhere, sName)
      assert(math.abs(l + r - W) <= 1, string.format("%s: %s stands from %d to %d, off the middle", sWhere, sName,
                                                     l, r))
    end
    if t.shade then
      local l, tp, r, b = Rect(sWhere, t.shade)
      assert(l == 0 and tp == 0 and r == W and b == H, string.format("%s: the shade covers %d, %d - %d, %d", sWhere,
                                                                    l, tp, r, b))
    end
    if t.covers then
      local l, tp, r, b = Rect(sWhere, t.covers)
      assert(l <= 0 and tp <= 0 and r >= W and b >= H, string.format("%s: %s covers %d, %d - %d, %d", sWhere,
                                                                      t.covers, l, tp, r, b))
    end
    for _, tPair in ipairs(t.within or {}) do
      local l, tp, r, b = Rect(sWhere, tPair[1])
      local L, T, R, B = tPair[2]()
      assert(l >= L and tp >= T and r <= R and b <= B, string.format("%s: %s (%d, %d - %d, %d) is out of its place "
                                                                    .. "(%d, %d - %d, %d)", sWhere, tPair[1], l, tp,
                                                                    r, b, L, T, R, B))
    end
    local tClipped = Scenario.ClippedTexts()
    assert(#tClipped == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tClipped, "\n"))
    return true
  end
end

local tSteps = {}
local function Add(...)
  for _, step in ipairs{ ... } do tSteps[#tSteps + 1] = step end
end

-- A window looked at, and pictured in a run drawn in a window ("<width>_<name>").
local function See(sName, t)
  Add(Scenario.Wait(2), Look(sName, t), function()
    Scenario.MarkStage("w" .. gWidth .. "_" .. sName)
    return true
  end, Scenario.Wait(2))
end

local function Menu(sName)
  Add(Top(kMenu))
  See(sName, { centred = { "title", "current_tribe_name_window", "menu_selection_background", "quit",
                           "language" } })
end

local kDialog = { centred = { "box" }, shade = "shade" }

-- The width switched in the options, the menu open under them.
local function SwitchTo(iWidth)
  Add(Click("options"), Top("scripts/options.lua"), Scenario.Wait(2),
      Click(iWidth == 1360 and "sixteennineth" or "fourthird"), Scenario.Wait(2),
      Run(function() gWidth = iWidth end))
  See("options", { centred = { "options" }, covers = "shade" })
  Add(Click("ok"), Top(kMenu))
  Menu("menu_switched")
end

-- Where the credits' backdrop paints its panel and its picture frame (x 488..1172 and 178..478 of the picture).
local function Backdrop(iLeft, iRight, iTop, iBottom)
  return function()
    local l = Scenario.Rect("credits_background")
    return l + iLeft, iTop, l + iRight, iBottom
  end
end

-- Every window of the front end, from the menu.
local function FrontEnd()
  Add(Click("language"), Top("scripts/chooselanguage.lua"))
  See("language", { centred = { "paper" }, shade = "shade" })
  Add(Click("back"), Top(kMenu))
  Add(Click("tribes"), Top("scripts/choosetribe.lua"))
  See("tribes", { centred = { "tribe_background" }, shade = "shade" })
  Add(Click("button1"), Top("scripts/tribename.lua"))
  See("tribe_name", kDialog)
  Add(Click("cancel"), Top("scripts/choosetribe.lua"), Click("erase0"), Top("scripts/delete_tribe_verify.lua"))
  See("erase_tribe", kDialog)
  Add(Click("no"), Top("scripts/choosetribe.lua"), Click("back"), Top(kMenu))
  Add(Click("options"), Top("scripts/options.lua"))
  See("options_from_the_menu", { centred = { "options" }, covers = "shade" })
  Add(Click("cancel"), Top(kMenu))
  Add(Click("quit"), Top("scripts/quitverify.lua"))
  See("quit", kDialog)
  Add(Click("no"), Top(kMenu))
  Add(Click("credits"), Top("scripts/credits.lua"), Scenario.Wait(100))
  See("credits", { within = { { "credits", Backdrop(488, 1172, 0, 768) }, { "game_sprite", Backdrop(178, 478, 224, 544) },
                              { "back", Backdrop(488, 1172, 0, 768) } } })
  Add(Click("back"), Top(kMenu))
end

-- Every window of a game: its loading, the faery's welcome, the village, the question Escape asks, the HUD's
-- windows (the map, each page of the tome, the shop and a shop object's story, the speed, the faery's tip), an
-- event, the banquet's message, the questions the game window and a failed save ask, the ending story's page.
local function Game()
  local bLoadingSeen = false
  Add(Scenario.NewGame{ tutorial = "follow", onLoading = function()
    if bLoadingSeen or Scenario.TopLayout() ~= "scripts/loading.lua" then return end
    bLoadingSeen = Look("loading", { centred = { "loading_status", "loading_bar" }, shade = "shade" })()
    Scenario.MarkStage("w" .. gWidth .. "_loading")
  end })
  Add(Run(function() assert(bLoadingSeen, "the loading window was never seen") end))
  -- Once it has faded in.
  Add(Scenario.Wait(30))
  See("welcome", { centred = { "tuto_background" }, shade = "shade" })
  Add(Scenario.AnswerTutorial("skip"), Top(kGame), Scenario.Wait(30))
  See("village", { sliding = { "information", "tasklist" } })
  Add(Run(function() Scenario.Key("escape") end), Top("scripts/quitgame.lua"))
  See("pause", kDialog)
  Add(Click("resume"), Top(kGame))

  Add(Click("map"), Top("scripts/map.lua"))
  See("map", { centred = { "map", "mapwindow" } })
  Add(Click("close"), Top(kGame))

  Add(Click("tome"), Top("scripts/tome.lua"))
  See("tome", { centred = { "tome" } })
  for _, tPage in ipairs{ { "som_metier", "knowledge_tree" }, { "som_collection", "collection" },
                          { "som_quete", "quest_report" } } do
    Add(Click(tPage[1]), Top("scripts/" .. tPage[2] .. ".lua"))
    See("tome_" .. tPage[2], { centred = { "tome", "bgimage" } })
    Add(Click("contents"), Top("scripts/tome.lua"))
  end
  Add(Click("som_bestiaire"), function() return Scenario.TopLayout():find("bestiary_page_", 1, true) ~= nil end)
  See("tome_bestiary", { centred = { "tome", "bgimage" } })
  Add(Click("close"), Top(kGame))

  Add(Run(function() SetShopButtonActivated(true) end), Scenario.Wait(2), Click("boutique"),
      Top("scripts/boutique.lua"))
  See("shop", { within = { { "close", function() return GetScreenWidth() - 80, 0, GetScreenWidth(), 80 end } },
                shade = "shopwindow" })
  Add(Queue{ "scripts/shopdialog.lua", body = "SO_honey_jars" }, Top("scripts/shopdialog.lua"))
  See("shop_story", { centred = { "background" } })
  Add(Click("OK"), Top("scripts/boutique.lua"), Click("close"), Top(kGame))

  Add(Click("vitesse"), Top("scripts/speed.lua"))
  See("speed", { centred = { "speed" } })
  Add(Click("cancel"), Top(kGame))

  Add(Click("fee"), Top("scripts/tipdialog.lua"), Scenario.Wait(30))
  See("tip", { centred = { "tip_background" }, shade = "shade" })
  Add(Click("OK"), Top(kGame))

  Add(Queue{ "scripts/eventdialog.lua", text_begin = "EV_gentle_rain_desc", text_accept = "EV_gentle_rain_accept",
             title = "EV_gentle_rain", event_name = "EV_gentle_rain" },
      Top("scripts/eventdialog.lua"), Scenario.Wait(30))
  See("event", { centred = { "event_background" }, shade = "shade" })
  Add(Click("NO"), Top(kGame))

  Add(Run(function() DisplayText("A feast for the whole valley") end), Scenario.Wait(45))
  See("banquet", { centred = { "banquet" }, sliding = { "information", "tasklist" } })

  Add(Run(function() SendMessage("continueverify") end), Top("scripts/continueverify.lua"))
  See("continue_or_leave", kDialog)
  Add(Click("continue"), Top(kGame))
  Add(function() return DoModal("scripts/savefailed.lua", {}) end, Top("scripts/savefailed.lua"))
  See("save_failed", kDialog)
  Add(Click("stay"), Top(kGame))
  -- The ending story's last page: it starts no music, and its own "next" would end the game.
  Add(function() return DoModal("scripts/cinematic.lua", { story = "ending", page = 3 }) end,
      Top("scripts/cinematic.lua"))
  See("ending_story", { centred = { "picture", "caption_shade" } })
  Add(Run(function() CloseWindow() end), Top(kGame))

  -- Back to the menu, the village saved.
  Add(Run(function() Scenario.Key("escape") end), Top("scripts/quitgame.lua"), Click("menu"), Top(kMenu))
end

-- What the menu shows once the village is saved: the score, the error box, the village continued and its report.
local function AfterTheGame()
  Menu("menu_with_a_save")
  Add(Click("highscores"), Top("scripts/score.lua"))
  See("score", { centred = { "score_background", "tribe_name" } })
  Add(Click("close"), Top(kMenu))
  Add(Queue{ "scripts/errorbox.lua", error_desc = "A test of the error box", title = "error" },
      Top("scripts/errorbox.lua"))
  See("error", kDialog)
  Add(Click("OK"), Top(kMenu))
  Add(Click("play"), Top("scripts/awayreport.lua"), Scenario.Wait(2))
  See("away_report", { centred = { "awayreport" }, shade = "shade" })
  Add(Click("ok"), Top(kGame), Run(function() Scenario.Key("escape") end), Top("scripts/quitgame.lua"),
      Click("menu"), Top(kMenu))
end

if Scenario.run == 1 then
  gWidth = 1024
  Add(Top(kMenu))
  See("first_start", { centred = { "title", "menu_selection_background_first_start", "quit", "language" } })
  Add(Scenario.CreateTribe("Oakfolk"))
  Menu("menu")
  SwitchTo(1360)
  FrontEnd()
  Game()
  AfterTheGame()
  Add(Run(function() Scenario.Restart() end), Scenario.Wait(10))
else
  -- The program started again opens at the width the options kept.
  gWidth = 1360
  Menu("menu_opened_wide")
  SwitchTo(1024)
  FrontEnd()
  Game()
  AfterTheGame()
  -- A second tribe, the current one: the arrow back to the first shows.
  Add(Click("tribes"), Top("scripts/choosetribe.lua"), Click("button1"), Top("scripts/tribename.lua"),
      Run(function()
        Scenario.Type("Elmfolk")
        Scenario.Key(13)
      end),
      Top("scripts/choosetribe.lua"), Click("button1"), Top(kMenu),
      Run(function()
        assert(GetNumTribes() == 2, "the second tribe was founded")
        assert(Scenario.IsShown("switch_player_left") or Scenario.IsShown("switch_player_right"),
               "with two tribes the menu offers the other one")
      end))
  -- Both erased: no name, no arrows, nothing to rename.
  for _ = 1, 2 do
    Add(Click("tribes"), Top("scripts/choosetribe.lua"), Click("erase0"), Top("scripts/delete_tribe_verify.lua"),
        Click("yes"), Top("scripts/choosetribe.lua"), Scenario.Wait(2))
    Add(Click("back"), Top(kMenu), Scenario.Wait(2))
  end
  -- The first-start board's button opens the tribe choice.
  Add(Click("first_start"), Top("scripts/choosetribe.lua"), Scenario.Wait(2), Run(function()
    assert(GetNumTribes() == 0, "both tribes were erased")
    assert(not Scenario.IsShown("rename"), "the tribe choice offers to rename a tribe when there is none")
  end), Click("back"), Top(kMenu), Scenario.Wait(2), Run(function()
    for _, sName in ipairs{ "switch_player_left", "switch_player_right", "current_tribe_name_window" } do
      assert(not Scenario.IsShown(sName), sName .. " stays on the first-start board")
    end
  end))
  See("first_start_again", { centred = { "title", "menu_selection_background_first_start", "quit", "language" } })
end

Scenario.Steps(tSteps)
