-- The runner itself: a stage names one moment of the scenario; marking it again fails the scenario at that line,
-- headless as in a window.
Scenario.Steps{
  Scenario.Stage("menu"),
  Scenario.Wait(2),
  Scenario.Stage("menu"),
  Scenario.Wait(2),
}
