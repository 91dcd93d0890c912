-- The sample village's animated decor, through the real program: after "New game" the pennants and the mill's
-- wheel are built, in the world and playing (the east pennant facing right: its animation number 64, mirrored; the
-- wheel hidden until its quest), each turning its frames over; they take their animations by number, a number the
-- wheel has no animation for is refused without stopping the game, and the wheel shown by a script (as its quest
-- will) turns on while the game plays.
-- Each piece of decor: its name, whether it is shown, the animation it plays, whether it is mirrored.
local DECOR = {
  { "AO_pennant_west", true, 0, false },
  { "AO_pennant_east", true, 64, true },
  { "AO_mill_wheel", false, 0, false },
}
local tFirstFrame, iSeenAt = {}, nil

Scenario.Steps{
  Scenario.NewGame(),
  Scenario.Wait(2),
  function(frame)
    for _, t in ipairs(DECOR) do
      local sName, bShown, iAnim, bMirrored = unpack(t)
      local tPicture = Scenario.Picture(sName)
      assert(tPicture and not IsFreeObjectName(sName), sName .. " was not built")
      local _, _, iPlays = Scenario.Object(sName)
      assert(tPicture.visible == bShown, sName .. (bShown and " is hidden" or " is shown"))
      assert(tPicture.in_world, sName .. " is not in the world")
      assert(iPlays == iAnim, ("%s plays %s, not %d"):format(sName, tostring(iPlays), iAnim))
      assert(tPicture.mirrored == bMirrored, sName .. (bMirrored and " is not mirrored" or " is mirrored"))
      assert(tPicture.playing, sName .. " does not play")
      tFirstFrame[sName] = tPicture.frame
    end
    iSeenAt = frame
    return true
  end,
  -- Ten frames later each has moved on.
  function(frame)
    if frame < iSeenAt + 10 then return false end
    for _, t in ipairs(DECOR) do
      assert(Scenario.Picture(t[1]).frame ~= tFirstFrame[t[1]], t[1] .. " stands still at its first frame")
    end
    assert(not Scenario.GameWindowError())
    return true
  end,
  function()
    assert(SetAnim("AO_pennant_west", 0) == 0)
    assert(SetAnim("AO_pennant_east", 64) == 0)
    Scenario.ExpectError("itSearchAnim != m_mAnimMap.end()")
    assert(SetAnim("AO_mill_wheel", 1) == 1, "the wheel has one animation")
    SetVisible("AO_mill_wheel", true)
    return true
  end,
  Scenario.Wait(60),
  function()
    assert(Scenario.GameState() == "PLAYING" and not Scenario.GameWindowError())
    return true
  end,
}
