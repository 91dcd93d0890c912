-- The sample village as "New game" loads it is drawn layer by layer and, within a layer, back to front: the ground
-- first, then the decor standing on it, the mist of the wood over everything else once the view glides there.
local function CheckOrder(tOrder)
  assert(#tOrder > 0, "nothing is drawn")
  for i = 2, #tOrder do
    local a, b = tOrder[i - 1], tOrder[i]
    assert(a.layer <= b.layer, ("%s (layer %d) is drawn before %s (layer %d)"):format(a.name, a.layer, b.name, b.layer))
    if a.layer == b.layer then
      assert(a.y <= b.y, ("%s (y %g) is drawn over %s (y %g), which stands further down"):format(a.name, a.y, b.name, b.y))
    end
  end
end

local function Find(tOrder, sPattern)
  for i, t in ipairs(tOrder) do
    if t.name:find(sPattern) then return i, t end
  end
end

local bArrived = false
function F_scenario_camera_arrived() bArrived = true end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(2),
  function()
    local tOrder = Scenario.DrawOrder()
    CheckOrder(tOrder)
    local iOak, tOak = Find(tOrder, "^ST_great_oak$")
    assert(iOak, "the great oak of the green is in view at the start")
    assert(tOrder[1].layer == 0 and tOrder[1].name:find("^TILE"), "the ground comes first: " .. tOrder[1].name)
    MoveCamera(-1400, 300, 4000, "F_scenario_camera_arrived")
    return true
  end,
  function() return bArrived end,
  Scenario.Wait(2),
  function()
    local tOrder = Scenario.DrawOrder()
    CheckOrder(tOrder)
    local iFog, tFog = Find(tOrder, "^Z_whispering_wood_fog_")
    assert(iFog, "the wood's mist is in view")
    assert(tFog.layer == 4, "the mist is drawn on the fog layer, over the ground and the decor")
    for i = iFog, #tOrder do
      assert(tOrder[i].layer >= 4, tOrder[i].name .. " is drawn over the mist")
    end
    assert(not Scenario.GameWindowError())
    return true
  end,
}
