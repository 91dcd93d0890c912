-- Fernia, the tutorial's villager, as "New game" starts her: she waves (a successful wait, 1024) for two seconds,
-- then walks the village's paths to the Hearth Green, arriving exactly on its point, her pet trailing her; then she
-- waits again.
local WAIT_SUCCESS = 1024
local tStart, iFrames, bWalked, fMaxPetGap = nil, 0, false, 0

local function Distance(ax, ay, bx, by) return math.sqrt((ax - bx) ^ 2 + (ay - by) ^ 2) end

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(1),
  function()
    local x, y, iAnim = Scenario.Object("Fernia")
    assert(x, "Fernia is in the village")
    assert(iAnim == WAIT_SUCCESS, "Fernia waves first, playing " .. tostring(iAnim))
    tStart = { x, y }
    return true
  end,
  function()
    -- Until she arrives: she leaves her place once the wave is over, and her pet keeps near her.
    iFrames = iFrames + 1
    local x, y, iAnim = Scenario.Object("Fernia")
    local px, py = Scenario.Object("Animal of Fernia")
    assert(px, "Fernia's pet is in the village")
    if x ~= tStart[1] or y ~= tStart[2] then bWalked = true end
    if bWalked then fMaxPetGap = math.max(fMaxPetGap, Distance(x, y, px, py)) end
    assert(not Scenario.GameWindowError())
    return x == 170 and y == 820
  end,
  Scenario.Wait(60),
  function()
    local x, y, iAnim = Scenario.Object("Fernia")
    assert(x == 170 and y == 820, ("Fernia stays on the green, at %g, %g"):format(x, y))
    assert(iAnim ~= WAIT_SUCCESS, "the wave is over")
    local px, py = Scenario.Object("Animal of Fernia")
    assert(Distance(x, y, px, py) < 120, ("her pet came after her (%.0f away)"):format(Distance(x, y, px, py)))
    assert(fMaxPetGap < 250, ("her pet never fell far behind (%.0f at most)"):format(fMaxPetGap))
    assert(iFrames > 50, "she waved before she walked")
    return true
  end,
}
