-- The sample village's dog and firefly under the player's pointer, after "New game": the pointer coming to rest on
-- the dog caresses it (the hand cursor, its caress played), and resting there it strokes the dog no more once the
-- caress is over; a click on the firefly opens nothing while the bridge is broken, and once the bridge is mended
-- it opens the firefly's quest element, once.
local CARESSED = 2 ^ 25
local iFireflyClicks = 0
local bCaressEnded, iFramesAfter = false, 0
local tView
local iClearFrames = 0
local tPressed

-- The pointer brought to rest at the point: the game hovers the point of the move before, so it moves twice.
local function RestAt(x, y)
  Scenario.Mouse("move", x, y)
  Scenario.Mouse("move", x, y)
end

-- The screen point dy above the named object's feet.
local function Above(sName, dy)
  local x, y = Scenario.ScreenPoint(sName)
  assert(x, sName .. " is in the village")
  return x, y - dy
end

-- Whether nothing is drawn in front of the dog near it.
local function DogIsClear()
  local tDrawn = Scenario.DrawOrder()
  local iDog
  for i, t in ipairs(tDrawn) do
    if t.name == "Labrador" then iDog = i end
  end
  if not iDog then return false end
  for i = iDog + 1, #tDrawn do
    local t = tDrawn[i]
    if math.abs(t.x - tDrawn[iDog].x) < 120 and math.abs(t.y - tDrawn[iDog].y) < 120 then return false end
  end
  return true
end

-- A click on the firefly, in two steps: the press; then, once it has reached the game, the check that it picked
-- the firefly, and the release.
local function PressFirefly()
  local x, y = Above("Luciole", 16)
  RestAt(x, y)
  Scenario.Mouse("down", x, y)
  tPressed = { x, y }
  return true
end
local function ReleaseFirefly()
  assert(Scenario.Pointer() == "Luciole", "the press picked the firefly, not " .. Scenario.Pointer())
  Scenario.Mouse("up", tPressed[1], tPressed[2])
  return true
end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(30),

  -- The dog, once nothing stands in front of it (a villager there would take the pointer first): the view is kept
  -- on it, and the pointer brought onto it after two clear frames.
  function()
    assert(ViewObject("Labrador", true))
    if not DogIsClear() then
      iClearFrames = 0
      return false
    end
    iClearFrames = iClearFrames + 1
    if iClearFrames < 2 then return false end
    RestAt(Above("Labrador", 30))
    return true
  end,
  Scenario.Wait(2),
  function()
    local _, _, iAnim = Scenario.Object("Labrador")
    local _, _, sCursor = Scenario.Pointer()
    assert(iAnim == CARESSED, "the dog under the pointer is caressed: " .. tostring(iAnim))
    assert(sCursor == "hand", "caressing shows the hand, not " .. sCursor)
    return true
  end,
  -- The pointer stays: once the caress is over, the dog is not caressed again.
  function()
    local _, _, iAnim = Scenario.Object("Labrador")
    if bCaressEnded then
      assert(iAnim ~= CARESSED, "a resting pointer caressed the dog again")
      iFramesAfter = iFramesAfter + 1
      return iFramesAfter >= 180
    end
    if iAnim ~= CARESSED then bCaressEnded = true end
    return false
  end,

  -- The firefly, before the bridge is mended.
  function()
    local fClicked = Q06_FireflyClicked
    Q06_FireflyClicked = function(...)
      iFireflyClicks = iFireflyClicks + 1
      return fClicked(...)
    end
    assert(ViewObject("Luciole", true))
    return true
  end,
  -- The game draws what the new view shows a few frames later.
  Scenario.Wait(8),
  PressFirefly,
  Scenario.Wait(8),
  ReleaseFirefly,
  Scenario.Wait(8),
  function()
    assert(iFireflyClicks == 0, "the firefly's quest waits for the bridge")
    -- The information panel comes with a later window; the quest's end shows its text there.
    DisplayInformation = DisplayInformation or function() end
    assert(CompleteQuest("Q03_mend_bridge", true) == 0)
    return true
  end,
  -- The mended bridge takes the view there: once it rests, back to the firefly.
  function()
    local vx, vy = Scenario.ViewPoint()
    local bResting = tView and tView[1] == vx and tView[2] == vy
    tView = { vx, vy }
    return bResting
  end,
  function()
    assert(ViewObject("Luciole", true))
    return true
  end,
  -- The game draws what the new view shows a few frames later.
  Scenario.Wait(8),
  PressFirefly,
  Scenario.Wait(8),
  ReleaseFirefly,
  Scenario.Wait(8),
  function()
    assert(iFireflyClicks == 1, "the first click on the firefly opens its quest element")
    return true
  end,
  PressFirefly,
  Scenario.Wait(8),
  ReleaseFirefly,
  Scenario.Wait(8),
  function()
    assert(iFireflyClicks == 1, "an element opens once")
    assert(not Scenario.GameWindowError(), "an error stopped the game")
    return true
  end,
}
