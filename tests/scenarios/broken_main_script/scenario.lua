-- A level whose main script fails: the loading stops with the error reported, the player reads the error box, and
-- the program is back on its menu, still answering.
Scenario.ExpectError("pScript != NULL && pScript->RunScript( kMainScript )")
Scenario.ExpectError("the level's main script is broken")
Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  Scenario.CreateTribe(),
  function() return Scenario.Click("startover") end,
  function() return Scenario.GameWindowError() end,
  function()
    assert(Scenario.LoadingStep() == 5, "the loading stopped after the package scripts")
    assert(Scenario.GameState() == "LOADING")
    return Scenario.IsShown("errorbox")
  end,
  Scenario.Wait(10),
  function()
    assert(Scenario.LoadingStep() == 5, "nothing more was loaded meanwhile")
    return Scenario.Click("OK")
  end,
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function()
    assert(Scenario.GameState() == nil and not Scenario.IsShown("loading_bar"), "the game and its dialogs are gone")
    return Scenario.Click("quit")
  end,
  function() return Scenario.IsShown("quitverify") end,
  function() return Scenario.Click("no") end,
  function() return Scenario.IsShown("mainmenu") and not Scenario.IsShown("quitverify") end,
}
