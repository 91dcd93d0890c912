-- The sample village's animated decor, through the real program: after "New game" the pennants and the mill's
-- wheel exist and take their animations by number (the east pennant's right-facing one is number 64), a number
-- the wheel has no animation for is refused without stopping the game, and the wheel shown by a script (as its
-- quest will) turns on while the game plays.
Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function() return Scenario.Click("startover") end,
  function()
    assert(not Scenario.GameWindowError(), "the loading stopped on an error")
    return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0
  end,
  function()
    for _, sName in ipairs({ "AO_pennant_west", "AO_pennant_east", "AO_mill_wheel" }) do
      assert(not IsFreeObjectName(sName), sName .. " was not built")
    end
    assert(SetAnim("AO_pennant_west", 0) == 0)
    assert(SetAnim("AO_pennant_east", 64) == 0)
    Scenario.ExpectError("itSearchAnim != m_mAnimMap.end()")
    assert(SetAnim("AO_mill_wheel", 1) == 1, "the wheel has one animation")
    SetVisible("AO_mill_wheel", true)
    return true
  end,
  Scenario.Wait(60),
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
