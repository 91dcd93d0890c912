-- Two of the faery's lessons in her dialog at once: the welcome of a new game, and the last lesson raised over it
-- by a script while the welcome is read. The one on top closes with its "OK" and runs its end; the welcome's own
-- "OK" then closes the welcome. The game's time stays held while either is open, and runs once both have gone.
Scenario.max_frames = 2000

-- What each dialog says, in English and in French.
local kTexts = {
  welcome = { "Welcome to Fernhollow!", "Bienvenue à Fernhollow !" },
  free = { "The tome keeps your quests and your knowledge", "Le grimoire garde tes quêtes et ton savoir" },
}
local function DialogSays(key)
  local text = Scenario.Text("text") or ""
  for _, each in ipairs(kTexts[key]) do
    if text:find(each, 1, true) then return true end
  end
  return false
end

local playTime
local function Held(what)
  assert(Scenario.PlayTime() == playTime, "the game played on " .. what)
  assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
end

Scenario.Steps{
  function()
    Scenario.Seed(7)
    return true
  end,
  Scenario.NewGame{ tutorial = "follow" },
  function()
    assert(DialogSays("welcome"), tostring(Scenario.Text("text")))
    playTime = Scenario.PlayTime()
    -- The last lesson, raised as the lessons raise it once the one before is done.
    assert(TutorialCallbackSetDone("TUTO_L4_progress", true) == 0)
    assert(DisplayTutorialCallback("TUTO_L5_free", "") == 0)
    return true
  end,
  -- Raised under a tutorial dialog, the lesson waits its turn, then comes over the welcome.
  function() return DialogSays("free") end,
  Scenario.Wait(45),
  Scenario.Stage("two_lessons_open"),
  function()
    Held("under two lessons")
    assert(not TutorialCallbackIsDone("TUTO_L2_pick"), "the welcome's end has not run")
    return Scenario.Click("OK")
  end,
  -- The lesson on top fades out and closes; the welcome is there again, and answers its own "OK".
  function() return DialogSays("welcome") end,
  Scenario.Wait(10),
  Scenario.Stage("the_welcome_left"),
  function()
    Held("under the welcome left")
    assert(not IsGameInLinearTuto(), "the last lesson's end ran: the lessons are over")
    assert(Scenario.IsShown("TutoDialog"), "the welcome is still open")
    assert(not TutorialCallbackIsDone("TUTO_L2_pick"), "the welcome's end has not run")
    return Scenario.Click("OK")
  end,
  function() return not Scenario.IsShown("TutoDialog") end,
  Scenario.Wait(30),
  Scenario.Stage("both_gone"),
  function()
    assert(TutorialCallbackIsDone("TUTO_L2_pick"), "the welcome's end ran: it raised the next lesson")
    assert(Scenario.PlayTime() > playTime, "the game's time runs again")
    assert(not Scenario.GameWindowError(), "nothing stopped the game")
    return true
  end,
}
