-- The runner itself: a Lua error in one of the game's scripts (here one the scenario lays over the game's data)
-- fails the scenario, even though the game only logs it.
Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function()
    assert(RunScript("scripts/broken.lua") == false)
    return true
  end,
}
