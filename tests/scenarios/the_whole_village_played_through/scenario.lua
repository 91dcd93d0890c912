-- Fernhollow played through the way a player plays it, with the player's input only (the pointer on screen points,
-- keys, clicks on the windows shown; the view moved to where the player looks): a tribe founded on the first-start
-- board, a new game, the faery's lessons followed to the end, the first harvest finished with a second helper, the
-- game sped up through the speed window, the green tidied and the bridge mended by villagers dropped on their work,
-- a knowledge bought in the tome, the lantern string cleaned in the shop, the village saved and left from the
-- in-game menu. The program started again a day later, "Continue" brings the away report; the water mill built for
-- the sage, the Whispering Wood freed (a pixie's music against its spirit while two villagers work under the fog),
-- the faery's offers taken and turned down as she makes them, and the tribe's score on the menu. Each stage asserts
-- what the player sees: the windows, the HUD's counters, the texts in the language the game starts in (English or
-- French). The calendar stands still, the draws are seeded, so every run plays the same game.
Scenario.max_frames = 60000

local kDay = 1797249600
local kGame = "scripts/game.lua"
local kMenu = "scripts/mainmenu.lua"
local kTribe = "Fern folk"

-- What the player reads, in English and in French.
local kTexts = {
  welcome = { "Welcome to Fernhollow!", "Bienvenue à Fernhollow !" },
  pick = { "Click Fernia", "Clique sur Fernia" },
  free = { "Fernhollow is yours now.", "Fernhollow est à toi maintenant." },
  recruit = { "joins the tribe.", "rejoint la tribu." },
}

local function Reads(sText, sKey)
  for _, s in ipairs(kTexts[sKey]) do
    if (sText or ""):find(s, 1, true) then return true end
  end
  return false
end

local function Panel() return Scenario.Text("information_dialog") or "" end

-- A HUD counter as the player reads it.
local function Counter(sName) return tonumber(Scenario.Text(sName)) end

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

-- One step made of a few: each returns true when done.
local function Seq(t)
  local i = 1
  return function(frame)
    while t[i] and t[i](frame) do i = i + 1 end
    return t[i] == nil
  end
end

-- The information panel's OK, pressed once for each message that slides in.
local function PanelOk()
  local sAnswered
  return function()
    local sText = Panel()
    if sText == "" or sText == sAnswered then return false end
    if Scenario.Click("ok") or Scenario.Click("ignore") then sAnswered = sText end
    return true
  end
end

-- The faery's offers as they come: the first accepted, the next refused, and so on; the tips read and closed.
local answered = { accepted = 0, refused = 0, tips = 0, calls = 0 }
local iDialogShown = 0
local function AnswerTheFaery()
  if Scenario.IsShown("EventDialog") then
    iDialogShown = iDialogShown + 1
    if iDialogShown < 40 then return end
    assert(Scenario.GameState() == "EVENT_DIALOG", "the offer holds the game: " .. tostring(Scenario.GameState()))
    assert((Scenario.Text("title") or "") ~= "" and (Scenario.Text("text") or "") ~= "", "the offer is told")
    local bAccept = answered.accepted <= answered.refused
    if Scenario.Click(bAccept and "OK" or "NO") then
      iDialogShown = 0
      if bAccept then answered.accepted = answered.accepted + 1 else answered.refused = answered.refused + 1 end
    end
  elseif Scenario.TopLayout() == kGame and Scenario.Glowing("fee") then
    -- The faery's button glows: she has something to say.
    iDialogShown = iDialogShown + 1
    if iDialogShown >= 40 and Scenario.Click("fee") then
      iDialogShown = 0
      answered.calls = answered.calls + 1
    end
  elseif Scenario.IsShown("TipDialog") then
    iDialogShown = iDialogShown + 1
    if iDialogShown >= 40 and Scenario.Click("OK") then
      iDialogShown = 0
      answered.tips = answered.tips + 1
    end
  end
end

-- Waits, clicking the panel's OK when a message holds it and answering the faery, until done() or the frames run
-- out.
local function Until(sWhat, iFrames, done)
  local iLeft = iFrames
  local ok = PanelOk()
  return function()
    if done() then return true end
    ok()
    AnswerTheFaery()
    iLeft = iLeft - 1
    assert(iLeft > 0, sWhat .. " did not come in " .. iFrames .. " frames; the panel says: " .. Panel()
           .. "; on top: " .. tostring(Scenario.TopLayout()) .. "; buttons: " .. table.concat(Scenario.Buttons(), " "))
    return false
  end
end

-- The game's speed set through the HUD's speed window (the fastest unless told), a few frames between each click.
local function Speed(sButton)
  return Seq{
    -- A dialog that came over the village is answered first.
    Until("the village before the speed", 3000, function() return Scenario.TopLayout() == kGame end),
    function() return Scenario.Click("vitesse") end,
    Top("scripts/speed.lua"),
    Scenario.Wait(15),
    function() return Scenario.Click(sButton or "button4") end,
    Scenario.Wait(5),
    function() return Scenario.Click("ok") end,
    Top(kGame),
  }
end

