-- A hand-made level of two scripts, started from the menu as the player would: the loading dialog and its bar,
-- the main script run once, the game playing; Escape, "Main menu", and the menu is back with no game left.
local barSeen, barMax = false, 0
-- The loading bar, watched at each frame of the loading.
local function WatchTheBar()
  local value = Scenario.Value("loading_bar")
  if value then
    barSeen = true
    assert(value >= barMax, "the bar never goes back")
    barMax = value
  end
end
Scenario.Steps{
  Scenario.NewGame(WatchTheBar),
  function()
    assert(barSeen and barMax == 1, "the loading bar was shown and ended full")
    assert(not Scenario.IsShown("loading_bar"), "the loading dialog is closed")
    assert(gScenarioMainRuns == 1, "the main script ran once")
    assert(not Scenario.GameWindowError())
    return true
  end,
  Scenario.Wait(30),
  function()
    assert(Scenario.GameState() == "PLAYING")
    Scenario.Key("escape")
    return true
  end,
  function() return Scenario.IsShown("continueverify") end,
  function() return Scenario.Click("main_menu") end,
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function()
    assert(Scenario.GameState() == nil and Scenario.LoadingStep() == nil, "the game went with its window")
    return true
  end,
}
