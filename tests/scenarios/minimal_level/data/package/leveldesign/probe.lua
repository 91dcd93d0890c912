-- A level-design script with nothing to build.
gScenarioProbeRuns = (gScenarioProbeRuns or 0) + 1
