-- A village left with its save and continued a day later. Run 1: a new game where Pip sweeps the leaf piles (one
-- pile left: the sweep lasts past the save), Burdock gathers food and the reserve is under the stop quantity;
-- "Escape", then back to the menu, which saves. Run 2, a day later by the calendar: "Continue" plays the day: the
-- sweep is done and waits to be celebrated, Pip stands at a drop place of the piles, the reserve holds the stop
-- quantity, and the results the away report reads agree. Run 3: a hostile save put in place of the village's:
-- "Continue" stops the loading with the error, the error box leads back to the menu, "Continue" is still offered and
-- the file is untouched. Run 4: the same with a save that never calls GameInfos.
Scenario.max_frames = 6000
local SAVED_AT = 1797249600 -- a fixed moment, so that every run dates the same
local DAY = 86400

local function Near(x, y, tx, ty) return math.abs(x - tx) < 0.5 and math.abs(y - ty) < 0.5 end

if Scenario.run == 1 then
  Scenario.Steps{
    function()
      Scenario.Seed(20261215)
      Scenario.SetCalendar(SAVED_AT)
      return true
    end,
    Scenario.NewGame(),
    function()
      assert(ForceQuestElement("QE02_sweep", "Pip") == 0)
      assert(ForceQuestElement("QE_gather_food", "Burdock") == 0)
      Scenario.SetStock("LD_leaf_piles", 1)
      GainFood(3 - GetFoodReserveValue())
      assert(GetFoodReserveValue() < G_stop_food_quantity)
      return Scenario.Key("escape") ~= false
    end,
    function() return Scenario.IsShown("quitgame") end,
    function() return Scenario.Click("menu") end,
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.ReadSave() ~= nil end,
    function()
      local sSave = Scenario.ReadSave()
      assert(sSave:find("save_format = 2,", 1, true), "the village was saved")
      local sSweep = sSave:match('\nname = "QE02_sweep",(\n.-\n)}') or ""
      assert(sSweep:find("\ncompleted = false,") and sSweep:find("\ntobecompleted = false,"),
             "the sweep was still at work when the village was left")
      Scenario.Restart()
      return false
    end,
  }
elseif Scenario.run == 2 then
  Scenario.Steps{
    function()
      Scenario.Seed(20261216)
      Scenario.SetCalendar(SAVED_AT)
      Scenario.ShiftCalendar(DAY)
      return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("play")
    end,
    function() return Scenario.Click("play") end,
    function()
      assert(not Scenario.GameWindowError(), "the continued game stopped on an error")
      return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0
    end,
    function()
      local away = Scenario.Away()
      assert(away.time_away == DAY, "a day away, not " .. away.time_away)
      local sweep = Scenario.QuestElement("QE02_sweep")
      assert(sweep.time_to_time_completed and sweep.fx_count == 10, "the sweep was done while the game was closed")
      local pip = Scenario.Villager("Pip")
      assert(Near(pip.x, pip.y, 260, 665) or Near(pip.x, pip.y, 340, 665),
             ("Pip stands at a drop place of the piles, not at %g, %g"):format(pip.x, pip.y))
      assert(GetFoodReserveValue() >= G_stop_food_quantity, "the reserve was kept up: " .. GetFoodReserveValue())
      assert(away.food > 0, "food was brought in")
      assert(away.sad + away.happy + away.very_happy == 0, "the same villagers are counted before and after")
      for i = 2, #away.tasks do assert(away.tasks[i] ~= away.tasks[i - 1], "each job once") end
      Scenario.Restart()
      return false
    end,
  }
else
  -- Run 3 a hostile save, run 4 one that never calls GameInfos (it would start the level's defaults as the saved
  -- game): each is refused the same way.
  local kRefused = {
    [3] = { save = "DebugOut( 'a save' )\nos.execute( 'touch hacked' )\n", error = "a save may not use os" },
    [4] = { save = "DebugOut( 'a save of nothing' )\n", error = "it never calls GameInfos" },
  }
  local refused = assert(kRefused[Scenario.run], "four runs")
  local hostile = refused.save
  Scenario.ExpectError(refused.error)
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("play") end,
    function()
      Scenario.WriteSave(hostile)
      return Scenario.Click("play")
    end,
    function() return Scenario.GameWindowError() end,
    function()
      assert(Scenario.LoadingStep() == 2, "the loading stopped at the save")
      return Scenario.IsShown("errorbox")
    end,
    function() return Scenario.Click("OK") end,
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function()
      assert(Scenario.GameState() == nil, "no game plays")
      assert(Scenario.IsShown("play"), "Continue is still offered")
      assert(Scenario.ReadSave() == hostile, "the save is as it was")
      if Scenario.run == 3 then
        Scenario.Restart()
        return false
      end
      return true
    end,
  }
end
