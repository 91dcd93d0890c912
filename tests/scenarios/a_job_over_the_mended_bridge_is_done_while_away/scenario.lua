-- A job across the river, done while the game was closed. Run 1: a new game whose first six quests are done, so
-- that the bridge is mended and the moon glade open; the pixies Lark and Trill stand on the east bank and are
-- saved as going back to the moon pool (they left it to eat: the save names it as the job each takes up again);
-- "Escape", then back to the menu, which saves. Run 2, two days later by the calendar: "Continue" plays the time
-- away, in which the pool is played down and the job ends: each pixie takes it up again, and the walk to it is
-- begun while the village is still loading, before the level has laid the mended bridge's deck again. The loading
-- goes through; the report counts the job, the job waits to be seen, both pixies stand at the pool, and once the
-- report is closed they walk their last steps over ground that is whole again and stop.
Scenario.max_frames = 6000
local SAVED_AT = 1797249600 -- a fixed moment, so that every run dates the same
local TWO_DAYS = 2 * 86400
local POOL_JOB = "QE07_wake_pool"
local PIXIES = { "Lark", "Trill" }
local RIVER_EAST_EDGE = -760 -- the east bank's strip begins there
local GLADE_EAST_EDGE = -1000 -- the moon glade lies west of it

if Scenario.run == 1 then
  Scenario.Steps{
    function()
      Scenario.SetCalendar(SAVED_AT)
      return true
    end,
    Scenario.NewGame(),
    function()
      for _, sQuest in ipairs{ "Q01_first_harvest", "Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill",
                               "Q05_first_feast", "Q06_whispering_wood" } do
        assert(CompleteQuest(sQuest, true) == 0, sQuest .. " completes")
      end
      return true
    end,
    Scenario.Wait(30),
    function()
      assert(IsQuestCompleted("Q03_mend_bridge"), "the bridge is mended")
      for _, sName in ipairs(PIXIES) do
        local pixie = Scenario.Villager(sName)
        assert(pixie.x > RIVER_EAST_EDGE, ("%s waits on the east bank, not at %g, %g"):format(sName, pixie.x, pixie.y))
        assert(pixie.job == "" and pixie.job_to_load == "", sName .. " has no job yet")
      end
      return Scenario.Key("escape") ~= false
    end,
    function() return Scenario.IsShown("quitgame") end,
    function() return Scenario.Click("menu") end,
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.ReadSave() ~= nil end,
    function()
      local sSave = Scenario.ReadSave()
      for _, sName in ipairs(PIXIES) do
        local iAt = assert(sSave:find('name = "' .. sName .. '"', 1, true), sName .. " is saved")
        local iStandby = assert(sSave:find("\nstandby = ", iAt, true), sName .. "'s mind is saved")
        sSave = sSave:sub(1, iStandby) .. 'quest_to_load = "' .. POOL_JOB .. '",\n' .. sSave:sub(iStandby + 1)
      end
      Scenario.WriteSave(sSave)
      Scenario.Restart()
      return false
    end,
  }
else
  local iFrames = 0
  Scenario.Steps{
    function()
      Scenario.SetCalendar(SAVED_AT)
      Scenario.ShiftCalendar(TWO_DAYS)
      return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("play")
    end,
    function() return Scenario.Click("play") end,
    function()
      assert(not Scenario.GameWindowError(), "the continued game stopped on an error")
      return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0
    end,
    function()
      local away = Scenario.Away()
      assert(away.time_away == TWO_DAYS, "two days away, not " .. away.time_away)
      local bCounted = false
      for _, sTask in ipairs(away.tasks) do bCounted = bCounted or sTask == POOL_JOB end
      assert(bCounted, "the report counts the pool: " .. table.concat(away.tasks, ", "))
      local pool = Scenario.QuestElement(POOL_JOB)
      assert(pool.time_to_time_completed and pool.fx_count == 10, "the pool was woken while the game was closed")
      for _, sName in ipairs(PIXIES) do
        local pixie = Scenario.Villager(sName)
        assert(pixie.job == POOL_JOB, sName .. " took the pool up again: " .. pixie.job)
        assert(pixie.x < GLADE_EAST_EDGE, ("%s stands at the pool, not at %g, %g"):format(sName, pixie.x, pixie.y))
      end
      return true
    end,
    function() return Scenario.TopLayout() == "scripts/awayreport.lua" end,
    function() return Scenario.Click("ok") end,
    function()
      iFrames = iFrames + 1
      local bWalking = false
      for _, sName in ipairs(PIXIES) do bWalking = bWalking or Scenario.Villager(sName).doing == "MOVE" end
      assert(iFrames < 300, "a pixie is still walking at the pool")
      return not bWalking
    end,
    function()
      for _, sName in ipairs(PIXIES) do
        local pixie = Scenario.Villager(sName)
        assert(pixie.job == POOL_JOB and pixie.x < GLADE_EAST_EDGE,
               ("%s stays at the pool: %s at %g, %g"):format(sName, pixie.job, pixie.x, pixie.y))
      end
      assert(not Scenario.Log():find("finds no way", 1, true), "a walk was given up:\n" .. Scenario.Log())
      return true
    end,
    Scenario.Pass,
  }
end
