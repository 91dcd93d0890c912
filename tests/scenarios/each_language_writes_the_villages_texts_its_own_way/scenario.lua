-- The texts the game puts together, read as the player reads them, in English (run 1) and in French (run 2, after a
-- restart), the language picked on the menu's language board: the bottom bar's line of a villager at work (the
-- work and its percentage joined the language's way), the harvest's closing words followed by the quest's name, a
-- villager waiting alone at the bridge (one more villager, in the singular), the pointer over the shop's paper
-- lanterns asking to clean them by their name as it reads in a sentence, the sparkle gone with the cleaning and the
-- faery's tips no longer offering the one about a sparkle, and the score window (the tribe's name after its label,
-- the percentages, and its statistics' points saying what they are). No text is cut by its box at any stage.
Scenario.max_frames = 6000

local kGame = "scripts/game.lua"
local bEnglish = Scenario.run == 1
local sRun = bEnglish and "_en" or "_fr"

-- What the player reads, in the run's language.
local kRead = bEnglish and {
  language = "language_en",
  work = "^Picking strawberries: %d+%%$",
  harvest = "The granary is full",
  harvest_quest = " — The first harvest",
  waiting = "Waiting for 1 more villager",
  clean = "Clean the paper lanterns",
  shop_tip = "Something sparkles in the shop: click it to clean it!",
  tribe = "Tribe: Oakfolk",
  percent = "^%d+%%$",
  worth = "Worth",
} or {
  language = "language_fr",
  work = "^Cueille des fraises : %d+ %%$",
  harvest = "Le grenier est plein",
  harvest_quest = " — La première récolte",
  waiting = "En attente de 1 villageois de plus",
  clean = "Nettoyer les lanternes de papier",
  shop_tip = "Quelque chose scintille à la boutique : clique dessus pour le nettoyer !",
  tribe = "Tribu : Oakfolk",
  percent = "^%d+ %%$",
  worth = "Rapporte",
}

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function TextsFit(sWhere)
  local tCut = Scenario.ClippedTexts()
  assert(#tCut == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tCut, "\n"))
end

-- A villager carried by the player's hand onto a source, tried again until she takes its job.
local function Carry(sVillager, sSource, sJob)
  local hand
  return function()
    if Scenario.Villager(sVillager).job == sJob then return true end
    if not hand then
      local v = Scenario.Villager(sVillager)
      if v.intentions > 0 and v.job == "" and v.doing == "MOVE" then return false end
      ViewPoint(v.x, v.y)
      hand = Scenario.Hand(sVillager, function()
        ViewPoint(Scenario.Object(sSource))
        local x, y = Scenario.ScreenPoint(sSource)
        return x, y - 20
      end)
      return false
    end
    if hand.Frame() then
      assert(hand.tries <= 10, sVillager .. " could not be taken in hand")
      hand = nil
    end
    return false
  end
end

-- The tips the faery's dialog offers now: from the first to the last, through its "previous" and "next".
local function HasButton(sName)
  for _, s in ipairs(Scenario.Buttons()) do
    if s == sName then return true end
  end
  return false
end
local tTips
local function ReadTheTips()
  local bBack = true
  return function()
    if bBack then
      if HasButton("previous") then
        Scenario.Click("previous")
        return false
      end
      bBack, tTips = false, {}
    end
    local sText = Scenario.Text("text")
    if tTips[#tTips] ~= sText then tTips[#tTips + 1] = sText end
    if HasButton("next") then
      Scenario.Click("next")
      return false
    end
    return true
  end
end

-- The lanterns hang 300 pixels above the middle of the shop's scene.
local function Lanterns()
  local l, t, r, b = Scenario.Rect("shopwindow")
  return math.floor((l + r) / 2), math.floor((t + b) / 2) - 300
end

local iShownLines = 0
Scenario.Steps{
  Scenario.CreateTribe(),
  Top("scripts/mainmenu.lua"),
  function() return Scenario.Click("language") end,
  Top("scripts/chooselanguage.lua"),
  function() return Scenario.Click(kRead.language) end,
  Top("scripts/mainmenu.lua"),
  Scenario.NewGame(),

  -- Fernia at the strawberry patch: her line on the bottom bar joins the work to its percentage.
  Carry("Fernia", "LD_strawberry_patch", "QE01_strawberries"),
  function()
    assert(Select("Fernia") == 0)
    return true
  end,
  function()
    local sLine = Scenario.Text("action_description") or ""
    if not sLine:match(kRead.work) then
      iShownLines = iShownLines + 1
      assert(iShownLines < 300, "Fernia's line: " .. sLine)
      return false
    end
    TextsFit("Fernia at work")
    return true
  end,
  Scenario.Stage("at_work" .. sRun),

  -- The harvest in: its closing words, then the quest's name, once the messages before them are answered.
  function()
    assert(CompleteQuest("Q01_first_harvest", true) == 0)
    return true
  end,
  function()
    local sPanel = Scenario.Text("information_dialog") or ""
    if sPanel:find(kRead.harvest, 1, true) == 1 and sPanel:find(kRead.harvest_quest, 1, true) then
      TextsFit("the harvest's closing words")
      return true
    end
    if Scenario.Click("ok") or Scenario.Click("ignore") then return false end
    return false
  end,
  Scenario.Stage("harvest_in" .. sRun),
  -- The messages answered, the panel gone from over the bottom bar.
  (function()
    local iQuiet, sAnswered = 0, nil
    return function()
      local sPanel = Scenario.Text("information_dialog") or ""
      if sPanel ~= "" and sPanel ~= sAnswered and (Scenario.Click("ok") or Scenario.Click("ignore")) then
        sAnswered, iQuiet = sPanel, 0
      end
      iQuiet = iQuiet + 1
      return iQuiet > 120
    end
  end)(),

  -- Burdock alone at the bridge, which wants two: he waits for one more villager.
  Carry("Burdock", "LD_bridge", "QE03_fix_bridge"),
  function()
    assert(Select("Burdock") == 0)
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Villager("Burdock").standby, "Burdock waits at the bridge")
    assert(Scenario.Text("action_description") == kRead.waiting, tostring(Scenario.Text("action_description")))
    TextsFit("a villager waiting for another")
    return true
  end,
  Scenario.Stage("waiting" .. sRun),
  function()
    UnselectCurrent()
    return true
  end,

  -- The shop: the lanterns wait to be cleaned, and the faery has a tip about them.
  function() return Scenario.Click("fee") end,
  Top("scripts/tipdialog.lua"),
  ReadTheTips(),
  function()
    local bOffered = false
    for _, s in ipairs(tTips) do bOffered = bOffered or s == kRead.shop_tip end
    assert(bOffered, "the shop's tip is offered while the lanterns wait: " .. table.concat(tTips, " | "))
    return Scenario.Click("OK")
  end,
  Top(kGame),
  function() return Scenario.Click("boutique") end,
  Top("scripts/boutique.lua"),
  Scenario.Wait(3),
  function()
    Scenario.Mouse("move", Lanterns())
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Text("tooltip_text") == kRead.clean, tostring(Scenario.Text("tooltip_text")))
    TextsFit("the pointer over the lanterns")
    return true
  end,
  Scenario.Stage("to_clean" .. sRun),
  function()
    local x, y = Lanterns()
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end,
  Top("scripts/shopdialog.lua"),
  Scenario.Wait(10),
  function() return Scenario.Click("OK") end,
  Top("scripts/boutique.lua"),
  Scenario.Wait(3),
  Scenario.Stage("cleaned" .. sRun),
  function() return Scenario.Click("close") end,
  Top(kGame),
  -- Nothing sparkles in the shop any more: the faery says nothing of a sparkle.
  function() return Scenario.Click("fee") end,
  Top("scripts/tipdialog.lua"),
  ReadTheTips(),
  function()
    assert(#tTips > 0, "the faery has tips")
    for _, s in ipairs(tTips) do assert(s ~= kRead.shop_tip, "a tip about a sparkle that is gone: " .. s) end
    TextsFit("the faery's tips")
    return Scenario.Click("OK")
  end,
  Top(kGame),

  -- Back to the menu, which saves, and the score.
  function() return Scenario.Key("escape") ~= false end,
  function() return Scenario.IsShown("quitgame") end,
  function() return Scenario.Click("menu") end,
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("highscores") end,
  function() return Scenario.Click("highscores") end,
  Top("scripts/score.lua"),
  Scenario.Wait(10),
  function()
    assert(Scenario.Text("tribe_name") == kRead.tribe, tostring(Scenario.Text("tribe_name")))
    for _, sValue in ipairs({ "quetesprogress", "brouillardprogress", "collectionprogress" }) do
      assert((Scenario.Text(sValue) or ""):match(kRead.percent), sValue .. ": " .. tostring(Scenario.Text(sValue)))
    end
    assert(Scenario.Text("scorestatistiquestitle") == kRead.worth, tostring(Scenario.Text("scorestatistiquestitle")))
    TextsFit("the score")
    return true
  end,
  Scenario.Stage("score" .. sRun),
  function() return Scenario.Click("close") end,
  Top("scripts/mainmenu.lua"),
  function()
    assert(not Scenario.GameWindowError(), Scenario.Log())
    if bEnglish then
      Scenario.Restart()
    else
      Scenario.Pass()
    end
    return false
  end,
}
