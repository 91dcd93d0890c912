-- The runner itself: an error the driver announces must come.
Scenario.ExpectError("an error nobody will report")
Scenario.Steps{
  Scenario.Wait(2),
}