-- The player's eyes go to a world object (the view centred on it), then the hand carries the villager there and
-- lets her go a little above its foot. A list names villagers who would do as well: while others stand in front of
-- the first, the next one is taken.
local function Carry(villagers, sTarget, iUp, iRight)
  if type(villagers) ~= "table" then villagers = { villagers } end
  local hand, iWho, aside, bAsideDone
  return function()
    if aside then
      if aside.Frame() then aside = nil end
      return false
    end
    -- One without a job keeps standing in front of her: the player lifts that one and sets her down a little
    -- nearer, then takes the villager he wanted (between two tries the pointer is up).
    if hand and Scenario.TopLayout() ~= kGame then
      -- A dialog came over the village while the hand was out: the player lets go and starts again once it is
      -- answered.
      hand.LetGo()
      hand = nil
    end
    if Scenario.TopLayout() ~= kGame then
      AnswerTheFaery()
      return false
    end
    if hand and hand.tries == 4 and not bAsideDone then
      bAsideDone = true
      local sFront = Scenario.Pointer()
      local front = sFront ~= hand.villager and Scenario.Villager(sFront)
      if front and front.job == "" then
        local x, y = Scenario.ScreenPoint(sFront)
        aside = Scenario.Hand(sFront, function() return x - 40, y + 70 end)
        return false
      end
    end
    if not hand or (hand.tries > 6 and iWho < #villagers) then
      iWho = hand and iWho + 1 or 1
      local sVillager = villagers[iWho]
      local v = Scenario.Villager(sVillager)
      assert(v, sVillager .. " is in the village")
      ViewPoint(v.x, v.y)
      hand = Scenario.Hand(sVillager, function()
        ViewPoint(Scenario.Object(sTarget))
        local x, y = Scenario.ScreenPoint(sTarget)
        return x + (iRight or 0), y - (iUp or 10)
      end)
      return false
    end
    assert(hand.tries <= 12, hand.villager .. " could not be taken in hand to " .. sTarget .. " in run " .. Scenario.run
           .. ", " .. tostring(Scenario.Pointer()) .. " was")
    return hand.Frame()
  end
end

-- Where the player lets a villager go over a source to set her to its job, in turn while another picture in front
-- of its foot (the spirit of the wood before the ruins) takes the drop: a little above its foot, higher, then to
-- either side. { up, right } in screen pixels.
local kDropPlaces = { { 10, 0 }, { 40, 0 }, { 30, -40 }, { 30, 40 } }

-- Whether the job's work is all done: its source worked out (the task then waits for the player's look to end), or
-- the task completed. A villager let go there then finds nothing to do.
local function WorkedOut(sSource, sJob)
  local source = Scenario.Source(sSource)
  return IsQuestElementCompleted(sJob) or (source ~= nil and source.stock == 0)
end

-- Whether the spirit of the wood stands before the source's foot, its picture over the source's.
local function SpiritInFront(sTarget)
  local sx, sy = Scenario.Object("PNJ_0")
  local tx, ty = Scenario.Object(sTarget)
  return sx ~= nil and math.abs(sx - tx) < 110 and sy >= ty and sy - ty < 120
end

-- The villager carried to the source until she takes up its job; while the spirit stands in front of the source
-- the player waits for it to move on (a little while, then he tries all the same).
local function CarryToJob(sVillager, sTarget, sJob)
  local carry, iTry, iWait, iSpirit = nil, 0, 0, 0
  local ok = PanelOk()
  return function()
    if carry then
      if carry() then carry, iWait = nil, 0 end
      return false
    end
    local v = Scenario.Villager(sVillager)
    if v.job == sJob or WorkedOut(sTarget, sJob) then return true end
    ok()
    AnswerTheFaery()
    if iSpirit < 3000 and SpiritInFront(sTarget) then
      iSpirit = iSpirit + 1
      return false
    end
    -- The drop gives the job at once; the player looks a little while before he tries again (what stood in front
    -- may move on meanwhile), going round the places twice at most.
    iWait = iWait + 1
    if iTry > 0 and iWait < 60 then return false end
    iTry = iTry + 1
    assert(iTry <= 2 * #kDropPlaces, ("%s takes up %s at %s, not %q (doing %s at %d, %d)"):format(
        sVillager, sJob, sTarget, v.job, tostring(v.doing), v.x, v.y))
    local place = kDropPlaces[(iTry - 1) % #kDropPlaces + 1]
    carry = Carry(sVillager, sTarget, place[1], place[2])
    return false
  end
end

-- Each villager carried to her source until all hold their jobs at once: one the spirit frightens off her work
-- while the player sets another to hers is taken back (a few rounds at most). t: { { villager, source, job }... }.
local function CarryToJobs(t)
  local carry, iCarries = nil, 0
  return function()
    if carry then
      if carry() then carry = nil end
      return false
    end
    for _, w in ipairs(t) do
      local v = Scenario.Villager(w[1])
      if v.job ~= w[3] and not WorkedOut(w[2], w[3]) then
        iCarries = iCarries + 1
        assert(iCarries <= 3 * #t, ("%s holds %s, not %q (doing %s at %d, %d)"):format(w[1], w[3], v.job,
               tostring(v.doing), v.x, v.y))
        carry = CarryToJob(w[1], w[2], w[3])
        return false
      end
    end
    return true
  end
end

-- Whether a pixie plays her music (against the spirit).
local function PixieMusic()
  for _, sPixie in ipairs{ "Lark", "Trill" } do
    local _, _, iAnim = Scenario.Object(sPixie)
    if math.floor(iAnim / 2 ^ 32) % 2 == 1 then return true end
  end
  return false
end

-- Where the player lets a pixie go over the spirit, in turn while she does not play: its body, then its sides and
-- its head, where a source standing in front of it (the ruins, when it wanders behind them) leaves it in sight.
local kSpiritPlaces = { { 70, 0 }, { 80, -45 }, { 80, 45 }, { 105, 0 }, { 45, -45 }, { 45, 45 } }

