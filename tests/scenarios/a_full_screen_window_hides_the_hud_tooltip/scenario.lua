-- The HUD's tooltip goes as soon as a full-screen window covers the HUD, although the pointer has not moved: the
-- pointer rests on the HUD's "map" (then "tome") button until its tooltip shows, presses it, and stays where it is.
-- Closing the window with the pointer still there brings the button's tooltip back.
local kButtons = {
  { button = "map", layout = "scripts/map.lua", state = "MAP" },
  { button = "tome", layout = "scripts/tome.lua", state = "TOME" },
}

local steps = {
  Scenario.NewGame(),
  Scenario.Wait(5),
}
for _, case in ipairs(kButtons) do
  local x, y
  table.insert(steps, function()
    local l, t, r, b = Scenario.Rect(case.button)
    assert(l, "the HUD's " .. case.button .. " button is on screen")
    x, y = math.floor((l + r) / 2), math.floor((t + b) / 2)
    Scenario.Mouse("move", x, y)
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    assert(Scenario.IsShown("tooltip_window"), "the tooltip of " .. case.button .. " shows over the HUD")
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end)
  -- Looked at from the first frame the window is on top.
  table.insert(steps, function()
    if Scenario.TopLayout() ~= case.layout then return false end
    assert(Scenario.GameState() == case.state)
    assert(not Scenario.IsShown("tooltip_window"), "the HUD's tooltip went with the opening of " .. case.layout)
    return true
  end)
  table.insert(steps, Scenario.Wait(3))
  table.insert(steps, function()
    assert(not Scenario.IsShown("tooltip_window"), "and does not come back while " .. case.layout .. " is open")
    assert(Scenario.Click("close"), "the window's close button")
    -- The pointer goes back over the button, still, as the window closes.
    Scenario.Mouse("move", x, y)
    return true
  end)
  table.insert(steps, function() return Scenario.GameState() == "PLAYING" end)
end
table.insert(steps, function()
  assert(not Scenario.GameWindowError(), Scenario.Log())
  return true
end)
Scenario.Steps(steps)
