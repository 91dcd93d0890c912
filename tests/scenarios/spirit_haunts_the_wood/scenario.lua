-- The sample village's new game, started from the menu: the wood's spirit (the first non-player creature the engine
-- names, "PNJ_0") starts in the middle of the Whispering Wood, and for 600 frames of play it drifts about the wood
-- without ever leaving it, the game running without an error. Then the player carries Lark, a pixie, from the
-- village to the wood and lets her go over the spirit: she lands beside it, plays music against it, and the spirit,
-- fighting her, is pushed out of her music's reach (130 at her level).
local MUSIC = 2 ^ 32
local startX, startY
local frames, moved = 0, false
local tHold = {}

local function Distance(sA, sB)
  local ax, ay = Scenario.Object(sA)
  local bx, by = Scenario.Object(sB)
  return math.sqrt((ax - bx) ^ 2 + (ay - by) ^ 2)
end

local function HasBit(iAnim, iBit) return math.floor(iAnim / iBit) % 2 == 1 end
Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  function() return Scenario.Click("startover") end,
  function()
    assert(not Scenario.GameWindowError(), "the loading stopped on an error")
    return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0
  end,
  function()
    startX, startY = Scenario.Object("PNJ_0")
    assert(startX, "the wood has its spirit")
    -- The middle fifth of the wood, (-2000, 300)-(-840, 900), each way.
    assert(startX >= -1536 and startX <= -1304 and startY >= 540 and startY <= 660,
           "the spirit starts in the middle of the wood: " .. startX .. ", " .. startY)
    return true
  end,
  function()
    local x, y = Scenario.Object("PNJ_0")
    assert(x and x >= -2000 and x < -840 and y >= 300 and y < 900, "the spirit stays in the wood")
    moved = moved or x ~= startX or y ~= startY
    frames = frames + 1
    return frames >= 600
  end,
  function()
    assert(moved, "the spirit wanders")
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,

  -- Lark pressed high on her body (Nettle stands in front of her feet), then carried off.
  function()
    local x, y = Scenario.ScreenPoint("Lark")
    assert(x, "Lark is in view")
    tHold = { x = x, y = y - 45 }
    Scenario.Mouse("move", tHold.x, tHold.y)
    Scenario.Mouse("move", tHold.x, tHold.y)
    Scenario.Mouse("down", tHold.x, tHold.y)
    return true
  end,
  Scenario.Wait(4),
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
    local x, y = Scenario.ScreenPoint("PNJ_0")
    assert(x and x > 0 and x < 1024 and y > 0 and y < 768, "the spirit is in view")
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("up", x, y)
    return true
  end,
  Scenario.Wait(2),
  function()
    local _, bCarried = Scenario.Pointer()
    assert(not bCarried, "Lark is put down")
    local d = Distance("Lark", "PNJ_0")
    -- 85 from the spirit (the walkable area may move her by its safe distance, 12).
    assert(d > 70 and d < 100, "Lark lands at the drop distance from the spirit, not " .. d)
    return true
  end,
  Scenario.Wait(60),
  function()
    local _, _, iAnim = Scenario.Object("Lark")
    assert(HasBit(iAnim, MUSIC), "Lark plays music against the spirit, not " .. tostring(iAnim))
    local d = Distance("Lark", "PNJ_0")
    assert(d > 130, "the spirit is pushed out of her music's reach: " .. d)
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
