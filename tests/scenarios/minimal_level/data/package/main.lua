-- The smallest level there is: it says that it ran.
gScenarioMainRuns = (gScenarioMainRuns or 0) + 1

-- Escape during the game asks whether to go on (the game window's "continue playing?" question).
function F_quit_ig()
  SendMessage("continueverify")
end
