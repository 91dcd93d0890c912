-- The sample village's new game, started from the menu: the wood's spirit (the first non-player creature the engine
-- names, "PNJ_0") starts in the middle of the Whispering Wood. The player carries Lark, a pixie, from the village to
-- the wood and lets her go over the spirit: she lands beside it, plays music against it, and the spirit, fighting
-- her, is pushed out of her music's reach (130 at her level). Then for 600 frames of play the spirit, which holds its
-- ground while she resists, never leaves the wood, the game running without an error. (The wander itself is the
-- village test's.)
local MUSIC = 2 ^ 32
local startX, startY
local frames, musicFrames = 0, 0
local holdX, holdY
local tHold = {}

local function Distance(sA, sB)
  local ax, ay = Scenario.Object(sA)
  local bx, by = Scenario.Object(sB)
  return math.sqrt((ax - bx) ^ 2 + (ay - by) ^ 2)
end

local function HasBit(iAnim, iBit) return math.floor(iAnim / iBit) % 2 == 1 end

Scenario.Steps{
  function()
    -- Where the spirit wanders, and so whether the wood's walls leave it room to be pushed back, hangs on the draws.
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  function()
    startX, startY = Scenario.Object("PNJ_0")
    assert(startX, "the wood has its spirit")
    -- The middle fifth of the wood, (-2000, 300)-(-840, 900), each way.
    assert(startX >= -1536 and startX <= -1304 and startY >= 540 and startY <= 660,
           "the spirit starts in the middle of the wood: " .. startX .. ", " .. startY)
    return true
  end,
  -- Lark pressed on her body; another villager standing in front of the point is picked instead, so the press is
  -- let go and tried again higher or lower on her.
  function()
    if tHold.iWait and tHold.iWait > 0 then
      tHold.iWait = tHold.iWait - 1
      return false
    end
    if tHold.iWait == 0 then
      if Scenario.Pointer() == "Lark" then return true end
      Scenario.Mouse("up", tHold.x, tHold.y)
    end
    tHold.iTries = (tHold.iTries or 0) + 1
    assert(tHold.iTries <= 40, "Lark could never be picked: " .. tostring(Scenario.Pointer()) .. " was")
    local x, y = Scenario.ScreenPoint("Lark")
    assert(x, "Lark is in view")
    tHold.x, tHold.y = x, y - ({ 20, 45, 10, 60 })[tHold.iTries % 4 + 1]
    Scenario.Mouse("move", tHold.x, tHold.y)
    Scenario.Mouse("move", tHold.x, tHold.y)
    Scenario.Mouse("down", tHold.x, tHold.y)
    tHold.iWait = 2
    return false
  end,
  function()
    Scenario.Mouse("move", tHold.x, tHold.y + 90)
    return true
  end,
  Scenario.Wait(4),
  function()
    local sSelected, bCarried = Scenario.Pointer()
    assert(sSelected == "Lark" and bCarried, "Lark is lifted, not " .. tostring(sSelected))
    -- The view glides to the wood with her.
    local x, y = Scenario.Object("PNJ_0")
    MoveCamera(x, y, 4000, "")
    return true
  end,
  function()
    local vx = Scenario.ViewPoint()
    local x = Scenario.Object("PNJ_0")
    return math.abs(vx - x) < 300
  end,
  Scenario.Wait(4),
  -- Let go over the spirit.
  function()
    -- The middle of the spirit's picture, which rises 150 above its point.
    local x, y = Scenario.ScreenPoint("PNJ_0")
    y = y - 70
    assert(x and x > 0 and x < 1024 and y > 0 and y < 768, "the spirit is in view")
    tHold.sx, tHold.sy = Scenario.Object("PNJ_0")
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end,
  Scenario.Wait(2),
  function()
    local _, bCarried = Scenario.Pointer()
    assert(not bCarried, "Lark is put down")
    -- 85 from where the spirit was when she was let go (the walkable area may move her by its safe distance, 12).
    local x, y = Scenario.Object("Lark")
    local d = math.sqrt((x - tHold.sx) ^ 2 + (y - tHold.sy) ^ 2)
    assert(d > 72 and d < 98, "Lark lands at the drop distance from the spirit, not " .. d)
    return true
  end,
  -- Her landing played, she plays music; the spirit is pushed back.
  function()
    local _, _, iAnim = Scenario.Object("Lark")
    tHold.iFrames = (tHold.iFrames or 0) + 1
    local d = Distance("Lark", "PNJ_0")
    assert(tHold.iFrames < 600, ("after 600 frames Lark plays %s and the spirit is %g from her"):format(tostring(iAnim), d))
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return HasBit(iAnim, MUSIC) and d > 130
  end,
  -- Then for 600 frames it holds its ground against her in the wood: while she plays it stays by the point where
  -- her music put it.
  function()
    local x, y = Scenario.Object("PNJ_0")
    assert(x and x >= -2000 and x < -840 and y >= 300 and y < 900, "the spirit stays in the wood")
    holdX, holdY = holdX or x, holdY or y
    local _, _, iAnim = Scenario.Object("Lark")
    if HasBit(iAnim, MUSIC) then
      local d = math.sqrt((x - holdX) ^ 2 + (y - holdY) ^ 2)
      assert(d < 40, ("frame %d of her music: the spirit is %g from where it held"):format(frames, d))
      musicFrames = musicFrames + 1
    end
    frames = frames + 1
    return frames >= 600
  end,
  function()
    assert(musicFrames > 0, "Lark played no music at the spirit")
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
