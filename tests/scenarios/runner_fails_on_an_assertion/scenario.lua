-- The runner itself: a failed assertion in the driver fails the scenario, naming the line.
Scenario.Steps{
  Scenario.Wait(3),
  function()
    assert(1 == 2, "the driver's own assertion")
  end,
}