-- A pixie (Lark, or Trill) let go over the spirit of the wood, until one plays against it: a pixie let go where
-- something else takes the drop (the spirit walked on, or stands behind the ruins) does not play, and the player
-- takes a pixie to another part of it.
local function MusicAgainstTheSpirit()
  local carry, iWait, iCarries = nil, 0, 0
  local ok = PanelOk()
  return function()
    if PixieMusic() then return true end
    if carry then
      if carry() then carry, iWait = nil, 0 end
      return false
    end
    ok()
    AnswerTheFaery()
    iWait = iWait + 1
    if iCarries > 0 and iWait < 300 then return false end
    iCarries = iCarries + 1
    assert(iCarries <= #kSpiritPlaces, "no pixie's music against the spirit after " .. #kSpiritPlaces .. " drops")
    carry = Carry({ "Lark", "Trill" }, "PNJ_0", kSpiritPlaces[iCarries][1], kSpiritPlaces[iCarries][2])
    return false
  end
end

-- The tome's tree tab clicked once the tome is open; a click on the HUD's "tome" that a message sliding in at that
-- moment kept from opening it is made again.
local function TreePageTab()
  local iFrame = 0
  return function()
    iFrame = iFrame + 1
    if iFrame <= 10 then return false end
    if Scenario.Click("som_metier") then return true end
    if iFrame > 60 and Scenario.TopLayout() == kGame then
      Scenario.Click("tome")
      iFrame = 0
    end
    return false
  end
end

-- The screen point of a world point { x, y } with the view centred on it (a source whose name a creature shares:
-- the screen is placed from the creature of that name, t.by).
local function WorldPoint(t)
  return function()
    ViewPoint(t[1], t[2])
    local wx, wy = Scenario.Object(t.by)
    local sx, sy = Scenario.ScreenPoint(t.by)
    return sx + t[1] - wx, sy + t[2] - wy
  end
end

-- Until every element given is completed (or done() answers true): the view held on the point (x, y), and a
-- worker gone from an element given back to it by the player's hand. tWork: element = { its source, its
-- workers... }.
local function KeepAtWork(sWhat, iFrames, tWork, x, y, done)
  local iLeft = iFrames
  local ok = PanelOk()
  local hand
  -- Every worker in a fixed order, looked at in turn from the one after the last taken in hand: one who keeps
  -- leaving does not keep the hand from the others.
  local tTurns, iTurn = {}, 0
  for sElement, t in pairs(tWork) do
    for i = 2, #t do tTurns[#tTurns + 1] = { sElement, t[1], t[i] } end
  end
  table.sort(tTurns, function(a, b) return a[1] .. a[3] < b[1] .. b[3] end)
  return function()
    local bAll = true
    for sElement in pairs(tWork) do bAll = bAll and IsQuestElementCompleted(sElement) end
    if done then bAll = done() end
    if bAll then return true end
    iLeft = iLeft - 1
    -- A long wait says where it stands, for a failure to be read.
    if iLeft % 5000 == 0 then
      for sElement, t in pairs(tWork) do
        local v, src = Scenario.Villager(t[2]), type(t[1]) == "string" and Scenario.Source(t[1])
        Scenario.Report(("%s: %s on %s doing %s at %d, %d; its source holds %s, worked by %s; the granary %s"):format(
            sElement, t[2], v.job, tostring(v.doing), v.x, v.y, tostring(src and src.stock),
            table.concat(src and src.users or {}, ", "),
            tostring(Scenario.Text("food_value"))))
      end
    end
    assert(iLeft > 0, sWhat .. " did not come in " .. iFrames .. " frames")
    -- A dialog that opens while the hand is out takes the pointer: the player lets go, answers it, and takes the
    -- worker again afterwards, as he does with one he cannot get hold of.
    if hand and (Scenario.TopLayout() ~= kGame or hand.tries > 12) then
      hand.LetGo()
      hand = nil
    end
    if hand then
      if hand.Frame() then hand = nil end
      return false
    end
    ok()
    AnswerTheFaery()
    if Scenario.TopLayout() ~= kGame then return false end
    ViewPoint(x, y)
    if iLeft % 100 ~= 0 then return false end
    for _ = 1, #tTurns do
      iTurn = iTurn % #tTurns + 1
      local sElement, sSource, sWorker = unpack(tTurns[iTurn])
      local v = Scenario.Villager(sWorker)
      if not IsQuestElementCompleted(sElement) and v.job ~= sElement and not v.carried then
        ViewPoint(v.x, v.y)
        hand = Scenario.Hand(sWorker, type(sSource) == "table" and WorldPoint(sSource) or function()
          ViewPoint(Scenario.Object(sSource))
          local sx, sy = Scenario.ScreenPoint(sSource)
          return sx, sy - 10
        end)
        return false
      end
    end
    return false
  end
end

local population
-- Where the pointer was pressed.
local tPressed
-- The village's food after the honey: four on the berries.
local tBerries = { QE_gather_food = { "LD_berry_bush", "Pip", "Nettle", "Burdock", "Fernia" } }
-- And once the banquet is over, one more at the nature training, whose harvest the mill keeps for the village.
local tFood = { QE_gather_food = tBerries.QE_gather_food, QE_train_nature = { "LD_nature_training", "Willowen" } }
-- The most food the granary held while the honey came in.
local iMostFood = 0
-- The food each hungry villager holds, taken from the granary to eat, as it was last frame.
local tHeldToEat
-- The food taken from the granary to eat since last frame. Within one frame a delivery may fill the granary, the
-- honey's task see it full and end, and a hungry villager take her last bite of food from it: the granary then
-- held, during the frame, what it holds at its end and that bite.
local function TakenToEat()
  local fTaken, bFirst = 0, tHeldToEat == nil
  tHeldToEat = tHeldToEat or {}
  for _, sName in ipairs(Scenario.Villagers()) do
    local v = Scenario.Villager(sName)
    local fHeld = 0
    if v.doing_label == "taking_food" then
      fHeld = v.gathered or 0
    elseif v.doing_label == "going_to_eat" or v.doing_label == "eating" then
      fHeld = v.food
    end
    if not bFirst then fTaken = fTaken + math.max(0, fHeld - (tHeldToEat[sName] or 0)) end
    tHeldToEat[sName] = fHeld
  end
  return fTaken
