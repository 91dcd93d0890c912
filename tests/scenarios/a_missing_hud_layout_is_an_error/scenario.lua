-- A bottom HUD button whose layout is missing: the click is an error of the game (in the log, and the game stops),
-- not a warning that leaves the player pressing a dead button.
Scenario.ExpectError("the bottom HUD's layout \"scripts/tome.lua\" does not exist")
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    assert(not Scenario.GameWindowError(), "the game runs")
    assert(Scenario.Click("tome"), "the HUD's tome button is on screen")
    return true
  end,
  Scenario.Wait(3),
  function()
    assert(Scenario.GameWindowError(), "the missing layout stopped the game")
    assert(Scenario.Log():find("ERROR ( ID : 14 )", 1, true), "an error entry of the log, not a warning")
    return true
  end,
}
