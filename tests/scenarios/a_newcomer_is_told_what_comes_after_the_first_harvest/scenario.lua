-- A newcomer's start, with the player's input only (clicks on the windows shown, the pointer carrying villagers; the
-- view never moved for him): a tribe founded, a new game, the faery's lessons followed as they ask. The first lesson
-- marks Fernia with its arrow; the view the game opens on shows her and the strawberry patch clear of the bands
-- along the screen's edges where a carried villager scrolls the map, so that she lands on the patch where the player
-- lets her go, and the lessons leave the view and the selection as they are. The lessons point at what the screen
-- shows: the work done in percent on the bottom bar. Then the first harvest finished at the fastest speed, and what
-- comes next is told: the bridge's objective on the task list, the closing words saying where to go, the quests the
-- harvest opens listed in the tome. The program started again in 16:9, the first lesson's view keeps the villager and
-- the patch clear of the bands there too. At each stage no text on screen is cut by its box.
Scenario.max_frames = 40000

local kGame = "scripts/game.lua"

-- What the player reads, in English and in French.
local kTexts = {
  pick = { "Click Fernia, the dryad under the golden arrow", "Clique sur Fernia, la dryade sous la flèche dorée" },
  bar = { "The bottom bar shows the villager you picked", "La barre du bas montre la villageoise choisie" },
  drag = { "Now drag her onto the strawberry patch, under the arrow",
           "Maintenant, fais-la glisser sur le carré de fraises, sous la flèche" },
  drop = { "She picks the berries", "Elle cueille les fraises" },
  progress = { "the bottom bar tells how much of the picking is done, in percent",
               "la barre du bas indique en pourcentage où en est la cueillette" },
  duo = { "Two helpers go faster", "À deux, on va plus vite" },
  free = { "Fernhollow is yours now.", "Fernhollow est à toi maintenant." },
  -- The harvest's closing words say where to go next.
  harvest_done = { "Next, mend the bridge west of the village", "Ensuite, réparez le pont à l’ouest du village" },
  bridge_task = { "Mend the bridge with two helpers.", "Réparez le pont à deux au moins." },
}

local function Reads(sText, sKey)
  for _, s in ipairs(kTexts[sKey]) do
    if (sText or ""):find(s, 1, true) then return true end
  end
  return false
end

local function Panel() return Scenario.Text("information_dialog") or "" end

local function TextsFit(sWhere)
  local tCut = Scenario.ClippedTexts()
  assert(#tCut == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tCut, "\n"))
end

-- The bands where a villager held by the pointer scrolls the map: 150 pixels along the left, top and right edges,
-- and 150 above the bottom bar.
local function InBand(x, y)
  local _, iHudTop = Scenario.Rect("bottomHUD")
  return x < 150 or x > GetScreenWidth() - 150 or y < 150 or y > iHudTop - 150
end

-- The lessons' targets stand clear of the bands: the villager where the player takes her (her body, 40 pixels above
-- her feet), and the strawberry patch wherever the player aims on it (its picture, 160 by 80 around its middle).
local function TargetsClearOfTheBands(sVillager)
  local x, y = Scenario.ScreenPoint(sVillager)
  assert(not InBand(x, y - 40), sVillager .. " stands in a scrolling band, at " .. x .. ", " .. y)
  local px, py = Scenario.ScreenPoint("LD_strawberry_patch")
  for _, d in ipairs({ { 0, 0 }, { -75, -35 }, { 75, -35 }, { -75, 35 }, { 75, 35 } }) do
    assert(not InBand(px + d[1], py + d[2]), "the strawberry patch reaches into a scrolling band at "
           .. (px + d[1]) .. ", " .. (py + d[2]) .. " (screen " .. GetScreenWidth() .. " wide)")
  end
end

-- The information panel's OK, pressed for each message that slides in, and again a little later when the message
-- is still there (pressed while it was still sliding in).
local function PanelOk()
  local sAnswered, iWait = nil, 0
  return function()
    local sText = Panel()
    if sText == "" then return false end
    if sText == sAnswered then
      iWait = iWait - 1
      if iWait > 0 then return false end
    end
    if Scenario.Click("ok") then sAnswered, iWait = sText, 60 end
    return true
  end
