-- The creatures of the sample village after "New game": the dog roams; the queen bee, sent by MoveQueenBee, flies
-- straight to her point over whatever lies below; the worker bee tours its three flowers once, in turn, and stays
-- on the last; the muse, the sage and the hermit faery talk when StartTalking asks them; the firefly, given a
-- villager by FireflyFollow, trails him.
local TALK = 2 ^ 41
local TALK_FACE_LEFT, TALK_FACE_RIGHT = TALK + 8 + 32, TALK + 8 + 64
local tDogStart, tQueenStart
local QUEEN_TO = { 1100, 1150 }
-- The worker bee's three flowers, in the order of its flights.
local WORKER_FLOWERS = { { 880, 1300 }, { 1010, 1380 }, { 840, 1420 } }
local tWorkerLandings = {}
local iWorkerWait = 0
local bDogMoved, bQueenArrived, bFireflyCame = false, false, false
local fFireflyStartGap

local function Distance(ax, ay, bx, by) return math.sqrt((ax - bx) ^ 2 + (ay - by) ^ 2) end

-- Notes each flower the worker bee lands on, once per landing.
local function WatchWorker()
  local wx, wy = Scenario.Object("Bee_01")
  for i, tFlower in ipairs(WORKER_FLOWERS) do
    if wx == tFlower[1] and wy == tFlower[2] and tWorkerLandings[#tWorkerLandings] ~= i then
      table.insert(tWorkerLandings, i)
    end
  end
  return #tWorkerLandings >= #WORKER_FLOWERS
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(1),
  function()
    for _, sName in ipairs({ "Labrador", "Sage", "Muse", "Bee_00", "Bee_01", "Luciole", "HermitFaery" }) do
      assert(Scenario.Object(sName), sName .. " is in the village")
    end
    tDogStart = { Scenario.Object("Labrador") }
    tQueenStart = { Scenario.Object("Bee_00") }
    assert(MoveQueenBee(QUEEN_TO[1], QUEEN_TO[2]) == 0)
    StartTalking("Muse", 3)
    StartTalking("Sage", 3)
    StartTalking("HermitFaery", 3)
    assert(FireflyFollow("Pip") == 0)
    assert(GetFireflyFollow() == "Pip")
    local fx, fy = Scenario.Object("Luciole")
    local px, py = Scenario.Object("Pip")
    fFireflyStartGap = Distance(fx, fy, px, py)
    assert(fFireflyStartGap > 200, "the firefly starts away from Pip: " .. fFireflyStartGap)
    return true
  end,
  function()
    local _, _, iMuse = Scenario.Object("Muse")
    local _, _, iSage = Scenario.Object("Sage")
    local _, _, iHermit = Scenario.Object("HermitFaery")
    assert(iMuse == TALK_FACE_RIGHT, "the muse talks, facing right: " .. tostring(iMuse))
    assert(iSage == TALK_FACE_LEFT, "the sage talks: " .. tostring(iSage))
    assert(iHermit == TALK_FACE_LEFT, "the hermit faery talks: " .. tostring(iHermit))
    return true
  end,
  function()
    assert(not Scenario.GameWindowError(), "an error stopped the game")
    local dx, dy = Scenario.Object("Labrador")
    if Distance(dx, dy, tDogStart[1], tDogStart[2]) > 20 then bDogMoved = true end

    -- Every point of the queen's way lies on the straight line to her point.
    local qx, qy = Scenario.Object("Bee_00")
    local lx, ly = QUEEN_TO[1] - tQueenStart[1], QUEEN_TO[2] - tQueenStart[2]
    local vx, vy = qx - tQueenStart[1], qy - tQueenStart[2]
    assert(math.abs(vx * ly - vy * lx) / math.sqrt(lx * lx + ly * ly) < 1,
           ("the queen left her line at %g, %g"):format(qx, qy))
    if qx == QUEEN_TO[1] and qy == QUEEN_TO[2] then bQueenArrived = true end

    local bWorkerToured = WatchWorker()

    local fx, fy = Scenario.Object("Luciole")
    local px, py = Scenario.Object("Pip")
    if Distance(fx, fy, px, py) < 100 then bFireflyCame = true end
    return bDogMoved and bQueenArrived and bWorkerToured and bFireflyCame
  end,
  -- Five seconds more, time enough for another tour: the worker bee stays on its last flower, and the firefly keeps
  -- close behind Pip.
  function()
    WatchWorker()
    local fx, fy = Scenario.Object("Luciole")
    local px, py = Scenario.Object("Pip")
    assert(Distance(fx, fy, px, py) < 150, ("the firefly lost Pip: %g away"):format(Distance(fx, fy, px, py)))
    local wx, wy = Scenario.Object("Bee_01")
    assert(wx == WORKER_FLOWERS[3][1] and wy == WORKER_FLOWERS[3][2], "the worker bee stays on its last flower")
    iWorkerWait = iWorkerWait + 1
    return iWorkerWait >= 300
  end,
  function()
    assert(table.concat(tWorkerLandings, ",") == "1,2,3",
           "the worker bee lands on its flowers once each, in turn: " .. table.concat(tWorkerLandings, ","))
    return true
  end,
  function()
    local _, _, iMuse = Scenario.Object("Muse")
    assert(iMuse ~= TALK_FACE_RIGHT, "the muse's talk is over")
    return true
  end,
}
