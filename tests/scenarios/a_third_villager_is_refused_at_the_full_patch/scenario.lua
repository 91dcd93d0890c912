-- The strawberry patch takes two workers. The player drops three villagers on it, one after the other: the first
-- two take the job; the third is refused where everyone sees it: she plays the refusal (an impossible action and
-- its animation) and shows the "too many" emoticon, and the refusal carries the text of why.
Scenario.max_frames = 6000
local PATCH = "LD_strawberry_patch"
local IMPOSSIBLE_ACTION = 0x200
local tDropped, hand = {}, nil
local tSeen = {}
-- A point of the patch away from those already dropped on it: let go over one of them, she would meet her instead.
local function FreePointOfThePatch()
  local x, y = Scenario.ScreenPoint(PATCH)
  local bestX, bestY, fBest = x, y - 10, -1
  for dx = -40, 40, 10 do
    for dy = -30, 0, 10 do
      local fNearest = math.huge
      for _, sName in ipairs(tSeen) do
        local vx, vy = Scenario.ScreenPoint(sName)
        fNearest = math.min(fNearest, (vx - x - dx) ^ 2 + (vy - 20 - y - dy) ^ 2)
      end
      if fNearest > fBest then bestX, bestY, fBest = x + dx, y + dy, fNearest end
    end
  end
  return bestX, bestY
end

local function NextVillager()
  for _, sName in ipairs(Scenario.Villagers()) do
    local t = Scenario.Villager(sName)
    if t.job == "" and not tDropped[sName] and t.can_think then return sName end
  end
end

-- The hand carries a free villager to the patch, the view following her there.
local function CarryOne()
  local sName = NextVillager()
  assert(sName, "no free villager to carry")
  local t = Scenario.Villager(sName)
  ViewPoint(t.x, t.y)
  hand = Scenario.Hand(sName, function()
    ViewPoint(Scenario.Object(PATCH))
    return FreePointOfThePatch()
  end)
  hand.anyone = true
end

local function Dropped()
  if not hand.Frame() then
    assert(hand.tries <= 10, "nobody could be taken in hand")
    return false
  end
  tDropped[hand.villager] = true
  table.insert(tSeen, hand.villager)
  return true
end

Scenario.Steps{
  function()
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  Scenario.Wait(240),
  function()
    -- The lessons were skipped (Scenario.NewGame): any villager may be dropped anywhere.
    assert(not IsGameInLinearTuto() and GetTutorialDrop() == "")
    for _, sName in ipairs(Scenario.Villagers()) do GainOneCharacterHunger(sName, 100) end
    CarryOne()
    return true
  end,
  Dropped,
  function()
    assert(Scenario.Villager(tSeen[1]).job == "QE01_strawberries", tSeen[1] .. " did not take the patch's job")
    CarryOne()
    return true
  end,
  Dropped,
  Scenario.Wait(10),
  function()
    local t = Scenario.Villager(tSeen[2])
    assert(t.job == "QE01_strawberries", ("%s did not take the patch's job (at %g, %g, doing '%s')"):format(
      tSeen[2], t.x, t.y, t.doing))
    CarryOne()
    return true
  end,
  Dropped,
  -- The frame after the drop, the refusal is on: the action, its animation and the emoticon of the reason.
  Scenario.Wait(1),
  function()
    local sThird = tSeen[3]
    local t = Scenario.Villager(sThird)
    assert(t.job == "", sThird .. " took the full patch's job")
    assert(t.doing == "IMPOSSIBLE_ACTION", sThird .. " is doing '" .. t.doing .. "', not the refusal")
    assert(math.floor(t.anim / IMPOSSIBLE_ACTION) % 2 == 1,
           ("%s plays the animation %x, not the refusal"):format(sThird, t.anim))
    assert(t.emoticon == emoticone_too_many_characters[1],
           sThird .. " shows '" .. tostring(t.emoticon) .. "', not the too many emoticon")
    -- The text of the reason, in the language the game started in.
    assert(t.doing_label == "Enough villagers are already working here." or
           t.doing_label == "Assez de villageois travaillent déjà ici.",
           sThird .. "'s refusal says '" .. t.doing_label .. "'")
    return true
  end,
}
