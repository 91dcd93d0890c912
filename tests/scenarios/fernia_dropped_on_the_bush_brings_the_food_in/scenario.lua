-- The player drops Fernia on the berry bush after "New game": she takes the village's gathering job, picks at the
-- bush from one of its places, the bush losing what her work step gives (less its regrowth) and changing its
-- picture at its keys, carries all she picked to the granary and puts it in, and the bush grows back. The reserve
-- then set at the level's start quantity, nobody is asked to gather; just below it, the idle villagers the level's
-- share asks for are, each showing the gathering emoticon.
Scenario.max_frames = 20000
local BUSH, GRANARY = "LD_berry_bush", "LD_reservoir"
-- The bush regrows its 40 in 45 seconds: per millisecond.
local GROWTH = 40 / (45 * 1000)
-- The bush's places in the level (its drop positions are places to work from too).
local BUSH_DROPS = { { 610, 665 }, { 690, 665 } }
local BUSH_PLACES = { { 580, 640 }, { 720, 640 }, { 650, 680 }, { 590, 570 }, { 610, 665 }, { 690, 665 } }

local iPlayStart, hand, sJob, tPutDown, tPickedFrom
local fPeriodRate, fCollectTime, fFactor, fStartKey, fCarried, fRegrownKey
-- Each game frame of picking: the food she took, the bush's change, the game time it covered, her work rate, and
-- the bush's stock percent and picture key after it.
local tSteps, tLast = {}, {}
local fGranaryBefore, fReserveBefore, fGatheredBefore, fGranaryAfter, fReserveAfter, fGatheredAfter
local bOthersAtTheGranary, bStillCarrying, iBushPlacesInUse = false, true, nil
local fRegrowFrom, fRegrowTo, iRegrowStart, iRegrowEnd
-- The idle-food warning: who went gathering from one frame to the next at the start quantity (a villager released
-- in the same frames as another is asked must not hide it), the idle ones before the reserve went below it, and
-- who was asked then.
local tWasSent, tSentAtStart, tIdle = {}, {}, {}
local iStageFrame, iGathering, iRequired
local tSent, tSentNotIdle, tSentNotShowing = {}, {}, {}

local function Played(frame) return frame - iPlayStart end
local function Near(a, b, fTolerance, sWhat)
  assert(math.abs(a - b) <= fTolerance, ("%s: %.6g, not %.6g within %g"):format(sWhat, a, b, fTolerance))
end
-- Whether the point lies within a unit of one of the points on both axes.
local function IsOneOf(t, tPoints)
  for _, p in ipairs(tPoints) do
    if math.abs(p[1] - t[1]) < 1 and math.abs(p[2] - t[2]) < 1 then return true end
  end
  return false
end
-- Each villager's table, by name.
local function EachVillager()
  local tAll = {}
  for _, sName in ipairs(Scenario.Villagers()) do tAll[sName] = Scenario.Villager(sName) end
  return pairs(tAll)
end

