-- The game's windows in a new game started from the menu: the guide faery flies to Fernia and calls back once she
-- is there, and flees the pointer put on her; the map opens from its HUD button over the village and a click on it
-- brings the view to the point clicked and closes it; the shop opens from its HUD button in place of the world and
-- closes; once the first quest has begun the tome's contents (from its HUD button too) blink its quests' tab, whose
-- page describes the quest, and the collection page opens; the banquet message shows its text.
gArrivals = 0
function OnFaeryArrived() gArrivals = gArrivals + 1 end
gAtCentre = false
function OnFaeryAtCentre() gAtCentre = true end

local hand
local tMapPoint = {}

local function Opened(sLayout, sState)
  return function()
    return Scenario.TopLayout() == sLayout and (sState == nil or Scenario.GameState() == sState)
  end
end

Scenario.max_frames = 3600
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    assert(Scenario.IsShown("Faery"), "the faery window took the name the constructor gives it")
    -- The arrival function set with a screen course stays for the object's course.
    SetFaeryPositionScreen(0, 0, 400, "OnFaeryArrived")
    SetFaeryPositionObject("Fernia", 400)
    return true
  end,
  function() return gArrivals == 1 end,
  Scenario.Wait(30),
  function()
    assert(gArrivals == 1, "the arrival function runs once")
    -- To the middle of the screen, where the pointer waits for her.
    SetFaeryPositionScreen(0, 0, 400, "OnFaeryAtCentre")
    return true
  end,
  function() return gAtCentre end,
  function()
    local x, y = Scenario.Faery()
    tMapPoint.faeryX, tMapPoint.faeryY = x, y
    Scenario.Mouse("move", math.floor(x), math.floor(y))
    return true
  end,
  Scenario.Wait(10),
  function()
    local x, y, fSpeed = Scenario.Faery()
    assert(fSpeed == faery_flying_speed_when_mouse_on, "she flees at her fleeing speed, not " .. tostring(fSpeed))
    assert(math.abs(x - tMapPoint.faeryX) + math.abs(y - tMapPoint.faeryY) > 10, "she flew off the pointer")
    Scenario.Mouse("move", 512, 100)
    return Scenario.Click("map")
  end,
  Opened("scripts/map.lua", "MAP"),
  Scenario.Wait(3),
  function()
    tMapPoint.x, tMapPoint.y = Scenario.MapPoint(512, 384)
    assert(tMapPoint.x, "the middle of the screen is on the map")
    Scenario.Mouse("move", 512, 384)
    Scenario.Mouse("down", 512, 384)
    Scenario.Mouse("up", 512, 384)
    return true
  end,
  function() return Scenario.GameState() == "PLAYING" and Scenario.TopLayout() ~= "scripts/map.lua" end,
  function()
    local x, y = Scenario.ViewPoint()
    assert(math.abs(x - tMapPoint.x) < 1 and math.abs(y - tMapPoint.y) < 1,
           string.format("the view went to %g, %g, not to the point clicked %g, %g", x, y, tMapPoint.x, tMapPoint.y))
    return true
  end,
  -- The shop and the tome open from their buttons on the HUD, as the player opens them (the shop's once the
  -- level enables it, after the first harvest).
  function()
    SetShopButtonActivated(true)
    return true
  end,
  Scenario.Wait(2),
  function() return Scenario.Click("boutique") end,
  Opened("scripts/boutique.lua", "SHOP"),
  Scenario.Wait(3),
  function() return Scenario.Click("close") end,
  function() return Scenario.GameState() == "PLAYING" end,
  -- The first quest begins as the player starts it: Fernia, done with her wave and walk, dropped on the
  -- strawberries.
  function()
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
  Opened("scripts/tome.lua", "TOME"),
  function()
    assert(Scenario.Highlighted("som_quete"), "the quests' tab blinks for the quest begun")
    return Scenario.Click("som_quete")
  end,
  Opened("scripts/quest_report.lua", "TOME"),
  function() return Scenario.Click("Q01_first_harvest") end,
  Scenario.Wait(2),
  function()
    local sName = Scenario.Text("quest_name")
    assert(sName and sName ~= "", "the description names the quest, not " .. tostring(sName))
    return Scenario.Click("contents")
  end,
  Opened("scripts/tome.lua", "TOME"),
  function() return Scenario.Click("som_collection") end,
  Opened("scripts/collection.lua", "TOME"),
  function() return Scenario.Click("close") end,
  function() return Scenario.GameState() == "PLAYING" end,
  function()
    DisplayText("A feast for the whole valley")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.Text("banquet") == "A feast for the whole valley")
    assert(not Scenario.GameWindowError(), Scenario.Log())
    return true
  end,
}
