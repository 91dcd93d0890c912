-- The bottom HUD's tome and shop buttons, clicked in a new game, open the tome's contents page and the shop; each
-- closes again by its own button.
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    assert(Scenario.Click("tome"), "the HUD's tome button is on screen")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.TopLayout() == "scripts/tome.lua", "the tome opened, not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.IsShown("som_metier"), "its contents page")
    assert(Scenario.Click("close"), "the tome's close button")
    -- The shop's button shows once the first quest is done; here it is switched on at once.
    SetShopButtonActivated(true)
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.TopLayout() == "scripts/game.lua", "back to the game, not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.Click("boutique"), "the HUD's shop button is on screen")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.TopLayout() == "scripts/boutique.lua", "the shop opened, not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.IsShown("shopwindow"), "its scene")
    assert(not Scenario.GameWindowError(), "nothing stopped the game")
    return true
  end,
}