end

-- The ending story's page turned by a click, its caption kept.
local tCaptions = {}
local function TurnPage()
  if Scenario.TopLayout() ~= "scripts/cinematic.lua" then return false end
  table.insert(tCaptions, Scenario.Text("caption"))
  Scenario.Mouse("down", 500, 300)
  Scenario.Mouse("up", 500, 300)
  return true
end

-- Where the player presses on the firefly, in turn while a villager passing in front of it takes the press: the
-- middle of its glow, then around it. { up, right } from its point, in screen pixels.
local kFireflyPlaces = { { 16, 0 }, { 24, 0 }, { 16, -8 }, { 16, 8 }, { 8, 0 }, { 28, 0 } }

-- A click on the firefly: the view on it, the press, and once the press has taken it the release. A press that
-- took another (one walking before it) is let go, and the player tries again a little later.
local function ClickTheFirefly()
  local iTry, iFrame = 1, 0
  return function()
    local place = kFireflyPlaces[iTry]
    iFrame = iFrame + 1
    if iFrame == 1 then
      ViewPoint(Scenario.Object("Luciole"))
    elseif iFrame == 6 then
      local x, y = Scenario.ScreenPoint("Luciole")
      tPressed = { x + place[2], y - place[1] }
      Scenario.Mouse("move", tPressed[1], tPressed[2])
      Scenario.Mouse("move", tPressed[1], tPressed[2])
      Scenario.Mouse("down", tPressed[1], tPressed[2])
    elseif iFrame == 8 then
      local sTaken = Scenario.Pointer()
      Scenario.Mouse("up", tPressed[1], tPressed[2])
      if sTaken == "Luciole" then return true end
      assert(iTry < #kFireflyPlaces, "the press took the firefly, not " .. tostring(sTaken))
      iTry, iFrame = iTry + 1, -60
    end
    return false
  end
end

local function NoError()
  assert(not Scenario.GameWindowError(), "an error stopped the game")
  assert(not Scenario.Log():find("\nERROR", 1, true), "the error log holds an ERROR")
  return true
end

-- Every text on screen fits its box: none loses its end or its last lines.
local function TextsFit()
  local tClipped = Scenario.ClippedTexts()
  assert(#tClipped == 0, "texts cut by their box:\n" .. table.concat(tClipped, "\n"))
  return true
end

if Scenario.run == 1 then
  local playTime, faerie
  Scenario.Steps{
    function()
      Scenario.SetCalendar(kDay)
      Scenario.Seed(tonumber(Scenario.args.seed) or 4)
      return true
    end,
    -- The first-start board: a tribe of the player's own name.
    Top(kMenu),
    function()
      assert(GetNumTribes() == 0 and Scenario.IsShown("first_start"), "a fresh folder opens on the first-start board")
      return true
    end,
    Scenario.Stage("first_start"),
    TextsFit,
    Scenario.CreateTribe(kTribe),
    function()
      assert(Scenario.Text("current_tribe_name") == kTribe, tostring(Scenario.Text("current_tribe_name")))
      return true
    end,
    Scenario.Stage("menu"),
    TextsFit,
    -- With --arg wide=1 the player plays on the 16:9 screen, switched on in the options (kept after the restart).
    Seq(Scenario.args.wide == "1" and {
      function() return Scenario.Click("options") end,
      Top("scripts/options.lua"),
      function() return Scenario.Click("sixteennineth") end,
      function() return GetScreenWidth() == 1360 and Scenario.Click("ok") end,
      Top(kMenu),
    } or {}),
    -- New game: the faery's welcome, and the lessons hold the HUD's map, tome and speed back.
    Scenario.NewGame{ tutorial = "follow" },
    function()
      assert(IsGameInLinearTuto(), "a new game starts in the lessons")
      assert(Reads(Scenario.Text("text"), "welcome"), tostring(Scenario.Text("text")))
      for _, sButton in ipairs{ "map", "tome", "vitesse", "boutique" } do
        assert(not Scenario.IsShown(sButton), sButton .. " is there during the lessons")
      end
      assert(Counter("population_value") == 8, tostring(Scenario.Text("population_value")))
      playTime = Scenario.PlayTime()
      return true
    end,
    Scenario.Stage("welcome", 50),
    TextsFit,
    Scenario.Wait(60),
    function()
      assert(Scenario.PlayTime() == playTime, "the welcome holds the game")
      return Scenario.Click("OK")
    end,
    -- The first lesson: a click on Fernia.
    function() return Reads(Panel(), "pick") end,
    Scenario.Stage("first_lesson", 50),
    TextsFit,
    Scenario.Wait(60),
    function()
      -- She stands below the screen's edge: the player brings her into view first.
      ViewPoint(Scenario.Object("Fernia"))
      local x, y = Scenario.ScreenPoint("Fernia")
      Scenario.Mouse("move", x, y - 20)
      Scenario.Mouse("down", x, y - 20)
      Scenario.Mouse("up", x, y - 20)
      return true
    end,
    function() return TutorialCallbackIsDone("TUTO_click_villager") end,
    function() return Scenario.Click("ok") end,
    Until("Fernia on the bottom bar", 60, function() return Scenario.Text("name_field") == "Fernia" end),
    -- The panel's pages read, the drag: Fernia carried to the strawberry patch.
    Until("the drag lesson", 600, function() return GetTutorialDrop() == "LD_strawberry_patch" end),
    Carry("Fernia", "LD_strawberry_patch"),
    function() return TutorialCallbackIsDone("TUTO_drop_villager") end,
    function()
      assert(Scenario.Villager("Fernia").job == "QE01_strawberries", Scenario.Villager("Fernia").job)
      return true
    end,
    -- She picks; the lessons on the progress come and go; the last, in the dialog, frees the village.
    Until("the last lesson", 3000, function() return Scenario.IsShown("TutoDialog") end),
    function()
      assert(Reads(Scenario.Text("text"), "free"), tostring(Scenario.Text("text")))
      return true
    end,
    Scenario.Stage("village_is_yours", 30),
    TextsFit,
    Scenario.Wait(40),
    function() return Scenario.Click("OK") end,
    function() return not Scenario.IsShown("TutoDialog") end,
    Scenario.Wait(5),
    function()
      assert(not IsGameInLinearTuto(), "the lessons are over")
      for _, sButton in ipairs{ "map", "tome", "vitesse" } do
        assert(Scenario.IsShown(sButton), "the button " .. sButton .. " is missing after the lessons")
      end
      assert(Scenario.ReadSave(), "the end of the lessons saves the village")
      return NoError()
    end,
    -- The fastest speed; a second helper on the patch; the first harvest ends and opens the shop.
    Speed(),
    Carry("Willowen", "LD_strawberry_patch"),
    function()
      assert(Scenario.Villager("Willowen").job == "QE01_strawberries", Scenario.Villager("Willowen").job)
      return true
    end,
    Until("the end of the first harvest", 6000, function() return IsQuestCompleted("Q01_first_harvest") end),
    Until("the shop button", 200, function() return Scenario.IsShown("boutique") end),
    function()
      assert(Counter("faery_value") and Counter("faery_value") > 0, tostring(Scenario.Text("faery_value")))
      return NoError()
    end,
    -- The green tidied: Pip sweeps the leaves, Nettle cleans the well.
    Carry("Nettle", "LD_old_well"),
    Carry("Pip", "LD_leaf_piles"),
    function()
      assert(Scenario.Villager("Pip").job == "QE02_sweep", "Pip sweeps: " .. Scenario.Villager("Pip").job)
      assert(Scenario.Villager("Nettle").job == "QE02_clean_well", "Nettle cleans: " .. Scenario.Villager("Nettle").job)
      return true
    end,
    KeepAtWork("the tidy green", 8000, { QE02_sweep = { "LD_leaf_piles", "Pip" },
                                         QE02_clean_well = { "LD_old_well", "Nettle" } }, 100, 660),
    Until("the tidy green's quest", 600, function() return IsQuestCompleted("Q02_tidy_green") end),
    -- The bridge wants two who know enough: the gnomes Burdock and Pebble.
    Carry("Burdock", "LD_bridge"),
    Carry("Pebble", "LD_bridge"),
    function()
      assert(Scenario.Villager("Burdock").job == "QE03_fix_bridge",
             "Burdock mends: " .. Scenario.Villager("Burdock").job)
      assert(Scenario.Villager("Pebble").job == "QE03_fix_bridge", "Pebble mends: " .. Scenario.Villager("Pebble").job)
      return true
    end,
    Scenario.Stage("village_at_work", 15),
    TextsFit,
    -- The HUD's line of the helper selected tells how far the mending has come: from 0 %, never back, under 100 %
    -- until it is done, and above 0 % before then; the frame it is done, the line no longer tells a part done.
    (function()
      local iSeen = -1
      return KeepAtWork("the mended bridge", 8000, { QE03_fix_bridge = { "LD_bridge", "Burdock", "Pebble" } }, -700,
                        650, function()
        local bDone = IsQuestElementCompleted("QE03_fix_bridge")
        local sLine = Scenario.Text("action_description") or ""
        local iPercent = tonumber(sLine:match("(%d+) ?%%$"))
        if bDone then
          assert(iSeen > 0, "the HUD told no work done on the bridge before it was mended: " .. iSeen .. " %")
          assert(not iPercent or iPercent == 100, "the mended bridge's line: " .. sLine)
          return true
        end
        local v = Scenario.Villager(Scenario.Pointer())
        if v and v.job == "QE03_fix_bridge" and not v.standby and iPercent then
          assert(iPercent >= iSeen and iPercent < 100, "the bridge's work read " .. iPercent .. " % after " .. iSeen)
          iSeen = iPercent
        end
        return false
      end)
    end)(),
    Until("the bridge's quest", 600, function() return IsQuestCompleted("Q03_mend_bridge") end),
    function()
      assert(not Scenario.Picture("ST_bridge_broken").visible and Scenario.Picture("ST_bridge_fixed").visible,
             "the bridge shows mended")
      return NoError()
    end,
    Scenario.Stage("bridge_mended"),
    TextsFit,
    -- The tome: the first nature knowledge bought with the faerie the quests brought.
    Until("the HUD alone", 600, function() return Scenario.TopLayout() == kGame end),
    function()
      assert(Counter("faery_value") >= 30,
             "30 faerie for the first knowledge: " .. tostring(Scenario.Text("faery_value")))
      return Scenario.Click("tome")
    end,
    TreePageTab(),
    Until("the tree page", 60, function() return Scenario.TopLayout() == "scripts/knowledge_tree.lua" end),
    function()
      faerie = Counter("faery_value")
      assert(Scenario.IsShown("nature_off_1"), "the first node is not reached yet")
      return Scenario.Click("KN_nature_1")
    end,
    Until("the question before buying", 60,
          function() return Scenario.TopLayout() == "scripts/knowledge_node.lua" end),
    function()
      assert((Scenario.Text("knowledge_node_text") or ""):find("30", 1, true), "the question names the price")
      return Scenario.Click("yes")
    end,
    Scenario.Wait(10),
    Scenario.Stage("tome"),
    TextsFit,
    function()
      assert(not Scenario.IsShown("nature_off_1"), "the bought node's overlay is gone")
      assert(Scenario.IsShown("nature_on_1"), "the bought node keeps its picture")
      assert(Counter("faery_value") == faerie - 30, "its price is taken: " .. tostring(Scenario.Text("faery_value")))
      assert(GetGatherFactor() == 1.25, "its knowledge applies")
      return Scenario.Click("close")
    end,
    Until("the way back from the tome", 120, function() return Scenario.TopLayout() == kGame end),
    -- The shop: the lantern string the first harvest brought is dusty; a click cleans it and tells its story.
    function() return Scenario.Click("boutique") end,
    Until("the shop", 60, function() return Scenario.TopLayout() == "scripts/boutique.lua" end),
    Scenario.Wait(20),
    function()
      -- Over the middle of the scene, whatever the screen's width.
      local x = math.floor(GetScreenWidth() / 2)
      Scenario.Mouse("move", x, 100)
      Scenario.Mouse("down", x, 100)
      Scenario.Mouse("up", x, 100)
      return true
    end,
    Until("the lantern string's story", 60, function() return Scenario.TopLayout() == "scripts/shopdialog.lua" end),
    Scenario.Stage("shop_story"),
    TextsFit,
    function()
      assert((Scenario.Text("text") or "") ~= "", "the shop dialog tells the object's story")
      return Scenario.Click("OK")
    end,
    Until("the shop again", 60, function() return Scenario.TopLayout() == "scripts/boutique.lua" end),
    function() return Scenario.Click("close") end,
    Until("the village after the shop", 60, function() return Scenario.TopLayout() == kGame end),
    -- Saved and left from the in-game menu.
    Until("the HUD alone", 600, function() return Scenario.TopLayout() == kGame end),
    function()
      Scenario.Key("escape")
      return true
    end,
    Top("scripts/quitgame.lua"),
    Scenario.Stage("leaving"),
    TextsFit,
    function() return Scenario.Click("menu") end,
    Top(kMenu),
    function()
      assert(Scenario.IsShown("play"), "the saved village brings Continue")
      assert(Scenario.ReadSave():find("Q01_first_harvest", 1, true), "the save holds the quests")
      NoError()
      Scenario.Restart()
      return true
    end,
    function() return false end,
  }
else
  local bGladeMarked, iGladeFrames = false, 0
  Scenario.Steps{
    -- A day later the program starts again; Continue brings the report of the time away, the game waiting.
    function()
      Scenario.SetCalendar(kDay)
      Scenario.ShiftCalendar(24 * 3600)
      return true
    end,
    Top(kMenu),
    function()
      assert(Scenario.Text("current_tribe_name") == kTribe, "the tribe is there")
      assert(Scenario.IsShown("play"), "and its village")
      -- The game's DebugOut writes to the debug output, which the runner would take for a script's error: quiet
      -- for the loading. The save's own first line never goes through it: the save runs with a DebugOut of its
      -- own, which writes to the log.
      DebugOut = function() end
      return Scenario.Click("play")
    end,
    Top("scripts/awayreport.lua"),
    Scenario.Stage("away_report"),
    TextsFit,
    function()
      assert(Scenario.GameState() == "PAUSED", "the game waits while the report is open")
      local away = Scenario.Away()
      assert(away and away.time_away >= 24 * 3600 - 60, "a day away: " .. tostring(away and away.time_away))
      assert(Scenario.IsShown("awayreport_nourriture_stock"))
      -- The green was tidied before the player left: the report names it as the last objective, and does not
      -- call it work in progress.
      local sHeading = Scenario.Text("awayreport_tache_inprogress") or ""
      assert(Scenario.IsShown("awayreport_tache_inprogress_value") and not sHeading:find("cours")
             and not sHeading:find("progress"), "the objective is told as " .. sHeading .. ": "
             .. tostring(Scenario.Text("awayreport_tache_inprogress_value")))
      return Scenario.Click("ok")
    end,
    function() return Scenario.GameState() == "PLAYING" end,
    function()
      assert(IsQuestCompleted("Q03_mend_bridge"), "the mended bridge stays mended")
      assert(Scenario.IsShown("boutique") and Scenario.IsShown("tome"), "the HUD comes back whole")
      return NoError()
    end,
    Speed(),
    -- The water mill: the marsh sage listened to, the wheel mended by a dryad who knows nature, the field sown.
    function()
      ViewPoint(Scenario.Object("Sage"))
      return true
    end,
    Scenario.Wait(5),
    function()
      local x, y = Scenario.ScreenPoint("Sage")
      Scenario.Mouse("move", x, y - 40)
      Scenario.Mouse("down", x, y - 40)
      Scenario.Mouse("up", x, y - 40)
      return true
    end,
    Scenario.Wait(30),
    -- The listening stumps stand beside the sage, to his right.
    Carry("Willowen", "Sage", -20, 60),
    Scenario.Wait(30),
    function()
      local v = Scenario.Villager("Willowen")
      assert(v.job == "QE04_ask_sage",
             ("Willowen listens, not %q (doing %s at %d, %d)"):format(v.job, tostring(v.doing), v.x, v.y))
      return true
    end,
    Until("the sage's advice", 6000, function() return IsQuestElementCompleted("QE04_ask_sage") end),
    -- A hungry hand leaves her work to eat, and the player sends her back to it.
    Carry("Fernia", "LD_mill_wheel"),
    KeepAtWork("the mended wheel", 6000, { QE04_fix_wheel = { "LD_mill_wheel", "Fernia" } }, -745, 1000),
    Carry("Trill", "LD_mill_field"),
    KeepAtWork("the water mill", 6000, { QE04_sow_field = { "LD_mill_field", "Trill" } }, -450, 1250,
               function() return IsQuestCompleted("Q04_water_mill") end),
    function()
      assert(Scenario.Picture("AO_mill_wheel").visible, "the mill's wheel turns")
      return NoError()
    end,
    Scenario.Stage("water_mill"),
    TextsFit,
    -- The Whispering Wood: a pixie (Lark, or Trill) let go over its spirit plays music against it while Pip
    -- explores the ruins and Nettle clears the thorns; the fog thins as they go and the spirit leaves with the last
    -- of it.
    -- The fight is watched at the game's own pace.
    Speed("button0"),
    MusicAgainstTheSpirit(),
    Scenario.Stage("spirit", 120),
    TextsFit,
    Speed(),
    CarryToJobs{ { "Pip", "LD_ruins", "QE06_ruins" }, { "Nettle", "LD_thorn_thicket", "QE06_thorns" } },
    -- The player keeps an eye on the wood (a task done out of sight waits to be seen), and sends a worker back to
    -- a task left without one (the hungry village calls its idle hands to the berries).
    KeepAtWork("the wood's two tasks", 40000, { QE06_ruins = { "LD_ruins", "Pip" },
                                                QE06_thorns = { "LD_thorn_thicket", "Nettle" } }, -1280, 560),
    -- The last fog gone, the wood is freed: its spirit is banished.
    Until("the spirit's leaving", 600, function() return Scenario.Object("PNJ_0") == nil end),
    Scenario.Stage("wood_freed"),
    TextsFit,
    NoError,
    -- The village plays on while the faery makes her offers: one taken, one turned down.
    Until("two offers of the faery", 30000, function() return answered.accepted >= 1 and answered.refused >= 1 end),
    NoError,
    -- The first feast: three villagers bring honey from the hive while three pick berries, until the granary
    -- holds a banquet's food and ten more; a gnome then tastes the honey at the table.
    Carry("Pip", "LD_berry_bush"),
    Carry("Nettle", "LD_berry_bush"),
    Carry("Burdock", "LD_berry_bush"),
    KeepAtWork("the honey", 12000, { QE05_honey = { "LD_beehive", "Willowen", "Fernia", "Trill" } }, 900, 1100,
               function()
                 iMostFood = math.max(iMostFood, GetFoodReserveValue() + TakenToEat())
                 return IsQuestElementCompleted("QE05_honey")
               end),
    function()
      -- The granary filled to the feast (the village eats from it while the player looks on).
      assert(iMostFood >= GetBanquetNeededFood() + 10, "the granary held at most " .. iMostFood)
      return NoError()
    end,
    KeepAtWork("the tasting", 6000, { QE05_taste = { "LD_honey_table", "Pebble" } }, 60, 1000),
    Until("the first feast", 600, function() return IsQuestCompleted("Q05_first_feast") end),
    NoError,
    -- The banquet: a cook at the kitchen, a brewer at the cauldron and a musician on the stage; the granary pays
    -- for it, and when the tune ends a newcomer joins the village, the banquet's text naming her.
    function()
      population = Counter("population_value")
      return true
    end,
    -- The granary pays for it: four on the berries fill it first (a banquet waiting for its food keeps the hungry
    -- from the granary), and the player keeps them there (a picker who finds the bush bare leaves it): the village
    -- eats while the banquet's hands come, and what it eats the granary must still hold when they are there.
    KeepAtWork("the banquet's food", 20000, tBerries, 650, 700,
               function() return GetFoodReserveValue() >= GetBanquetNeededFood() + 10 end),
    KeepAtWork("the banquet's newcomer", 20000, { QE_banquet_cook = { "LD_kitchen", "Trill" },
                                                   QE_banquet_brew = { "LD_cauldron", "Pebble" },
                                                   QE_banquet_play = { "LD_stage", "Lark" },
                                                   QE_gather_food = tBerries.QE_gather_food }, 200, 950,
               function() return Counter("population_value") == population + 1 end),
    function()
      local tVillagers = Scenario.Villagers()
      local sNewcomer = tVillagers[#tVillagers]
      local sText = Scenario.Text("banquet") or ""
      assert(#tVillagers == population + 1, "the village counts " .. #tVillagers)
      assert(Reads(sText, "recruit") and sText:find(sNewcomer, 1, true), "the banquet greets " .. sNewcomer
             .. ": " .. sText)
      -- The granary paid for the feast: its call for food is gone.
      assert(not Scenario.IsShown("pseudotooltip"), "the banquet still asks for food: "
             .. tostring(Scenario.Text("pseudotooltip_text")))
      return NoError()
    end,
    Scenario.Stage("banquet"),
    TextsFit,
    -- The firefly over the wood: a click on it opens its task, and a villager dropped on its glow-flowers walks
    -- there and looks at them; the Whispering Wood's quest is done.
    Until("the HUD alone", 600, function() return Scenario.TopLayout() == kGame end),
    ClickTheFirefly(),
    KeepAtWork("the glow-flowers", 8000, { QE06_firefly = { { -1200, 550, by = "Luciole" }, "Willowen" } }, -1200,
               560),
    Until("the wood's quest", 600, function() return IsQuestCompleted("Q06_whispering_wood") end),
    NoError,
    -- The moonlit glade: the tome's first music knowledge bought, two musicians wake the moon pool and a pixie
    -- sows the moon garden; the hermit faery greets them. The four on the berries stay there: the village eats.
    Until("the HUD alone", 600, function() return Scenario.TopLayout() == kGame end),
    function()
      assert(Counter("faery_value") >= 40, "40 faerie for the music: " .. tostring(Scenario.Text("faery_value")))
      return Scenario.Click("tome")
    end,
    TreePageTab(),
    Until("the tree page", 60, function() return Scenario.TopLayout() == "scripts/knowledge_tree.lua" end),
    function()
      assert(Scenario.IsShown("musique_off_1"), "the first music node is not reached yet")
      return Scenario.Click("KN_music_1")
    end,
    Until("the question before buying", 60,
          function() return Scenario.TopLayout() == "scripts/knowledge_node.lua" end),
    function() return Scenario.Click("yes") end,
    Scenario.Wait(10),
    function()
      assert(not Scenario.IsShown("musique_off_1"), "the music node is bought")
      return Scenario.Click("close")
    end,
    Until("the way back from the tome", 120, function() return Scenario.TopLayout() == kGame end),
    KeepAtWork("the moonlit glade", 20000, { QE07_wake_pool = { "LD_moon_pool", "Lark", "Pebble" },
                                             QE07_moon_garden = { "LD_moon_garden", "Trill" },
                                             QE_gather_food = tBerries.QE_gather_food,
                                             QE_train_nature = tFood.QE_train_nature }, -1300, 1250,
               function() return IsQuestElementCompleted("QE07_wake_pool")
                                 and IsQuestElementCompleted("QE07_moon_garden") end),
    Until("the glade's quest", 600, function() return IsQuestCompleted("Q07_moonlit_glade") end),
    Scenario.Stage("moonlit_glade"),
    TextsFit,
    NoError,
    -- The moon festival: the granary holds what it asks, two gnome and pixie hands hang the lanterns, then four
    -- dance in the festival ring; the festival ends the story.
    KeepAtWork("the festival's food", 20000, tFood, 650, 700, function() return GetFoodReserveValue() >= 60 end),
    -- A little after the lantern hands are sent, the glade is in view: the pool woken by the music and the garden
    -- sown (each place's picture follows its work, done at the end), the lanterns not lit yet.
    KeepAtWork("the lanterns", 12000, { QE08_lanterns = { "LD_lantern_posts", "Pebble", "Lark" },
                                        QE_gather_food = tBerries.QE_gather_food,
                                        QE_train_nature = tFood.QE_train_nature }, -1350, 1030,
               function()
                 -- Pictured once the view has settled there, on a frame no dialog covers it.
                 if not bGladeMarked then
                   iGladeFrames = iGladeFrames + 1
                   if iGladeFrames >= 60 and Scenario.TopLayout() == kGame then
                     bGladeMarked = true
                     Scenario.MarkStage("moon_glade_awake", 1)
                   end
                 end
                 return IsQuestElementCompleted("QE08_lanterns")
               end),
    KeepAtWork("the festival's dance", 12000, { QE08_dance = { "LD_festival_ring", "Willowen", "Trill", "Lark", "Pebble" },
                                                QE_gather_food = tBerries.QE_gather_food }, -1500, 1330,
               function() return IsQuestCompleted("Q08_moon_festival") end),
    -- The festival told, a little later the ending story over the waiting village, page by page; its last page
    -- finishes the game and shows the tribe's score.
    Until("the ending story", 3000, function() return Scenario.TopLayout() == "scripts/cinematic.lua" end),
    Scenario.Stage("ending_story"),
    TextsFit,
    function()
      assert(Scenario.GameState() == "PAUSED", "the village waits while the story is told")
      assert(not IsGameFinished(), "the game is finished by the last page, not before")
      return true
    end,
    TurnPage,
    Scenario.Wait(10),
    TurnPage,
    Scenario.Wait(10),
    TurnPage,
    Top("scripts/score.lua"),
    Scenario.Stage("score"),
    TextsFit,
    function()
      assert(#tCaptions == 3 and tCaptions[1] ~= tCaptions[2] and tCaptions[2] ~= tCaptions[3],
             "three pages of the ending")
      assert(IsGameFinished() and IsGameFinishedCinematic(), "the last page finishes the game")
      local sTitle = Scenario.Text("tribe_name")
      assert(sTitle == "Tribe: " .. kTribe or sTitle == "Tribu : " .. kTribe,
             "the score is the tribe's: " .. tostring(sTitle))
      assert((Scenario.Text("scorefinal") or "") ~= "", "the score window shows a score")
      return Scenario.Click("close")
    end,
    -- Back on the menu the finished game's score is there again.
    Top(kMenu),
    function() return Scenario.Click("highscores") end,
    Top("scripts/score.lua"),
    Scenario.Stage("score_from_the_menu"),
    TextsFit,
    function()
      assert((Scenario.Text("tribe_name") or ""):find(kTribe, 1, true),
             "the score is the tribe's: " .. tostring(Scenario.Text("tribe_name")))
      assert((Scenario.Text("scorefinal") or "") ~= "", "the score window shows a score")
      return Scenario.Click("close")
    end,
    Top(kMenu),
    NoError,
    Scenario.Pass,
  }
end