end

-- The player acknowledges a lesson once the panel shows it.
local function Acknowledge(sKey)
  local bSeen = false
  return function()
    if not bSeen then
      bSeen = Reads(Panel(), sKey)
      return false
    end
    return Scenario.Click("ok")
  end
end

local function Shows(sKey) return function() return Reads(Panel(), sKey) end end

-- A dialog the faery opens over the village meanwhile (an event, a tip) is answered: no, and OK.
local function AnswerTheFaery()
  if Scenario.IsShown("EventDialog") then Scenario.Click("NO")
  elseif Scenario.IsShown("TipDialog") then Scenario.Click("OK") end
end

-- The player carries a villager onto the strawberry patch, aiming a little above its middle, and she takes its
-- job; for the lesson's villager the view must not move meanwhile. For a helper (bAnyone) a free villager standing in
-- front of her will do as well, and she may be one standing by the screen's edge, whose carry scrolls the map.
local function CarryToThePatch(sVillager, bAnyone)
  local hand, vx, vy
  local iLeft = 600
  return function()
    if not hand then
      vx, vy = Scenario.ViewPoint()
      hand = Scenario.Hand(sVillager, function()
        local x, y = Scenario.ScreenPoint("LD_strawberry_patch")
        return x, y - 10
      end)
      hand.anyone = bAnyone or false
    end
    assert(hand.tries <= 10, sVillager .. " could not be taken in hand")
    if not hand.Frame() then return false end
    local x, y = Scenario.ViewPoint()
    assert(bAnyone or (x == vx and y == vy), "the view scrolled while " .. hand.villager .. " was carried: " .. vx
           .. ", " .. vy .. " to " .. x .. ", " .. y)
    assert(hand.lifted, hand.villager .. " was not lifted")
    iLeft = iLeft - 1
    assert(iLeft > 0, hand.villager .. " let go over the patch did not take its job: "
           .. Scenario.Villager(hand.villager).job)
    return Scenario.Villager(hand.villager).job == "QE01_strawberries"
  end
end

local playTime
local tQuestPage = { "Q01_first_harvest", "Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill" }

