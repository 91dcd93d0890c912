-- A newcomer's start, with the player's input (clicks on the windows shown, the pointer carrying villagers; the view
-- never moved for him during the lessons, and after them only put where he looks, as his scrolling would): a tribe
-- founded, a new game, the faery's lessons followed as they ask.
-- The first lesson marks Fernia with its arrow; the view the game opens on shows her and the strawberry patch clear of
-- the bands along the screen's edges where a carried villager scrolls the map, so that she lands on the patch where the
-- player lets her go, and the lessons leave the view and the selection as they are. The lessons point at what the
-- screen shows: the work done in percent on the bottom bar. Once they are over the task list gives the harvest's
-- objective. Then the first harvest finished at the fastest speed, and what comes next is told: the bridge's objective
-- on the task list, the closing words saying where to go, the quests the harvest opens listed in the tome. The player
-- goes on as the screen tells him, his eyes going to the place he works at: the bridge mended, whose closing words send
-- him into the whispering wood, now on the task list and in the tome with its three tasks; the water mill, whose page
-- in the tome lists each step as soon as it can be worked, its turning wheel drawn once, and whose closing words send
-- him to the first feast, on the task list and in the tome. All of it in English; then, the program started again, in
-- French on the 16:9 screen switched on in the options, where the first lesson's view keeps the villager and the patch
-- clear of the bands too. At each stage no text on screen is cut by its box.
Scenario.max_frames = 60000

local kGame = "scripts/game.lua"
local kMenu = "scripts/mainmenu.lua"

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
  -- Once the lessons are over the task list gives the harvest's objective; each main quest's closing words say where
  -- to go next, and the task list gives the next quest's objective.
  harvest_task = { "Pick the strawberries and fill the granary.", "Cueillez les fraises et remplissez le grenier." },
  harvest_done = { "Next, mend the bridge west of the village", "Ensuite, réparez le pont à l’ouest du village" },
  bridge_task = { "Mend the bridge with two helpers.", "Réparez le pont à deux au moins." },
  bridge_done = { "Next, cross it into the whispering wood", "Ensuite, traversez-le jusqu’au bois murmurant" },
  wood_task = { "Free the wood and follow the firefly.", "Libérez le bois et suivez la luciole." },
  mill_done = { "Next, the first feast: gather honey at the hive", "Ensuite, le premier festin" },
  feast_task = { "Gather honey for a banquet, then taste it.", "Du miel pour un banquet, puis goûtez-le." },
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

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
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

-- Waits, reading the panel's messages and answering the faery, until done() holds or the frames run out.
local function Until(sWhat, iFrames, done)
  local ok = PanelOk()
  local iLeft = iFrames
  return function()
    if done() then return true end
    iLeft = iLeft - 1
    assert(iLeft > 0, sWhat .. " did not come in " .. iFrames .. " frames; the panel says: " .. Panel()
           .. "; on top: " .. tostring(Scenario.TopLayout()))
    AnswerTheFaery()
    ok()
    return false
  end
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

-- The player's eyes on a world object: the view centred on it.
local function LookAt(sObject)
  local x, y = Scenario.Object(sObject)
  ViewPoint(x, y)
end

