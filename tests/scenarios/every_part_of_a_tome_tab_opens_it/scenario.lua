-- A tome tab opens its section wherever the player clicks on it: on its picture as on the name written on its
-- ribbon. Each section is opened from the contents page by a click in the middle of the tab's name, then the way
-- back leads to the contents again; the name sits inside its tab and takes no click of its own.
local kTabs = {
  { tab = "som_metier", page = "scripts/knowledge_tree.lua" },
  { tab = "som_collection", page = "scripts/collection.lua" },
  { tab = "som_quete", page = "scripts/quest_report.lua" },
}

local function OnContents()
  return Scenario.TopLayout() == "scripts/tome.lua"
end

local steps = {
  Scenario.NewGame(),
  Scenario.Wait(5),
  function() return Scenario.Click("tome") end,
  OnContents,
}
for _, case in ipairs(kTabs) do
  local sLabel = case.tab .. "_label"
  table.insert(steps, function()
    local l, t, r, b = Scenario.Rect(sLabel)
    assert(l, sLabel .. " is on the contents page")
    local tl, tt, tr, tb = Scenario.Rect(case.tab)
    assert(l >= tl and r <= tr and t >= tt and b <= tb, sLabel .. " lies inside its tab")
    assert(Scenario.Click(sLabel), "a click on " .. sLabel)
    return true
  end)
  table.insert(steps, Scenario.Wait(3))
  table.insert(steps, function()
    assert(Scenario.TopLayout() == case.page,
           "a click on " .. sLabel .. " opens " .. case.page .. ", not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.GameState() == "TOME", "the tome stays open")
    return Scenario.Click("contents")
  end)
  table.insert(steps, OnContents)
end
table.insert(steps, function()
  assert(not Scenario.GameWindowError(), Scenario.Log())
  return true
end)
Scenario.Steps(steps)
