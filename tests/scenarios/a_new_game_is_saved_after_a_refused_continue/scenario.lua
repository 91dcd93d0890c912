-- An error of an earlier game never keeps a later one from being saved: a village left with its save, the save cut
-- short (as a full disk leaves it), "Continue" refused with the error, the player's "OK" back to the menu; then "New
-- game", played a little and left by "back to the menu": the new village is saved on the way out, no question of a
-- failed save comes, and the file on disk is the new game's, whole.
Scenario.max_frames = 4000
local kClosingLine = "--############# end of the save #############--"
local sCut

Scenario.Steps{
  function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
  Scenario.CreateTribe("Scenario"),
  Scenario.NewGame(),
  Scenario.Wait(30),
  Scenario.LeaveForTheMenu(),
  -- The save cut short where its quests begin: it has no closing line.
  function()
    local sSave = assert(Scenario.ReadSave(), "the first village was saved")
    sCut = sSave:sub(1, assert(sSave:find("\nQuest\n{", 1, true), "the save holds quests") - 1)
    Scenario.WriteSave(sCut)
    return true
  end,
  Scenario.Continue("it has no closing line"),
  -- A new game, played a little, and left.
  Scenario.NewGame(),
  Scenario.Wait(200),
  function()
    assert(not Scenario.GameWindowError(), "the new game stopped on an error")
    assert(Scenario.GameState() == "PLAYING", "the new game plays, not " .. tostring(Scenario.GameState()))
    return true
  end,
  Scenario.Stage("new_game_after_the_refused_save"),
  Scenario.LeaveForTheMenu(),
  Scenario.Stage("menu_after_the_new_game_was_saved"),
  function()
    local sSave = assert(Scenario.ReadSave(), "a save is on disk")
    assert(sSave ~= sCut, "the file on disk is still the refused one")
    assert(sSave:find("\n" .. kClosingLine .. "\n", 1, true), "the new save is whole")
    assert(sSave:find("\nQuest\n{", 1, true), "the new save holds the village's quests")
    return true
  end,
}