-- The workers of a job kept at it until it is done, the player's eyes on its place (a job done out of sight waits
-- to be seen): one who left it (to eat, to pick food for the village) is carried back by the player's hand, let go
-- a little above the place's foot (dx, dy from it on screen). tWorkers: the villagers the player puts there, in turn.
local function WorkUntilDone(sJob, sPlace, tWorkers, dx, dy)
  local ok = PanelOk()
  local hand
  local iLeft = 20000
  return function()
    if IsQuestElementCompleted(sJob) then return true end
    iLeft = iLeft - 1
    if iLeft <= 0 then
      local tSeen = {}
      for _, sWorker in ipairs(tWorkers) do
        local v = Scenario.Villager(sWorker)
        tSeen[#tSeen + 1] = ("%s on %q doing %s at %d, %d"):format(sWorker, v.job, tostring(v.doing), v.x, v.y)
      end
      error(sJob .. " was not done (" .. table.concat(tSeen, "; ") .. "); the panel says: " .. Panel())
    end
    -- A dialog that opens while the hand is out takes the pointer: the player lets go and takes her again later.
    if hand and (Scenario.TopLayout() ~= kGame or hand.tries > 12) then
      hand.LetGo()
      hand = nil
    end
    if hand then
      if hand.Frame() then hand = nil end
      return false
    end
    AnswerTheFaery()
    ok()
    if Scenario.TopLayout() ~= kGame then return false end
    LookAt(sPlace)
    if iLeft % 60 ~= 0 then return false end
    for _, sWorker in ipairs(tWorkers) do
      local v = Scenario.Villager(sWorker)
      if v.job ~= sJob and not v.carried then
        LookAt(sWorker)
        hand = Scenario.Hand(sWorker, function()
          LookAt(sPlace)
          local x, y = Scenario.ScreenPoint(sPlace)
          return x + (dx or 0), y - (dy or 10)
        end)
        return false
      end
    end
    return false
  end
end

-- The closing words of a quest, read on the panel once it has ended (the messages before them read and closed); then
-- closed in turn.
local function ClosingWords(sQuest, sKey, sStage)
  return {
    Until("the closing words of " .. sQuest, 20000, function()
      return IsQuestCompleted(sQuest) and Reads(Panel(), sKey)
    end),
    Scenario.Wait(40),
    Scenario.Stage(sStage),
    function()
      TextsFit("the closing words of " .. sQuest)
      return Scenario.Click("ok")
    end,
  }
end

-- The task list, once it has slid in with its first task: the one given.
local function Task(sKey)
  return {
    Until("the task " .. sKey, 600, function()
      return Scenario.IsShown("tasklist") and Reads(Scenario.Text("task_text"), sKey)
    end),
    function()
      TextsFit("the task list")
      return true
    end,
  }
end

-- The tome opened on its quests' page through the bottom bar. The faery's hints that came meanwhile are read first:
-- the panel stands over the bottom bar's buttons while it shows one.
local function TomeQuests()
  local ok = PanelOk()
  local iLeft = 3000
  return {
    function()
      iLeft = iLeft - 1
      assert(iLeft > 0, "the tome did not open; on top: " .. tostring(Scenario.TopLayout()) .. "; the panel says: "
             .. Panel() .. "; buttons: " .. table.concat(Scenario.Buttons(), " "))
      if Scenario.TopLayout() == "scripts/tome.lua" then return true end
      AnswerTheFaery()
      if Scenario.TopLayout() ~= kGame then return false end
      if not ok() and iLeft % 30 == 0 then Scenario.Click("tome") end
      return false
    end,
    function() return Scenario.Click("som_quete") end,
    Top("scripts/quest_report.lua"),
  }
end

-- A quest's page of the tome, from its list: its objective, and a line for each of the steps given.
local function QuestPage(sQuest, tSteps, sStage)
  return {
    function() return Scenario.Click(sQuest) end,
    function() return (Scenario.Text("quest_objective") or "") ~= "" end,
    Scenario.Stage(sStage),
    function()
      for _, sStep in ipairs(tSteps) do assert(Scenario.IsShown(sStep), sQuest .. "'s page does not list " .. sStep) end
      TextsFit(sQuest .. "'s page")
      return true
    end,
  }
end

-- Back from a quest's page to the village.
local function CloseTome()
  return {
    function() return Scenario.Click("close") end,
    Until("the village after the tome", 120, function() return Scenario.TopLayout() == kGame end),
  }
end

local function NoError()
  assert(not Scenario.GameWindowError(), Scenario.Log())
  return true
end

-- The whole play from "New game", in the language and on the screen the menu was left with.
local function Play()
  local playTime
  return {
    Scenario.NewGame{ tutorial = "follow" },
    -- The welcome, read and closed.
    Scenario.Wait(60),
    function() return Scenario.Click("OK") end,
    function() return not Scenario.IsShown("TutoDialog") end,
    -- The first lesson: Fernia under her arrow, she and the patch in the view, clear of the scrolling bands.
    Shows("pick"),
    Scenario.Stage("first_lesson_" .. Scenario.run, 10),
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
    Scenario.Stage("drag_lesson_" .. Scenario.run),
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
      assert(Reads(Scenario.Text("text"), "free"), Scenario.Text("text"))
      return true
    end,
    Scenario.Wait(40),
    function() return Scenario.Click("OK") end,
    function() return not IsGameInLinearTuto() end,
    -- The lessons no longer say what to do: the task list does, until the harvest is in.
    Task("harvest_task"),
    Scenario.Wait(40),
    Scenario.Stage("harvest_task_" .. Scenario.run),
    -- A second helper, as the lesson before asked.
    CarryToThePatch("Willowen", true),
    -- The fastest speed through the HUD's speed window.
    function() return Scenario.TopLayout() == kGame and Scenario.Click("vitesse") end,
    Top("scripts/speed.lua"),
    Scenario.Wait(15),
    function() return Scenario.Click("button4") end,
    Scenario.Wait(5),
    function() return Scenario.Click("ok") end,
    Top(kGame),
    -- The harvest to its end, the panel's messages read as they come; its closing words say where to go, and the
    -- task list names the bridge.
    ClosingWords("Q01_first_harvest", "harvest_done", "harvest_done_" .. Scenario.run),
    function()
      assert(Scenario.PlayTime() > playTime)
      return true
    end,
    Task("bridge_task"),
    -- The tome lists the quests the harvest opens, and the bridge's tells its objective.
    TomeQuests(),
    Scenario.Stage("tome_quests_" .. Scenario.run),
    function()
      for _, sQuest in ipairs{ "Q01_first_harvest", "Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill" } do
        assert(Scenario.IsShown(sQuest), "the tome does not list " .. sQuest)
      end
      TextsFit("the tome's quests")
      return true
    end,
    QuestPage("Q03_mend_bridge", { "QE03_fix_bridge" }, "bridge_page_" .. Scenario.run),
    function()
      assert(Reads(Scenario.Text("quest_objective"), "bridge_task"), tostring(Scenario.Text("quest_objective")))
      return Scenario.Click("contents")
    end,
    Top("scripts/tome.lua"),
    -- The knowledge page: the pointer resting on the first nature node gives its tooltip, with its effect and price.
    function() return Scenario.Click("som_metier") end,
    Top("scripts/knowledge_tree.lua"),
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
    Scenario.Stage("knowledge_tooltip_" .. Scenario.run),
    CloseTome(),
    -- The bridge, as the task list says: two gnomes who know a little, let go on its planks.
    WorkUntilDone("QE03_fix_bridge", "LD_bridge", { "Burdock", "Pebble" }),
    ClosingWords("Q03_mend_bridge", "bridge_done", "bridge_done_" .. Scenario.run),
    -- The wood is what the task list names now, and the tome lists it with its three tasks; the mill waits there too.
    Task("wood_task"),
    TomeQuests(),
    function()
      assert(Scenario.IsShown("Q04_water_mill"), "the tome no longer lists the mill")
      return true
    end,
    QuestPage("Q06_whispering_wood", { "QE06_ruins", "QE06_thorns", "QE06_firefly" }, "wood_page_" .. Scenario.run),
    function()
      assert(Reads(Scenario.Text("quest_objective"), "wood_task"), tostring(Scenario.Text("quest_objective")))
      return Scenario.Click("back")
    end,
    -- The mill, as its page says: the sage first.
    QuestPage("Q04_water_mill", { "QE04_ask_sage" }, "mill_page_" .. Scenario.run),
    CloseTome(),
    WorkUntilDone("QE04_ask_sage", "Sage", { "Willowen" }, 60, -20),
    -- Its page then lists the wheel.
    TomeQuests(),
    QuestPage("Q04_water_mill", { "QE04_ask_sage", "QE04_fix_wheel" }, "mill_wheel_page_" .. Scenario.run),
    CloseTome(),
    -- The wheel, by a dryad who knows nature; once mended it turns in the river, drawn once, and the page lists the
    -- field while it is still to be sown.
    WorkUntilDone("QE04_fix_wheel", "LD_mill_wheel", { "Fernia" }),
    function()
      local tWheels = {}
      for _, o in ipairs(Scenario.DrawOrder()) do
        if o.name == "LD_mill_wheel" or o.name == "AO_mill_wheel" then tWheels[#tWheels + 1] = o.name end
      end
      assert(#tWheels == 1 and tWheels[1] == "AO_mill_wheel", "the wheels drawn: " .. table.concat(tWheels, ", "))
      return true
    end,
    Scenario.Stage("mill_wheel_turns_" .. Scenario.run, 30),
    TomeQuests(),
    QuestPage("Q04_water_mill", { "QE04_ask_sage", "QE04_fix_wheel", "QE04_sow_field" },
              "mill_field_page_" .. Scenario.run),
    function()
      assert(not IsQuestElementBegin("QE04_sow_field"), "the field was begun before its page was read")
      return true
    end,
    CloseTome(),
    WorkUntilDone("QE04_sow_field", "LD_mill_field", { "Trill" }),
    ClosingWords("Q04_water_mill", "mill_done", "mill_done_" .. Scenario.run),
    -- The feast is what the task list names now, and the tome lists it with its honey; the mill's page keeps its
    -- closing words whole.
    Task("feast_task"),
    TomeQuests(),
    function()
      assert(Scenario.IsShown("Q05_first_feast"), "the tome does not list the first feast")
      return true
    end,
    QuestPage("Q05_first_feast", { "QE05_honey" }, "feast_page_" .. Scenario.run),
    function() return Scenario.Click("back") end,
    QuestPage("Q04_water_mill", { "QE04_ask_sage", "QE04_fix_wheel", "QE04_sow_field" },
              "mill_done_page_" .. Scenario.run),
    function()
      assert(Reads(Scenario.Text("quests_elements_done"), "mill_done"), tostring(Scenario.Text("quests_elements_done")))
      return true
    end,
    CloseTome(),
    NoError,
  }
end

-- The language chosen on its screen from the menu, as the player does.
local function Speak(sLanguage)
  return {
    Top(kMenu),
    function() return Scenario.Click("language") end,
    Top("scripts/chooselanguage.lua"),
    function() return Scenario.Click("language_" .. sLanguage) end,
    Top(kMenu),
  }
end

local tSteps
if Scenario.run == 1 then
  tSteps = {
    function()
      Scenario.Seed(tonumber(Scenario.args.seed or "11"))
      return true
    end,
    Scenario.CreateTribe(),
    Speak("en"),
    Play(),
    function()
      Scenario.Restart()
      return true
    end,
  }
else
  -- The program started again: French chosen on the menu, and the options switch to 16:9.
  tSteps = {
    Speak("fr"),
    function() return Scenario.Click("options") end,
    Top("scripts/options.lua"),
    Scenario.Wait(5),
    function() return Scenario.Click("sixteennineth") end,
    Scenario.Wait(5),
    function() return Scenario.Click("ok") end,
    function()
      if Scenario.TopLayout() ~= kMenu then return false end
      assert(GetScreenWidth() == 1360, "the screen is " .. GetScreenWidth() .. " wide")
      return true
    end,
    Play(),
  }
end

-- Steps given as lists of steps are laid out in place.
local tFlat = {}
local function Flatten(t)
  for _, step in ipairs(t) do
    if type(step) == "table" then Flatten(step) else tFlat[#tFlat + 1] = step end
  end
end
Flatten(tSteps)
Scenario.Steps(tFlat)
