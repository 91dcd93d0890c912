-- The village lives on its own after "New game": at the first frame of play one villager is sent gathering food
-- (fewer than the share the village calls when food runs short), two training and two dancing (the banquet's dance, switched on for them), and at minute 3 the reserve is emptied;
-- then ten minutes of game time go by at the fastest speed with no input. Nobody may get stuck (the same place and
-- the same running intention for 60 s while not waiting at a job and not on a running timer), no class may pass
-- its 255 objects; the hungry villagers eat and go back to their job, the idle ones are sent gathering when food
-- runs short, pair up and chat, and the dancers dance.
Scenario.max_frames = 20000
local TEN_MINUTES, SHORT_AT, STUCK_AFTER = 600000, 180000, 60000
local DANCE = 2 ^ 16
local bShortOfFood = false
local tEaten, tTalked, tDanced, tSentWhenShort = {}, {}, {}, {}
-- Each villager's place and running intention, and the game time since it last changed.
local tWatch = {}

-- Whether the villager is on a timer that may hold it still: work, a dance, a conversation, a meal, an idle wait, a
-- wait at its job.
local function IsHeldStill(t)
  if t.standby or t.wait_left > 0 then return true end
  if t.doing == "" or t.doing == "MOVE" or t.doing == "FLEE" or t.doing == "IMPOSSIBLE_ACTION" then return false end
  -- A conversation holds the pair only while its time runs; past it, only the last sentences end it.
  if t.doing == "DISCUSS" then return (t.timer_left or 0) > 0 end
  -- Work, dances, meals and animations all end by a timer or the object they work on.
  return true
end

Scenario.Steps{
  function()
    -- The same run every time: the game's draws from a fixed seed.
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  function()
    SetTimeFactor(4)
    assert(ForceQuestElement("QE_gather_food", "Pip") == 0)
    assert(ForceQuestElement("QE_train_knowledge", "Burdock") == 0)
    assert(ForceQuestElement("QE_train_nature", "Trill") == 0)
    SetQuestElementActivated("QE_banquet_dance", true)
    assert(ForceQuestElement("QE_banquet_dance", "Lark") == 0)
    assert(ForceQuestElement("QE_banquet_dance", "Pebble") == 0)
    return true
  end,
  function()
    local fTime = Scenario.PlayTime()
    if not bShortOfFood and fTime >= SHORT_AT then
      bShortOfFood = true
      GainFood(-GetFoodReserveValue())
    end
    assert(not Scenario.GameWindowError(), "an error was reported")
    for sClass, iCount in pairs(Scenario.ObjectCounts()) do
      assert(iCount <= 255, ("the class %s holds %d objects"):format(sClass, iCount))
    end
    for _, sName in ipairs(Scenario.Villagers()) do
      local t = Scenario.Villager(sName)
      if t.job then
        if t.doing == "EAT" then tEaten[sName] = true end
        if t.doing == "DISCUSS" then tTalked[sName] = true end
        if t.doing == "DANCE" and t.anim == DANCE then tDanced[sName] = true end
        if bShortOfFood and t.sent_gathering then tSentWhenShort[sName] = true end
        local w = tWatch[sName]
        if not w or w.x ~= t.x or w.y ~= t.y or w.doing ~= t.doing_id or IsHeldStill(t) then
          tWatch[sName] = { x = t.x, y = t.y, doing = t.doing_id, since = fTime }
        else
          assert(fTime - w.since < STUCK_AFTER, sName .. " has been stuck for 60 s")
        end
      end
    end
    return fTime >= TEN_MINUTES
  end,
  function()
    -- Nettle starts half fed: she eats within the ten minutes.
    assert(tEaten.Nettle, "Nettle never ate")
    assert(next(tTalked), "nobody chatted")
    assert(tDanced.Lark and tDanced.Pebble, "Lark and Pebble did not both dance")
    assert(next(tSentWhenShort), "nobody was sent gathering when food ran short")
    return true
  end,
}
