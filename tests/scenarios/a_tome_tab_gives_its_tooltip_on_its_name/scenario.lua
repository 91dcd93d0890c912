-- A tome tab tells what it opens wherever the pointer rests on it: on its picture, and on the name written on its
-- ribbon, the same tooltip; on the page beside the tabs, none.
local kTabs = { "som_metier", "som_collection", "som_quete", "som_bestiaire" }

local function Centre(sName)
  local l, t, r, b = Scenario.Rect(sName)
  assert(l, sName .. " is on the contents page")
  return math.floor((l + r) / 2), math.floor((t + b) / 2), l, t, r, b
end

local steps = {
  Scenario.NewGame(),
  Scenario.Wait(5),
  function() return Scenario.Click("tome") end,
  function() return Scenario.TopLayout() == "scripts/tome.lua" end,
}
for _, sTab in ipairs(kTabs) do
  local sPicture
  table.insert(steps, function()
    -- The picture, above the ribbon.
    local x, _, _, t = Centre(sTab)
    Scenario.Mouse("move", x, t + 40)
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    assert(Scenario.IsShown("tooltip_window"), "the tooltip of " .. sTab .. "'s picture")
    sPicture = Scenario.Text("tooltip_text")
    assert(sPicture and sPicture ~= "", "a text for " .. sTab)
    Scenario.Mouse("move", Centre(sTab .. "_label"))
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    assert(Scenario.IsShown("tooltip_window"), "the tooltip of " .. sTab .. "'s name")
    assert(Scenario.Text("tooltip_text") == sPicture,
           sTab .. "'s name tells " .. tostring(Scenario.Text("tooltip_text")) .. ", its picture " .. sPicture)
    -- Off the tabs, on the page.
    Scenario.Mouse("move", 500, 150)
    return true
  end)
  table.insert(steps, Scenario.Wait(2))
  table.insert(steps, function()
    assert(not Scenario.IsShown("tooltip_window"), "no tooltip on the page beside the tabs")
    return true
  end)
end
table.insert(steps, function()
  assert(not Scenario.GameWindowError(), Scenario.Log())
  return true
end)
Scenario.Steps(steps)