if Scenario.run == 1 then
  Scenario.Steps{
    function()
      Scenario.Seed(tonumber(Scenario.args.seed or "11"))
      return true
    end,
    Scenario.NewGame{ tutorial = "follow" },
    -- The welcome, read and closed.
    Scenario.Wait(60),
    function() return Scenario.Click("OK") end,
    function() return not Scenario.IsShown("TutoDialog") end,
    -- The first lesson: Fernia under her arrow, she and the patch in the view, clear of the scrolling bands.
    Shows("pick"),
    Scenario.Stage("first_lesson", 10),
    function()
      assert(IsFXPlaying(LAYER_AIR, "fx/fx_tuto_pointer.lua", "Fernia"), "nothing marks Fernia")
      assert(not Scenario.Picture("FO_tuto_arrow").visible, "the patch's arrow shows before its lesson")
      TargetsClearOfTheBands("Fernia")
      TextsFit("the first lesson")
      playTime = Scenario.PlayTime()
      return true
    end,
    -- She walks to the green meanwhile; once there the player clicks her.
    Scenario.Wait(240),
    function()
      TargetsClearOfTheBands("Fernia")
      local x, y = Scenario.ScreenPoint("Fernia")
      Scenario.Mouse("move", x, y - 40)
      Scenario.Mouse("down", x, y - 40)
      Scenario.Mouse("up", x, y - 40)
      return true
    end,
    function() return TutorialCallbackIsDone("TUTO_click_villager") end,
    function()
      assert(Scenario.Pointer() == "Fernia", "the click took " .. tostring(Scenario.Pointer()))
      assert(not IsFXPlaying(LAYER_AIR, "fx/fx_tuto_pointer.lua", "Fernia"), "the arrow stays over Fernia")
      return true
    end,
    Acknowledge("pick"),
    Acknowledge("bar"),
    -- The drag lesson: the view and the selection as they were, the patch's arrow showing the way.
    Shows("drag"),
    function()
      assert(Scenario.Pointer() == "Fernia", "the lesson dropped Fernia: " .. tostring(Scenario.Pointer()))
      assert(Scenario.Picture("FO_tuto_arrow").visible, "no arrow over the patch")
      TargetsClearOfTheBands("Fernia")
      TextsFit("the drag lesson")
      return true
    end,
    Scenario.Stage("drag_lesson"),
    CarryToThePatch("Fernia"),
    Acknowledge("drag"),
    Acknowledge("drop"),
    -- The work done, where the lesson says: the bottom bar's line of the villager selected, in percent.
    Shows("progress"),
    function()
      local sLine = Scenario.Text("action_description") or ""
      assert(sLine:match("%d+ ?%%$"), "the bottom bar tells no percent: " .. sLine)
      TextsFit("the progress lesson")
      return true
    end,
    Acknowledge("progress"),
    Acknowledge("duo"),
    -- The last lesson frees the village.
    function() return Scenario.IsShown("TutoDialog") end,
    function()
      assert((Scenario.Text("text") or ""):find(kTexts.free[1], 1, true)
             or (Scenario.Text("text") or ""):find(kTexts.free[2], 1, true), Scenario.Text("text"))
      return true
    end,
    Scenario.Wait(40),
    function() return Scenario.Click("OK") end,
    function() return not IsGameInLinearTuto() end,
    -- A second helper, as the lesson before asked.
    CarryToThePatch("Willowen", true),
    -- The fastest speed through the HUD's speed window.
    function() return Scenario.TopLayout() == kGame and Scenario.Click("vitesse") end,
    function() return Scenario.TopLayout() == "scripts/speed.lua" end,
    Scenario.Wait(15),
    function() return Scenario.Click("button4") end,
    Scenario.Wait(5),
    function() return Scenario.Click("ok") end,
    function() return Scenario.TopLayout() == kGame end,
    -- The harvest to its end, the panel's messages read as they come; its closing words say where to go.
    (function()
      local ok = PanelOk()
      local iLeft = 20000
      return function()
        iLeft = iLeft - 1
        assert(iLeft > 0, "the first harvest did not end; the panel says: " .. Panel())
        AnswerTheFaery()
        if IsQuestCompleted("Q01_first_harvest") and Reads(Panel(), "harvest_done") then return true end
        ok()
        return false
      end
    end)(),
    Scenario.Wait(40),
    Scenario.Stage("harvest_done"),
    function()
      TextsFit("the harvest's closing words")
      assert(Scenario.PlayTime() > playTime)
      return Scenario.Click("ok")
    end,
    -- The task list names the bridge.
    (function()
      local iLeft = 600
      return function()
        iLeft = iLeft - 1
        assert(iLeft > 0, "the task list says: " .. tostring(Scenario.Text("task_text")))
        AnswerTheFaery()
        return Scenario.IsShown("tasklist") and Reads(Scenario.Text("task_text"), "bridge_task")
      end
    end)(),
    function()
      TextsFit("the task list")
      return true
    end,
    -- The tome lists the quests the harvest opens, and the bridge's tells its objective. The faery's hints that
    -- came meanwhile are read first: the panel stands over the bottom bar's buttons while it shows one.
    (function()
      local ok = PanelOk()
      local iLeft = 3000
      return function()
        iLeft = iLeft - 1
        assert(iLeft > 0, "the tome did not open; on top: " .. tostring(Scenario.TopLayout()) .. "; the panel says: "
               .. Panel() .. "; buttons: " .. table.concat(Scenario.Buttons(), " "))
        if Scenario.TopLayout() == "scripts/tome.lua" then return true end
        AnswerTheFaery()
        if Scenario.TopLayout() ~= kGame then return false end
        if not ok() and iLeft % 30 == 0 then Scenario.Click("tome") end
        return false
      end
    end)(),
    function() return Scenario.Click("som_quete") end,
    function() return Scenario.TopLayout() == "scripts/quest_report.lua" end,
    Scenario.Stage("tome_quests"),
    function()
      for _, sQuest in ipairs(tQuestPage) do
        assert(Scenario.IsShown(sQuest), "the tome does not list " .. sQuest)
      end
      TextsFit("the tome's quests")
      return Scenario.Click("Q03_mend_bridge")
    end,
    function() return (Scenario.Text("quest_objective") or "") ~= "" end,
    Scenario.Stage("bridge_page"),
    function()
      assert(Reads(Scenario.Text("quest_objective"), "bridge_task"), tostring(Scenario.Text("quest_objective")))
      TextsFit("the bridge's page")
      return Scenario.Click("contents")
    end,
    function() return Scenario.TopLayout() == "scripts/tome.lua" end,
    -- The knowledge page: the pointer resting on the first nature node gives its tooltip, with its effect and price.
    function() return Scenario.Click("som_metier") end,
    function() return Scenario.TopLayout() == "scripts/knowledge_tree.lua" end,
    function()
      local l, t, r, b = Scenario.Rect("KN_nature_1")
      assert(l, "the knowledge page has the first nature node")
      Scenario.Mouse("move", math.floor((l + r) / 2), math.floor((t + b) / 2))
      return true
    end,
    (function()
      local iFrames = 0
      return function()
        iFrames = iFrames + 1
        if not Scenario.IsShown("tooltip_window") then
          assert(iFrames < 60, "the first nature node gives no tooltip")
          return false
        end
        local sTip = Scenario.Text("tooltip_text") or ""
        assert(sTip:find("Price: 30 faerie", 1, true) or sTip:find("Prix : 30 f\195\169erie", 1, true),
               "the first nature node's tooltip gives no price: " .. sTip)
        assert(sTip == GetKnowledgeTreeNodeText("KN_nature_1", 1),
               "the tooltip is not the node's text: " .. sTip)
        TextsFit("the knowledge node's tooltip")
        return true
      end
    end)(),
    Scenario.Stage("knowledge_tooltip"),
    function()
      assert(not Scenario.GameWindowError(), Scenario.Log())
      Scenario.Restart()
      return true
    end,
  }
