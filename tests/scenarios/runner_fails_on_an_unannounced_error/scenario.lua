-- The runner itself: an error the game reports fails the scenario when the driver did not announce it.
Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function()
    CursorAnimation(5)  -- not a table: reported by the constructor
    return true
  end,
}
