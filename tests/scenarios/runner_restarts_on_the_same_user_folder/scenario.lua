-- The runner itself: a second run of the program starts on the user folder the first one left.
if Scenario.run == 1 then
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function()
      assert(GetNumTribes() == 0, "a fresh user folder has no tribe")
      CreateNewTribe("Scenario")
      Scenario.Restart()
      return false
    end,
  }
else
  assert(Scenario.run == 2)
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function()
      assert(GetNumTribes() == 1 and GetCurrentTribeName() == "Scenario", "the first run's tribe is there")
      return true
    end,
  }
end
