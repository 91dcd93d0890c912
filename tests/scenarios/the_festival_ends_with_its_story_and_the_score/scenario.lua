-- The end of the game as the moon festival's end brings it: the festival's callback, its timer, then the ending
-- story told over the village, which waits; the last page marks the game finished and saved and shows the score,
-- whose close leads back to the menu, where the finished game's save is offered.
Scenario.max_frames = 3000

local function Top(path)
  return function() return Scenario.TopLayout() == path end
end

local captions = {}
local function TurnPage()
  if Scenario.TopLayout() ~= "scripts/cinematic.lua" then return false end
  table.insert(captions, Scenario.Text("caption"))
  Scenario.Mouse("down", 500, 300)
  Scenario.Mouse("up", 500, 300)
  return true
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(10),
  function()
    assert(not IsGameFinished() and not IsGameFinishedCinematic())
    -- The festival's quest ends: its end callback, as the quest calls it.
    F_end_game()
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.TopLayout() ~= "scripts/cinematic.lua", "the story waits for the festival's timer")
    return true
  end,
  Top("scripts/cinematic.lua"),
  function()
    assert(Scenario.GameState() == "PAUSED", "the village waits while the story is told")
    assert(not IsGameFinished(), "the game is finished by the last page, not before")
    return true
  end,
  TurnPage,
  Scenario.Wait(3),
  TurnPage,
  Scenario.Wait(3),
  TurnPage,
  Top("scripts/score.lua"),
  function()
    assert(#captions == 3 and captions[1] ~= captions[2] and captions[2] ~= captions[3], "three pages of the ending")
    assert(IsGameFinished() and IsGameFinishedCinematic(), "the last page finishes the game")
    assert(Scenario.Text("scorefinal") ~= "" and Scenario.Text("tribe_name") ~= "", "the tribe's score")
    local save = Scenario.ReadSave()
    assert(save and save:find("finished%s*=%s*true"), "the finished game is saved as finished")
    return Scenario.Click("close")
  end,
  Top("scripts/mainmenu.lua"),
  function()
    assert(Scenario.IsShown("play") and Scenario.IsShown("highscores"), "the finished game's save is offered")
    return true
  end,
}
