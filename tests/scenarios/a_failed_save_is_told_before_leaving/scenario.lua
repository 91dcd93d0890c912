-- A village that cannot be saved is never left in silence: "back to the menu" (from Escape's question or from the
-- game's own), and "leave the game", each keep the player in the game and say so, the error box telling why; the
-- player plays on, or leaves all the same, losing what was not saved. Once an error has been reported the game
-- writes no save on its way out (the village may be half changed): that too is told.
Scenario.max_frames = 4000
local function Showing(layout)
  return function() return Scenario.TopLayout() == "scripts/" .. layout .. ".lua" end
end
local function Click(name)
  return function() return Scenario.Click(name) end
end
local function Escape()
  Scenario.Key("escape")
  return true
end
-- The error box of the failed save, then the question under it.
local function ToldWhy()
  return {
    Showing("errorbox"),
    function()
      assert(Scenario.IsShown("savefailed"), "the player is asked what to do under the error box")
      assert(Scenario.GameState() ~= nil, "the game is still there")
      return Scenario.Click("OK")
    end,
    Showing("savefailed"),
  }
end
-- After an error no save is tried: the question alone.
local function Told()
  return {
    Showing("savefailed"),
    function()
      assert(not Scenario.IsShown("errorbox"), "nothing new went wrong")
      assert(Scenario.GameState() ~= nil, "the game is still there")
      return true
    end,
  }
end
local quitAsked = false
local tSteps = {
  Showing("mainmenu"),
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(10),
  function()
    -- The level's saved globals gone: the save cannot be written (and says so, each time it is tried).
    Scenario.ExpectError("pTable != NULL")
    tab_saved_variables = nil
    return true
  end,
  -- Escape, "back to the menu": told; "keep playing" plays on.
  Escape, Showing("quitgame"), Click("menu"),
}
local function Add(t)
  for _, f in ipairs(t) do table.insert(tSteps, f) end
end
Add(ToldWhy())
Add{
  Click("stay"),
  Scenario.Wait(3),
  function()
    assert(Scenario.TopLayout() == "scripts/game.lua", "back in the game, not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.GameState() == "PLAYING", "the game plays on, not " .. tostring(Scenario.GameState()))
    assert(not IsCurrentSaveFileExist(), "nothing was written")
    return true
  end,
  -- "Leave the game": told as well; the program is not asked to end while the player chooses.
  function()
    QuitGame = function() quitAsked = true end
    return true
  end,
  Escape, Showing("quitgame"), Click("quit"),
}
Add(Told())
Add{
  function()
    assert(not quitAsked, "the program was not asked to end before the player chose")
    return Scenario.Click("leave")
  end,
  function() return quitAsked end,
  -- The game's own question: "main menu", told; "leave anyway" goes to the menu.
  function()
    SendMessage("continueverify")
    return true
  end,
  Showing("continueverify"), Click("main_menu"),
}
Add(Told())
Add{
  Click("leave"),
  Showing("mainmenu"),
  function()
    assert(not IsCurrentSaveFileExist(), "nothing was written")
    return true
  end,
}
Scenario.Steps(tSteps)