Scenario.Steps{
  function()
    -- The same run every time: the game's draws from a fixed seed.
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  function(frame)
    iPlayStart = frame
    -- Nobody gets hungry while she works: the granary changes by what she brings only.
    for sName in EachVillager() do GainOneCharacterHunger(sName, 100) end
    -- The collections' share of the gathering speed, which scripts set and cannot read: as a new game has it.
    SetGatherFactorCollec(1)
    return true
  end,
  -- Fernia waves, then walks to the green; then, the bush and the green in view, the hand takes her to the bush.
  function(frame)
    if Scenario.Villager("Fernia").intentions > 0 or Played(frame) < 240 then return false end
    ViewPoint(400, 600)
    hand = Scenario.Hand("Fernia", function()
      local x, y = Scenario.ScreenPoint(BUSH)
      return x, y - 40
    end)
    return true
  end,
  function()
    if not hand.Frame() then
      assert(hand.tries <= 10, "Fernia could not be taken in hand")
      return false
    end
    local t = Scenario.Villager("Fernia")
    tPutDown, sJob = { t.x, t.y }, t.job
    return true
  end,
  -- At her first frame of picking, the bush a little above its middle picture's key, so that her picking takes it
  -- below: half of what she takes less what grows back meanwhile.
  function(frame)
    local t = Scenario.Villager("Fernia")
    if t.doing ~= "GATHER" then
      assert(Played(frame) < 3000, ("she never began picking (put down at %g, %g, job '%s')"):format(
        tPutDown[1], tPutDown[2], sJob))
      return false
    end
    tPickedFrom = { t.x, t.y }
    fPeriodRate, fCollectTime = t.work_rate, t.timer_length
    fFactor = GetGatherFactor() * GetGatherFactorEvent()
    Scenario.SetStock(BUSH, 0.67 * 40 + 0.5 * fCollectTime * (fPeriodRate - 40 / 45))
    tLast = { left = t.timer_left, gathered = t.gathered, bush = Scenario.Source(BUSH).stock }
    fStartKey = Scenario.Source(BUSH).key
    return true
  end,
  function()
    local t, tBush = Scenario.Villager("Fernia"), Scenario.Source(BUSH)
    if t.doing == "GATHER" then
      -- A game frame has passed (the last one, cut short by the timer's end, is left out).
      if t.timer_left ~= tLast.left and t.timer_left > 0 then
        table.insert(tSteps, { taken = t.gathered - tLast.gathered, change = tBush.stock - tLast.bush,
                               ms = (tLast.left - t.timer_left) * 1000, rate = t.work_rate,
                               percent = tBush.percent, key = tBush.key })
      end
      tLast = { left = t.timer_left, gathered = t.gathered, bush = tBush.stock }
      return false
    end
    fCarried, fRegrowFrom, iRegrowStart = t.food, tBush.stock, Scenario.Clock()
    return true
  end,
  function(frame)
    local tGranary = Scenario.Source(GRANARY)
    if Scenario.Villager("Fernia").food > 0 then
      -- Nobody works at the bush now: every place she took there is free again.
      iBushPlacesInUse = Scenario.Source(BUSH).places_in_use
      -- The frame before she puts it down.
      fGranaryBefore, fReserveBefore, fGatheredBefore = tGranary.stock, GetFoodReserveValue(), Scenario.FoodGathered()
      assert(Played(frame) < 12000, "she never put the food in")
      return false
    end
    fGranaryAfter, fReserveAfter, fGatheredAfter = tGranary.stock, GetFoodReserveValue(), Scenario.FoodGathered()
    for _, sUser in ipairs(tGranary.users) do bOthersAtTheGranary = bOthersAtTheGranary or sUser ~= "Fernia" end
    bStillCarrying = Scenario.Villager("Fernia").food ~= 0
    fRegrowTo, iRegrowEnd = Scenario.Source(BUSH).stock, Scenario.Clock()
    return true
  end,
  -- The bush grows back; then the reserve at the start quantity exactly.
  function(frame)
    local tBush = Scenario.Source(BUSH)
    if tBush.key < fStartKey then
      assert(Played(frame) < 19000, "the bush never grew back")
      return false
    end
    fRegrownKey = tBush.key
    Scenario.SetStock(GRANARY, G_start_food_quantity)
    for sName, t in EachVillager() do tWasSent[sName] = t.sent_gathering end
    iStageFrame = frame
    return true
  end,
  function(frame)
    for sName, t in EachVillager() do
      if t.sent_gathering and not tWasSent[sName] then table.insert(tSentAtStart, sName) end
      tWasSent[sName] = t.sent_gathering
    end
    if frame < iStageFrame + 30 then return false end
    -- Just below it, the share of the villagers the level asks for gathers: Fernia is one of them already.
    Scenario.SetStock(GRANARY, G_start_food_quantity - 0.5)
    local iMinds = 0
    iGathering = 0
    for sName, t in EachVillager() do
      if t.job then
        iMinds = iMinds + 1
        if t.gathering then
          iGathering = iGathering + 1
        elseif t.job == "" and t.job_to_load == "" and t.can_think then
          tIdle[sName] = true  -- those asked first
        end
      end
    end
    iRequired = math.max(1, math.floor(iMinds * G_percentage_recolting))
    iStageFrame = frame
    return true
  end,
  -- The game's frames come at their own pace: the warning may not have run yet.
  function(frame)
    local sPicture = type(emote_action_collecte) == "table" and emote_action_collecte[1] or ""
    tSent, tSentNotIdle, tSentNotShowing = {}, {}, {}
    for sName, t in EachVillager() do
      if t.sent_gathering then
        table.insert(tSent, sName)
        if not tIdle[sName] then table.insert(tSentNotIdle, sName) end
        if sPicture == "" or t.emoticon ~= sPicture then table.insert(tSentNotShowing, sName) end
      end
    end
    return #tSent > 0 or frame >= iStageFrame + 30
  end,
  function()
    -- Dropped on the bush, she is set down on one of its drop positions with the village's gathering job, and
    -- picks from one of its places.
    assert(IsOneOf(tPutDown, BUSH_DROPS), ("put down at %g, %g"):format(tPutDown[1], tPutDown[2]))
    assert(sJob == "QE_gather_food", "her job is " .. sJob)
    assert(IsOneOf(tPickedFrom, BUSH_PLACES), ("picking at %g, %g"):format(tPickedFrom[1], tPickedFrom[2]))

    -- Each frame the bush gives her its work step (the frame's time, her rate, the gathering factors) and grows
    -- back its regrowth meanwhile; its picture is the one of the highest key its stock reaches.
    assert(#tSteps >= 10, #tSteps .. " frames of picking")
    local fTaken = 0
    for i, step in ipairs(tSteps) do
      Near(step.taken, step.ms * 0.001 * step.rate * fFactor, 1e-4, "frame " .. i .. " of picking took")
      Near(step.change, -step.taken + step.ms * GROWTH, 1e-4, "frame " .. i .. " of picking changed the bush")
      -- The picture is chosen before the frame's regrowth.
      local fPercent = step.percent - step.ms * GROWTH / 40 * 100
      local fKey = fPercent >= 67 and 67 or fPercent >= 34 and 34 or 0
      assert(step.key == fKey, ("at %g%% the bush shows the picture of %g"):format(step.percent, step.key))
      fTaken = fTaken + step.taken
    end
    assert(fStartKey == 67 and tSteps[#tSteps].key == 34, "the bush went from its full picture to its middle one")
    -- She carries the whole period's picking (the frame that ended it included).
    assert(fCarried > fTaken, "she carries less than she picked")
    Near(fCarried, fCollectTime * fPeriodRate * fFactor, 0.1 * fPeriodRate * fFactor, "she carries a period's worth")

    -- Put in: the granary, the reserve and the food gathered rise by what she carried, and she carries nothing.
    assert(not bOthersAtTheGranary, "someone else was at the granary")
    assert(not bStillCarrying, "she still carries food")
    Near(fGranaryAfter - fGranaryBefore, fCarried, 1e-4, "the granary rose")
    Near(fReserveAfter - fReserveBefore, fCarried, 1e-4, "the reserve rose")
    Near(fGatheredAfter - fGatheredBefore, fCarried, 1e-4, "the food gathered rose")

    -- Left alone, the bush grows back at its pace and takes back its first picture.
    assert(iBushPlacesInUse == 0, "places of the bush are still in use: " .. tostring(iBushPlacesInUse))
    Near(fRegrowTo - fRegrowFrom, (iRegrowEnd - iRegrowStart) * GROWTH, 2 * 48 * GROWTH, "the bush regrew")
    assert(fRegrownKey == 67, "grown back, the bush shows the picture of " .. fRegrownKey)

    -- The idle-food warning: nobody at the start quantity; below it, the idle villagers the share asks for, each
    -- showing the gathering emoticon.
    assert(#tSentAtStart == 0, "sent gathering at the start quantity: " .. table.concat(tSentAtStart, ", "))
    assert(iGathering >= 1, "nobody gathers")
    assert(#tSent == math.max(0, iRequired - iGathering),
           ("%d sent gathering (%s) for %d asked and %d gathering"):format(#tSent, table.concat(tSent, ", "),
                                                                            iRequired, iGathering))
    assert(#tSentNotIdle == 0, "sent gathering though not idle: " .. table.concat(tSentNotIdle, ", "))
    assert(#tSentNotShowing == 0, "sent gathering without showing it: " .. table.concat(tSentNotShowing, ", "))
    return true
  end,
}
