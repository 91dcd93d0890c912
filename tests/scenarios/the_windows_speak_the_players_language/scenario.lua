-- The game's windows in the language the player picked (French, from the menu's language board) and showing what
-- the village does: resting the pointer on the HUD's map button shows the map's name inside the HUD, and moving
-- away hides it; once the first quest has begun the tome's quest page lists it, and a click on it shows its name
-- and its element's line; the end of a banquet brings a villager and the banquet text names the newcomer; the end
-- of the wood's and of the glade's quests puts their objects in the shop, to be cleaned.
Scenario.max_frames = 3000

local function Top(sLayout, sState)
  return function()
    return Scenario.TopLayout() == sLayout and (sState == nil or Scenario.GameState() == sState)
  end
end

local function Middle(sName)
  local l, t, r, b = Scenario.Rect(sName)
  assert(l, sName .. " is on screen")
  return math.floor((l + r) / 2), math.floor((t + b) / 2)
end

local function Inside(sInner, sOuter)
  local l, t, r, b = Scenario.Rect(sInner)
  local L, T, R, B = Scenario.Rect(sOuter)
  return l and L and l >= L and t >= T and r <= R and b <= B
end

local iVillagers, hand
local tShopHover = {}

-- The steps resting the pointer on each window in turn: its bubble shows the French text, in the window's host.
local function HoverSteps(tWindows, sHost)
  local tSteps = {}
  for _, tWindow in ipairs(tWindows) do
    local sName, sText = tWindow[1], tWindow[2]
    tSteps[#tSteps + 1] = function()
      Scenario.Mouse("move", Middle(sName))
      return true
    end
    tSteps[#tSteps + 1] = Scenario.Wait(2)
    tSteps[#tSteps + 1] = function()
      assert(Scenario.Text("tooltip_text") == sText, sName .. ": " .. tostring(Scenario.Text("tooltip_text")))
      assert(Inside("tooltip_window", sHost), sName .. ": the bubble stays inside " .. sHost)
      return true
    end
  end
  return tSteps
end

local tSteps = {
  Scenario.CreateTribe(),
  Top("scripts/mainmenu.lua"),
  function() return Scenario.Click("language") end,
  Top("scripts/chooselanguage.lua"),
  function() return Scenario.Click("language_fr") end,
  Top("scripts/mainmenu.lua"),
  Scenario.NewGame(),
  Scenario.Wait(5),

  -- The tooltip over the map button, in French, inside the HUD; gone once the pointer leaves the HUD.
  function()
    Scenario.Mouse("move", Middle("map"))
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Text("tooltip_text") == "Carte de la vallée", tostring(Scenario.Text("tooltip_text")))
    assert(Inside("tooltip_window", "bottomHUD"), "the bubble stays inside the HUD")
    Scenario.Mouse("move", 512, 300)
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(not Scenario.IsShown("tooltip_window"), "over the world the bubble is gone")
    -- The shop's button shows once the first quest is done; here it is switched on to be hovered.
    SetShopButtonActivated(true)
    return true
  end,
  Scenario.Wait(2),
  HoverSteps({ { "tome", "Grimoire du savoir" }, { "boutique", "L'étal du marché" }, { "vitesse", "Vitesse du jeu" },
               { "fee", "Appeler la fée" }, { "chien", "Où est le chien ?" },
               { "icon_food", "Nourriture en réserve" }, { "icon_faery", "Féerie" },
               { "icon_population", "Villageois" } }, "bottomHUD"),
  -- A villager's sheet has the arrows and her mood.
  function()
    assert(Select("Fernia") == 0, "Fernia is selected")
    return true
  end,
  Scenario.Wait(3),
  HoverSteps({ { "previouscharacter", "Villageois précédent" }, { "nextcharacter", "Villageois suivant" } },
             "bottomHUD"),
  function()
    for _, sMood in ipairs({ "morals_veryhappy", "morals_happy", "morals_sad" }) do
      if Scenario.IsShown(sMood) then
        Scenario.Mouse("move", Middle(sMood))
        return true
      end
    end
    error("a mood picture is on screen")
  end,
  Scenario.Wait(2),
  function()
    assert(Scenario.Text("tooltip_text") == "Humeur de la tribu", tostring(Scenario.Text("tooltip_text")))
    Scenario.Mouse("move", 512, 300)
    UnselectCurrent()
    return true
  end,
  -- The first quest begins as the player starts it: Fernia, done waving and walking, dropped on the strawberries.
  function(frame)
    if Scenario.Villager("Fernia").intentions > 0 then return false end
    ViewPoint(20, 985)
    hand = Scenario.Hand("Fernia", function()
      local x, y = Scenario.ScreenPoint("LD_strawberry_patch")
      return x, y - 30
    end)
    return true
  end,
  function()
    if not hand.Frame() then
      assert(hand.tries <= 10, "Fernia could not be taken in hand")
      return false
    end
    return true
  end,
  function()
    for _, sQuest in ipairs(GetQuestsToDisplay()) do
      if sQuest == "Q01_first_harvest" then return true end
    end
    return false
  end,
  function() return Scenario.Click("tome") end,

  -- The tome's quest page lists the quest begun; a click on it shows its name and its element's line.
  Top("scripts/tome.lua", "TOME"),
  HoverSteps({ { "som_metier", "Arbres du savoir" }, { "som_collection", "Collections" },
               { "som_quete", "Quêtes" } }, "tome"),
  function()
    assert(Scenario.Text("som_quete_label") == "Quêtes", tostring(Scenario.Text("som_quete_label")))
    return Scenario.Click("som_quete")
  end,
  Top("scripts/quest_report.lua", "TOME"),
  function()
    assert(Scenario.IsShown("Q01_first_harvest"), "the quest under way has its button")
    assert(Scenario.Text("q_primary_book") ~= nil)
    return Scenario.Click("Q01_first_harvest")
  end,
  Scenario.Wait(2),
  function()
    assert(Scenario.Text("quest_name") == "La première récolte", tostring(Scenario.Text("quest_name")))
    -- The element's line: what is left to do, in French.
    assert(Scenario.Text("QE01_strawberries") == "Cueillez tout le carré de fraises.",
           tostring(Scenario.Text("QE01_strawberries")))
    return Scenario.Click("close")
  end,
  function() return Scenario.GameState() == "PLAYING" end,

  -- A banquet ends as the musician's tune ends it: paid for, a newcomer joins and the banquet text names her.
  function()
    iVillagers = #Scenario.Villagers()
    G_banquet_payed = 1
    assert(F_banquet_end())
    return true
  end,
  Scenario.Wait(5),
  function()
    local tVillagers = Scenario.Villagers()
    assert(#tVillagers == iVillagers + 1, "a newcomer joined")
    local tNewcomer = Scenario.Villager(tVillagers[#tVillagers])
    assert(math.abs(tNewcomer.x - 170) < 60 and math.abs(tNewcomer.y - 840) < 60,
           "she comes in on the green, not at " .. tNewcomer.x .. ", " .. tNewcomer.y)
    assert(not Scenario.GameWindowError(), Scenario.Log())
    local sExpected = "Quel festin ! " .. tVillagers[#tVillagers] .. " rejoint la tribu."
    assert(Scenario.Text("banquet") == sExpected, tostring(Scenario.Text("banquet")) .. " / " .. sExpected)
    return true
  end,

  -- The story so far, then the wood and the glade: their ends bring the spirit's bell and the moon lamp to the shop.
  function()
    for _, sQuest in ipairs({ "Q01_first_harvest", "Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill",
                              "Q05_first_feast", "Q06_whispering_wood", "Q07_moonlit_glade" }) do
      assert(CompleteQuest(sQuest, true) == 0, sQuest)
    end
    return DoModal("scripts/boutique.lua")
  end,
  Top("scripts/boutique.lua", "SHOP"),
  Scenario.Wait(3),
  function()
    -- Each object stands at its place from the screen's middle; the pointer over it asks to clean it.
    Scenario.Mouse("move", 512 + 430, 384 - 270)
    return true
  end,
  Scenario.Wait(2),
  function()
    tShopHover.bell = Scenario.Text("tooltip_text")
    Scenario.Mouse("move", 512 - 120, 384 + 60)
    return true
  end,
  Scenario.Wait(2),
  function()
    tShopHover.lamp = Scenario.Text("tooltip_text")
    assert(tShopHover.bell == "Nettoyer la cloche de l’esprit", tostring(tShopHover.bell))
    assert(tShopHover.lamp == "Nettoyer la lampe de lune", tostring(tShopHover.lamp))
    return Scenario.Click("close")
  end,
  function() return Scenario.GameState() == "PLAYING" end,
  function()
    assert(not Scenario.GameWindowError(), Scenario.Log())
    return true
  end,
}

-- The hovering steps stand in the list as groups: laid out flat, in their order.
local tFlat = {}
for _, step in ipairs(tSteps) do
  if type(step) == "table" then
    for _, inner in ipairs(step) do tFlat[#tFlat + 1] = inner end
  else
    tFlat[#tFlat + 1] = step
  end
end
Scenario.Steps(tFlat)
