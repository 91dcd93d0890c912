-- The smallest level there is: it says that it ran.
gScenarioMainRuns = (gScenarioMainRuns or 0) + 1
