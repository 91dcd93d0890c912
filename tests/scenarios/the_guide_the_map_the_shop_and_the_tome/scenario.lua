-- The game's windows in a new game started from the menu: the guide faery flies to Fernia and calls back once she
-- is there; the map opens over the village and a click on it brings the view there and closes it; the shop opens
-- from its HUD button in place of the world and closes; the tome's contents (from its HUD button too), quest and
-- collection pages open; the banquet message shows its text.
gArrivals = 0
function OnFaeryArrived() gArrivals = gArrivals + 1 end

local function Opened(sLayout, sState)
  return function()
    return Scenario.TopLayout() == sLayout and (sState == nil or Scenario.GameState() == sState)
  end
end

Scenario.max_frames = 2400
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
    return DoModal("scripts/map.lua")
  end,
  Opened("scripts/map.lua", "MAP"),
  Scenario.Wait(3),
  function()
    Scenario.Mouse("move", 512, 384)
    Scenario.Mouse("down", 512, 384)
    Scenario.Mouse("up", 512, 384)
    return true
  end,
  function() return Scenario.GameState() == "PLAYING" and Scenario.TopLayout() ~= "scripts/map.lua" end,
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
  function() return Scenario.Click("tome") end,
  Opened("scripts/tome.lua", "TOME"),
  function() return Scenario.Click("som_quete") end,
  Opened("scripts/quest_report.lua", "TOME"),
  function()
    assert(Scenario.IsShown("quest_name") ~= nil)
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