else
  -- The program started again: the menu's options switch to 16:9, and a new game's first lessons keep their targets
  -- clear of the bands at that width too.
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.Click("options") end,
    function() return Scenario.TopLayout() == "scripts/options.lua" end,
    Scenario.Wait(5),
    function() return Scenario.Click("sixteennineth") end,
    Scenario.Wait(5),
    function() return Scenario.Click("ok") end,
    function()
      if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
      assert(GetScreenWidth() == 1360, "the screen is " .. GetScreenWidth() .. " wide")
      return true
    end,
    Scenario.NewGame{ tutorial = "follow" },
    Scenario.Wait(60),
    function() return Scenario.Click("OK") end,
    function() return not Scenario.IsShown("TutoDialog") end,
    Shows("pick"),
    Scenario.Stage("wide_first_lesson", 10),
    function()
      TargetsClearOfTheBands("Fernia")
      return true
    end,
    Scenario.Wait(240),
    function()
      TargetsClearOfTheBands("Fernia")
      local x, y = Scenario.ScreenPoint("Fernia")
      Scenario.Mouse("move", x, y - 40)
      Scenario.Mouse("down", x, y - 40)
      Scenario.Mouse("up", x, y - 40)
      return true
    end,
    function() return TutorialCallbackIsDone("TUTO_click_villager") end,
    Acknowledge("pick"),
    Acknowledge("bar"),
    Shows("drag"),
    function()
      TargetsClearOfTheBands("Fernia")
      return true
    end,
    CarryToThePatch("Fernia"),
    function()
      assert(not Scenario.GameWindowError(), Scenario.Log())
      return true
    end,
  }
end
