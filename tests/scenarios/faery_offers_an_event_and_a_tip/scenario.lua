-- The faery in the sample village: once the first harvest is in, the scheduler offers the gentle rain (its only
-- event then); accepting it speeds the gathering up. A step the game raises shows once, and the tip dialog opens
-- on the tip the game points to and closes on "OK". Saved and continued, the rain is still running and the step
-- still done.
Scenario.max_frames = 4000
local before
if Scenario.run == 2 then
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function() return Scenario.Click("play") end,
    function() return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0 end,
    function()
      assert(not Scenario.GameWindowError())
      assert(IsQuestCompleted("Q01_first_harvest"))
      assert(TutorialCallbackIsDone("TUTO_dog"), "the step stays done")
      assert(math.abs(GetGatherFactorEvent() - 1.5) < 1e-6, "the rain that was running runs again")
      return true
    end,
  }
  return
end
Scenario.Steps{
  function()
    Scenario.Seed(37)
    return true
  end,
  Scenario.CreateTribe("Fern"),
  Scenario.NewGame(),
  function()
    assert(not IsGameInLinearTuto())
    assert(CompleteQuest("Q01_first_harvest", true) == 0)
    before = GetGatherFactorEvent()
    return true
  end,
  -- Two seconds of play later the event dialog is up, and the game is in its state.
  function() return Scenario.IsShown("EventDialog") end,
  function()
    assert(Scenario.GameState() == "EVENT_DIALOG", Scenario.GameState())
    assert(GetGatherFactorEvent() == before, "nothing changes before the answer")
    return Scenario.Click("OK")
  end,
  function() return not Scenario.IsShown("EventDialog") end,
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
  function() return Scenario.IsShown("TipDialog") end,
  function()
    assert(Scenario.GameState() == "TIP_DIALOG", Scenario.GameState())
    assert((Scenario.Text("text") or "") ~= "", "a tip is shown")
    return Scenario.Click("OK")
  end,
  function() return not Scenario.IsShown("TipDialog") end,
  function()
    assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
    assert(not Scenario.GameWindowError())
    assert(Save() == 0)
    Scenario.Restart()
    return false
  end,
}
