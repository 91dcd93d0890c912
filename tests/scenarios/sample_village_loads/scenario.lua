-- The sample village, started from the menu as the player would, loads through every stage and plays 100 frames
-- without an error. The run then ends in the middle of the game, as a quit from outside would end it.
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(100),
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
