-- A job whose start fails stops the game, as any failed step of the frame does: "New game", the strawberry
-- patch's first-time callback broken, Pebble carried onto the patch and let go there. The drop reports the
-- failure and the game window does no game work any more (the error box waits for the player).
local tHold = {}

local function Body(sName)
  local x, y = Scenario.ScreenPoint(sName)
  assert(x, sName .. " is in the village")
  return x, y - 20
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(8),
  function()
    -- The job's first start runs this callback: here it breaks.
    Scenario.ExpectError("the first picking broke")
    Scenario.ExpectError("pScript->RunFunction(0,0) == 0")
    function Q01_FirstPicking() error("the first picking broke") end
    local x, y = Body("Pebble")
    tHold = { x = x, y = y }
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("move", x, y)
    return true
  end,
  Scenario.Wait(4),
  function()
    Scenario.Mouse("down", tHold.x, tHold.y)
    return true
  end,
  Scenario.Wait(4),
  function()
    Scenario.Mouse("move", tHold.x + 120, tHold.y + 60)
    return true
  end,
  Scenario.Wait(4),
  function()
    local sSelected, bCarried = Scenario.Pointer()
    assert(sSelected == "Pebble" and bCarried, "Pebble is carried")
    local x, y = Scenario.ScreenPoint("LD_strawberry_patch")
    assert(x, "the strawberry patch is on screen")
    tHold.px, tHold.py = x, y - 10
    Scenario.Mouse("move", tHold.px, tHold.py)
    return true
  end,
  Scenario.Wait(4),
  function()
    assert(not Scenario.GameWindowError(), "nothing has failed before the drop")
    Scenario.Mouse("up", tHold.px, tHold.py)
    return true
  end,
  Scenario.Wait(4),
  function()
    local _, bCarried = Scenario.Pointer()
    assert(not bCarried, "Pebble is put down")
    assert(Scenario.GameWindowError(), "the failed start stopped the game")
    return true
  end,
}
