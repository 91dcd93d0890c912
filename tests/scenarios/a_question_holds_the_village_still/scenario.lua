-- A note with an "OK" holds the village still while it is open: the world runs on under the tome, but the note the
-- tome's knowledge page shows for a node the faerie does not cover stops it, and so does a note a script shows over
-- the village itself. Once it is answered the village moves on, from where it stood.
Scenario.max_frames = 2000

local walker, place, playTime
local ends = {}  -- the two ends of her walk

-- Sends the walker to the end of her walk farther from where she stands: she is on her way for a good while.
local function Walk()
  local v = Scenario.Villager(walker)
  local function Far(e) return (e[1] - v.x) ^ 2 + (e[2] - v.y) ^ 2 end
  local goal = Far(ends[1]) > Far(ends[2]) and ends[1] or ends[2]
  SetPositionToMove(walker, goal[1], goal[2], {})
end

-- Where the walker stands now.
local function Where()
  local v = Scenario.Villager(walker)
  return v.x, v.y
end
local function Moved()
  local x, y = Where()
  return x ~= place[1] or y ~= place[2]
end
local function Frame() return Scenario.Picture(walker).frame end
local function Mark()
  place = { Where() }
  place.frame = Frame()
  return true
end

-- A note of the layout sLayout opened by fnOpen holds the walker still for a while, then its "OK" lets her go on.
local function HeldBy(sWhat, sLayout, fnOpen, sStage)
  return {
    function()
      Walk()
      return true
    end,
    Scenario.Wait(10),
    function()
      fnOpen()
      return true
    end,
    function() return Scenario.TopLayout() == sLayout end,
    function()
      playTime = Scenario.PlayTime()
      return Mark()
    end,
    Scenario.Stage(sStage),
    Scenario.Wait(60),
    Scenario.Stage(sStage .. "_a_second_later"),
    function()
      assert(not Moved(), sWhat .. ": the village moved under the note")
      assert(Frame() == place.frame, sWhat .. ": the walker's picture played on under the note")
      assert(Scenario.PlayTime() == playTime, sWhat .. ": the game's time ran under the note")
      assert(Scenario.GameState() ~= "PAUSED", Scenario.GameState())
      return Scenario.Click("OK")
    end,
    function() return Scenario.TopLayout() ~= sLayout end,
    Mark,
    Scenario.Wait(30),
    function()
      assert(Moved(), sWhat .. ": the village stays still after the note")
      return true
    end,
  }
end

local steps = {
  function()
    Scenario.Seed(3)
    return true
  end,
  Scenario.NewGame(),
  -- A villager sent on a long walk: the one farthest from the first villager walks to her.
  function()
    local names = Scenario.Villagers()
    local first = Scenario.Villager(names[1])
    local far, best = nil, -1
    for i = 2, #names do
      local v = Scenario.Villager(names[i])
      local d = (v.x - first.x) ^ 2 + (v.y - first.y) ^ 2
      if d > best then far, best = names[i], d end
    end
    walker = far
    local v = Scenario.Villager(walker)
    ends = { { first.x, first.y }, { v.x, v.y } }
    Walk()
    GainFeerie(-99999)
    return Mark()
  end,
  Scenario.Wait(20),
  function()
    assert(Moved(), walker .. " does not walk")
    return Scenario.Click("tome")
  end,
  Scenario.Wait(5),
  function() return Scenario.Click("som_metier") end,
  Scenario.Wait(5),
  -- Under the tome the village goes on.
  Mark,
  Scenario.Wait(20),
  function()
    assert(Scenario.TopLayout() == "scripts/knowledge_tree.lua", tostring(Scenario.TopLayout()))
    assert(Moved(), "the village stopped under the tome")
    return true
  end,
}
for _, step in ipairs(HeldBy("over the tome", "scripts/knowledge_node.lua",
                             function() assert(Scenario.Click("KN_nature_1")) end,
                             "a_note_over_the_tome")) do
  table.insert(steps, step)
end
table.insert(steps, function() return Scenario.Click("close") end)
table.insert(steps, function() return Scenario.GameState() == "PLAYING" end)
for _, step in ipairs(HeldBy("over the village", "scripts/knowledge_node.lua",
                             function() DoModal("scripts/knowledge_node.lua", { node = "KN_nature_1", competence = 1 }) end,
                             "a_note_over_the_village")) do
  table.insert(steps, step)
end
table.insert(steps, function()
  assert(not Scenario.GameWindowError(), "nothing stopped the game")
  return true
end)
Scenario.Steps(steps)
