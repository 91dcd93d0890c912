-- The sample village's new game, started from the menu: the wood's spirit (the first non-player creature the engine
-- names, "PNJ_0") starts in the middle of the Whispering Wood, and for 600 frames of play it drifts about the wood
-- without ever leaving it, the game running without an error.
local startX, startY
local frames, moved = 0, false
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
}
