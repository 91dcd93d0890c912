-- The HUD's tooltip goes as soon as a full-screen window covers the HUD, although the pointer has not moved: the
-- pointer rests on the HUD's "map" (then "tome") button until its tooltip shows, presses it, and stays where it is.
-- Closing the window with the pointer still there brings the button's tooltip back.
-- The bubble is pushed back inside the HUD, so near the HUD's bottom right it lies right under the pointer: the
-- press is made at a point of the button that the bubble covers, and goes through it to the button.
local kButtons = {
  { button = "map", layout = "scripts/map.lua", state = "MAP" },
  { button = "tome", layout = "scripts/tome.lua", state = "TOME" },
}

local function Inside(x, y, l, t, r, b)
  return x >= l and x < r and y >= t and y < b
end

local steps = {
  Scenario.NewGame(),
  Scenario.Wait(5),
}
for _, case in ipairs(kButtons) do
  local x, y
  table.insert(steps, function()
    local l, t, r, b = Scenario.Rect(case.button)
    assert(l, "the HUD's " .. case.button .. " button is on screen")
    Scenario.Mouse("move", math.floor((l + r) / 2), math.floor((t + b) / 2))
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    -- The bubble stands against the HUD's right and bottom edges wherever the pointer is near them: the point of
    -- the button it covers there, kept off the button's edges.
    local bl, bt, br, bb = Scenario.Rect("tooltip_window")
    assert(bl, "the tooltip of " .. case.button .. " shows over the HUD")
    local _, _, hr, hb = Scenario.Rect("bottomHUD")
    local l, t, r, b = Scenario.Rect(case.button)
    x = math.min(math.max(math.floor((l + r) / 2), hr - (br - bl) + 1), r - 2)
    y = math.min(math.max(math.floor((t + b) / 2), hb - (bb - bt) + 1), b - 2)
    Scenario.Mouse("move", x, y)
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    local bl, bt, br, bb = Scenario.Rect("tooltip_window")
    assert(bl and Inside(x, y, bl, bt, br, bb),
           "the tooltip's bubble lies under the pointer at " .. x .. ", " .. y .. " on " .. case.button)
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
