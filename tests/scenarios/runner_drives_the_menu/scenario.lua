-- The runner itself: the driver sees the menu, clicks through the quit confirmation and back, and reads texts.
Scenario.Steps{
  function()
    return Scenario.TopLayout() == "scripts/mainmenu.lua"
  end,
  function()
    assert(Scenario.GameState() == nil, "no game before one is started")
    assert(Scenario.LoadingStep() == nil)
    assert(Scenario.Text("title_text") == "Bramblewick", "the title is shown in the player's language")
    assert(Scenario.Click("quit"), "the menu has a quit button")
    return true
  end,
  function()
    return Scenario.IsShown("quitverify")
  end,
  function()
    assert(Scenario.Click("no"))
    return true
  end,
  function()
    return not Scenario.IsShown("quitverify") and Scenario.IsShown("mainmenu")
  end,
}
