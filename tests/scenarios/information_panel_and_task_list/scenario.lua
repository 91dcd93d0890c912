-- The information panel and the task list in a new game started from the menu: a message slides in, a second one
-- waits for the first to leave and for the pause, "ok" hides it; a task slides the task list in and popping it
-- slides it away.
local vignette = "backgrounds/dialog/vignette_fee"
local firstText, firstTask, harvestTask
Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    DisplayInformation("quest_element_end_text", vignette, "", 0, "", false)
    DisplayInformation("impossible_action", vignette, "", 0, "", false)
    return true
  end,
  -- The first message is on the panel; the second waits.
  function()
    firstText = Scenario.Text("information_dialog")
    return firstText ~= nil and firstText ~= "" and Scenario.IsShown("ok")
  end,
  Scenario.Wait(40),
  function()
    assert(Scenario.Text("information_dialog") == firstText, "the second message waits while the first is shown")
    return Scenario.Click("ok")
  end,
  -- It slides out and, after the pause, the second one comes.
  function() return Scenario.Text("information_dialog") ~= firstText end,
  -- The first harvest's objective, listed since the lessons ended, is taken away: the list is the scenario's.
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    harvestTask = Scenario.Text("task_text")
    if (harvestTask or "") == "" then return false end
    PopElementTask("Q01_first_harvest")
    PushTask("quest_element_end_text", "scenario_task", 1)
    return true
  end,
  function()
    firstTask = Scenario.Text("task_text")
    return (firstTask or "") ~= "" and firstTask ~= harvestTask
  end,
  function()
    PopElementTask("scenario_task")
    PushTask("impossible_action", "second_task", 2)
    return true
  end,
  -- The panel leaves and comes back with the new first task.
  function()
    local text = Scenario.Text("task_text")
    return text ~= nil and text ~= "" and text ~= firstTask
  end,
  -- Bad requests are reported and the game runs on.
  function()
    Scenario.ExpectError("sText != \"\" && sImage != \"\"")
    DisplayInformation("", vignette, "", 0, "", false)
    Scenario.ExpectError("pWindow")
    assert(HighlightText("no_such_window", 1) == 1)
    Scenario.ExpectError("pText")
    assert(HighlightText("task_text", 1) == 1)
    Scenario.ExpectError("value->IsTable()")
    Tasklist({ Tasks = { 7 } })
    return true
  end,
  Scenario.Wait(10),
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
