-- A note the program queues while the village loads is open as the game begins to play: the village stands still
-- from its first frame, and the level's start waits for the answer (InitNewGame, which hides the tutorial's arrow
-- over the strawberry patch until its lesson and opens the faery's welcome). Once the note is answered the welcome
-- comes, once, and the village plays.
Scenario.max_frames = 2000

local queued = false
local places, playTime, walker

-- Where every villager stands and the frame her picture shows.
local function Places()
  local t = {}
  for _, sName in ipairs(Scenario.Villagers()) do
    local v = Scenario.Villager(sName)
    t[sName] = { v.x, v.y, Scenario.Picture(sName).frame }
  end
  return t
end

local function Moved(sName)
  local v, was = Scenario.Villager(sName), places[sName]
  return v.x ~= was[1] or v.y ~= was[2]
end

Scenario.Steps{
  function()
    Scenario.Seed(3)
    return true
  end,
  -- The note comes as the program's boxes come: queued, and opened at the next frame, over the loading.
  Scenario.NewGame{
    onLoading = function()
      if queued or not Scenario.LoadingStep() or Scenario.LoadingStep() >= 7 then return end
      queued = true
      table.insert(gCommandQueue, function()
        DoModal("scripts/okbox.lua", { text = "A note before the village wakes" })
      end)
    end,
  },
  function()
    assert(queued, "the note was not queued during the loading")
    assert(Scenario.TopLayout() == "scripts/okbox.lua", tostring(Scenario.TopLayout()))
    places = Places()
    playTime = Scenario.PlayTime()
    return true
  end,
  Scenario.Stage("a_note_at_the_first_frame"),
  Scenario.Wait(60),
  function()
    assert(Scenario.GameState() == "PLAYING", tostring(Scenario.GameState()))
    assert(Scenario.TopLayout() == "scripts/okbox.lua", tostring(Scenario.TopLayout()))
    assert(next(places) ~= nil, "the village has no villagers")
    for sName, was in pairs(places) do
      assert(not Moved(sName), sName .. " moved under the note")
      assert(Scenario.Picture(sName).frame == was[3], sName .. "'s picture played on under the note")
    end
    assert(Scenario.PlayTime() == playTime, "the game's time ran under the note")
    assert(Scenario.Picture("FO_tuto_arrow").visible, "the level's start ran before the note was answered")
    assert(not Scenario.IsShown("TutoDialog"), "the welcome came over the note")
    return Scenario.Click("OK")
  end,
  function() return Scenario.TopLayout() ~= "scripts/okbox.lua" end,
  -- The level's start now: the faery's welcome.
  function() return Scenario.IsShown("TutoDialog") end,
  function()
    assert(not Scenario.Picture("FO_tuto_arrow").visible, "the level's start did not run")
    return true
  end,
  Scenario.AnswerTutorial("skip"),
  Scenario.Wait(30),
  function()
    assert(not Scenario.IsShown("TutoDialog"), "a second welcome came")
    assert(not IsGameInLinearTuto(), "the lessons began again")
    assert(Scenario.PlayTime() > playTime, "the game's time does not run")
    -- The villager farthest from the first walks to her.
    local names = Scenario.Villagers()
    local first = Scenario.Villager(names[1])
    local best = -1
    for i = 2, #names do
      local v = Scenario.Villager(names[i])
      local d = (v.x - first.x) ^ 2 + (v.y - first.y) ^ 2
      if d > best then walker, best = names[i], d end
    end
    places = Places()
    SetPositionToMove(walker, first.x, first.y, {})
    return true
  end,
  Scenario.Wait(20),
  function()
    assert(Moved(walker), walker .. " does not walk")
    assert(not Scenario.GameWindowError(), "nothing stopped the game")
    return true
  end,
}
