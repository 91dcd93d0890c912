-- The faery in the sample village: once the first harvest is in, the scheduler offers the gentle rain (its only
-- event then); accepting it speeds the gathering up. A step the game raises shows once, and the tip dialog opens
-- on the tip the game points to and closes on "OK".
Scenario.max_frames = 4000
local before
Scenario.Steps{
  function() Scenario.Seed(37) return true end,
  Scenario.NewGame(),
  function()
    assert(not IsGameInLinearTuto())
    assert(CompleteQuest("Q01_first_harvest", true) == 0)
    before = GetGatherFactorEvent()
    return true
  end,
  -- Two seconds of play later the event dialog is up, and the game is in its state.
  function() return Scenario.IsShown("eventdialog") end,
  function()
    assert(Scenario.GameState() == "EVENT_DIALOG", Scenario.GameState())
    assert(GetGatherFactorEvent() == before, "nothing changes before the answer")
    return Scenario.Click("OK")
  end,
  function() return not Scenario.IsShown("eventdialog") end,
  function()
    assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
    assert(math.abs(GetGatherFactorEvent() - 1.5) < 1e-6, "the rain speeds the gathering up")
    -- A step the game raises, once the linear tutorial is over: done once, quietly done again.
    CompleteAllLinearTutorialCallbacks()
    assert(not TutorialCallbackIsDone("TUTO_dog"))
    assert(DisplayTutorialCallback("TUTO_dog", "") == 0)
    assert(TutorialCallbackIsDone("TUTO_dog"))
    assert(DisplayTutorialCallback("TUTO_dog", "") == 0)
    DoModal("scripts/tipdialog.lua")
    return true
  end,
  function() return Scenario.IsShown("tipdialog") end,
  function()
    assert(Scenario.GameState() == "TIP_DIALOG", Scenario.GameState())
    assert((Scenario.Text("text") or "") ~= "", "a tip is shown")
    return Scenario.Click("OK")
  end,
  function() return not Scenario.IsShown("tipdialog") end,
  function()
    assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
    assert(not Scenario.GameWindowError())
    return true
  end,
}
