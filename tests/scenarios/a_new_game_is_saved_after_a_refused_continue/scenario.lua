-- An error of an earlier game never keeps a later one from being saved: a village left with its save, the save cut
-- short (as a full disk leaves it), "Continue" refused with the error, the player's "OK" back to the menu; then "New
-- game", played a little and left by "back to the menu": the new village is saved on the way out, no question of a
-- failed save comes, and the file on disk is the new game's, whole.
Scenario.max_frames = 4000
local kClosingLine = "--############# end of the save #############--"
local sCut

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
-- Back to the menu from Escape's question: the save on the way out writes, and no failed save is told.
local function LeaveSaving()
  return {
    Escape, Showing("quitgame"), Click("menu"),
    function()
      assert(not Scenario.IsShown("savefailed"), "the save on the way out was refused")
      return Scenario.TopLayout() == "scripts/mainmenu.lua"
    end,
  }
end

local tSteps = {
  Showing("mainmenu"),
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(30),
}
local function Add(t)
  for _, f in ipairs(t) do table.insert(tSteps, f) end
end
Add(LeaveSaving())
Add{
  -- The save cut short where its quests begin: it has no closing line.
  function()
    local sSave = assert(Scenario.ReadSave(), "the first village was saved")
    sCut = sSave:sub(1, assert(sSave:find("\nQuest\n{", 1, true), "the save holds quests") - 1)
    Scenario.WriteSave(sCut)
    Scenario.ExpectError("it has no closing line")
    return Scenario.Click("play")
  end,
  function() return Scenario.GameWindowError() end,
  function() return Scenario.IsShown("errorbox") end,
  Click("OK"),
  function()
    if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
    assert(Scenario.GameState() == nil, "no game plays")
    assert(Scenario.ReadSave() == sCut, "the refused save is as it was")
    return true
  end,
  -- A new game, played a little.
  Scenario.NewGame(),
  Scenario.Wait(200),
  function()
    assert(not Scenario.GameWindowError(), "the new game stopped on an error")
    assert(Scenario.GameState() == "PLAYING", "the new game plays, not " .. tostring(Scenario.GameState()))
    return true
  end,
}
Add(LeaveSaving())
Add{
  function()
    local sSave = assert(Scenario.ReadSave(), "a save is on disk")
    assert(sSave ~= sCut, "the file on disk is still the refused one")
    assert(sSave:find("\n" .. kClosingLine .. "\n", 1, true), "the new save is whole")
    assert(sSave:find("\nQuest\n{", 1, true), "the new save holds the village's quests")
    return true
  end,
}
Scenario.Steps(tSteps)
