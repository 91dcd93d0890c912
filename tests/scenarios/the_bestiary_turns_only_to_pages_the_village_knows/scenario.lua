-- The bestiary's page turners lead only through the pages the village can show: at a new game's start the faery's
-- and the three peoples' (01 to 04), with no way back from the first nor on from the last. Once a quest opens the
-- farfadet's page, the dryade's page turns on to it.
local function Page(n) return string.format("scripts/bestiary_page_%02d.lua", n) end

local function On(n)
  return function() return Scenario.TopLayout() == Page(n) end
end

local function Turn(sTurner, iFrom)
  return function()
    assert(Scenario.TopLayout() == Page(iFrom), "on " .. Page(iFrom) .. ", not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.Click(sTurner), Page(iFrom) .. " has its " .. sTurner)
    return true
  end
end

local function Lacks(sTurner, n)
  return function()
    assert(Scenario.TopLayout() == Page(n), "on " .. Page(n) .. ", not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.Rect(sTurner) == nil, Page(n) .. " has no " .. sTurner)
    return true
  end
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function() return Scenario.Click("tome") end,
  function() return Scenario.TopLayout() == "scripts/tome.lua" end,
  function() return Scenario.Click("som_bestiaire") end,
  On(1),
  Lacks("previous_page", 1),
  Turn("next_page", 1), On(2),
  Turn("next_page", 2), On(3),
  Turn("next_page", 3), On(4),
  Lacks("next_page", 4),
  Turn("previous_page", 4), On(3),
  -- The farfadet's quest done: its page joins the list, and the pages built from now on turn to it.
  function()
    assert(CompleteQuest("Q01_first_harvest", true) == 0, "the first harvest completes")
    return true
  end,
  Scenario.Wait(3),
  function()
    if Scenario.TopLayout() ~= Page(3) then return Scenario.Click("som_bestiaire") end
    return Scenario.Click("next_page")
  end,
  On(4),
  Turn("next_page", 4), On(5),
  Lacks("next_page", 5),
  Turn("previous_page", 5), On(4),
  function()
    assert(not Scenario.GameWindowError(), Scenario.Log())
    return true
  end,
}
