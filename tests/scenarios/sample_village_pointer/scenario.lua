-- The player's pointer on the sample village, as "New game" starts it: hovering a villager shows the open hand;
-- pressing her selects her; moving her a little does not lift her, moving her further does (lifted, her pet
-- hidden); held at the right edge she scrolls the map; released she stands on walkable ground with her pet beside
-- her. Pressing the open ground and moving drags the map by exactly the pointer's movement; Pebble, standing
-- behind the great oak, is picked over it; the oak itself, which has a name on the HUD, is selected.
local ON_DRAG, DRAGGED, ON_DROP = 2 ^ 21, 2 ^ 22, 2 ^ 23
local tHold = {}

-- A point on the villager's body: her position is at her feet.
local function Body(sName)
  local x, y = Scenario.ScreenPoint(sName)
  assert(x, sName .. " is in the village")
  return x, y - 20
end

local function Moved(iFrames, f)
  return function()
    f()
    return true
  end
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(8),

  -- Hover: the window hands the game the point of the previous move, so the pointer comes to rest first.
  function()
    local x, y = Body("Pebble")
    tHold = { x = x, y = y }
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("move", x, y)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected, bCarried, sCursor = Scenario.Pointer()
    assert(sCursor == "hand_open", "a villager under the pointer shows the open hand, not " .. sCursor)
    return true
  end,

  -- Pebble stands behind the great oak, which is drawn in front of her: she is picked all the same.
  function()
    Scenario.Mouse("down", tHold.x, tHold.y)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected, bCarried, sCursor = Scenario.Pointer()
    assert(sSelected == "Pebble", "Pebble is picked over the oak, not " .. sSelected)
    assert(not bCarried)
    assert(sCursor == "hand_close", "a picked villager shows the closed hand, not " .. sCursor)
    -- A small move does not lift her.
    Scenario.Mouse("move", tHold.x + 10, tHold.y)
    return true
  end,
  Scenario.Wait(8),
  function()
    local _, bCarried = Scenario.Pointer()
    assert(not bCarried, "ten pixels do not lift a villager")
    Scenario.Mouse("move", tHold.x + 120, tHold.y + 60)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected, bCarried = Scenario.Pointer()
    local x, y, iAnim = Scenario.Object("Pebble")
    assert(bCarried and sSelected == "Pebble", "further away she is lifted")
    assert(iAnim == ON_DRAG or iAnim == DRAGGED, "she plays her lift, not " .. tostring(iAnim))
    for _, t in ipairs(Scenario.DrawOrder()) do
      assert(t.name ~= "Pebble", "a carried villager is out of the world's list")
      assert(t.name ~= "Animal of Pebble", ("her pet is hidden (layer %d at %g, %g; she is at %g, %g)"):format(t.layer, t.x, t.y, x, y))
    end
    tHold.vx, tHold.vy = Scenario.ViewPoint()
    Scenario.Mouse("move", 1010, tHold.y + 60)
    return true
  end,
  Scenario.Wait(40),
  function()
    local vx, vy = Scenario.ViewPoint()
    assert(vx > tHold.vx, ("held at the right edge she scrolls the map (%g -> %g)"):format(tHold.vx, vx))
    local sx = Scenario.ScreenPoint("Pebble")
    assert(sx, "she follows the pointer")
    Scenario.Mouse("move", 600, 420)
    return true
  end,
  Scenario.Wait(8),
  function()
    Scenario.Mouse("up", 600, 420)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected, bCarried = Scenario.Pointer()
    local x, y, iAnim = Scenario.Object("Pebble")
    local px, py = Scenario.Object("Animal of Pebble")
    assert(sSelected == "Pebble" and not bCarried, "put down, she stays selected")
    assert(iAnim == ON_DROP, "she plays her landing, not " .. tostring(iAnim))
    assert(math.abs(px - x - 50) < 60 and math.abs(py - y) < 60, "her pet is back beside her")
    local bInList = false
    for _, t in ipairs(Scenario.DrawOrder()) do bInList = bInList or t.name == "Pebble" end
    assert(bInList, "back in the world")
    return true
  end,

  -- The map drag: the ground follows the pointer by exactly its movement.
  function()
    -- Resting on the open ground first (above the bottom HUD), the pointer is the default arrow again.
    Scenario.Mouse("move", 900, 560)
    Scenario.Mouse("move", 900, 560)
    return true
  end,
  Scenario.Wait(8),
  function()
    local _, _, sCursor = Scenario.Pointer()
    assert(sCursor == "default", "over the ground the pointer is the arrow, not " .. sCursor)
    Scenario.Mouse("down", 900, 560)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected = Scenario.Pointer()
    assert(sSelected == "Background", "the open ground selects the background, not " .. sSelected)
    tHold.vx, tHold.vy = Scenario.ViewPoint()
    Scenario.Mouse("move", 860, 540)
    return true
  end,
  Scenario.Wait(8),
  function()
    local vx, vy = Scenario.ViewPoint()
    local _, _, sCursor = Scenario.Pointer()
    assert(vx == tHold.vx + 40 and vy == tHold.vy + 20,
           ("the view moved with the pointer: %g, %g -> %g, %g"):format(tHold.vx, tHold.vy, vx, vy))
    assert(sCursor == "hand_map", "dragging the map shows its hand, not " .. sCursor)
    Scenario.Mouse("up", 860, 540)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected = Scenario.Pointer()
    assert(sSelected == "", "a release on the ground ends the selection")
    -- The oak's trunk, where no villager stands (its crown lies under the task list): the oak is selected, having a
    -- name on the HUD.
    local x, y = Scenario.ScreenPoint("ST_great_oak")
    Scenario.Mouse("move", x, y - 40)
    Scenario.Mouse("down", x, y - 40)
    return true
  end,
  Scenario.Wait(8),
  function()
    local sSelected = Scenario.Pointer()
    assert(sSelected == "ST_great_oak", "the oak is selected, not " .. sSelected)
    local x, y = Scenario.ScreenPoint("ST_great_oak")
    Scenario.Mouse("up", x, y - 40)
    assert(not Scenario.GameWindowError())
    return true
  end,
  Scenario.Wait(8),
}
