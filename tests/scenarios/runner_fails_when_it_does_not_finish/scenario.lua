-- The runner itself: a scenario that never passes fails once its frames are spent, naming the step it was at.
Scenario.max_frames = 60
Scenario.Steps{
  Scenario.Wait(1),
  function() return false end,
}
