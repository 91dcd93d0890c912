-- The quests' percentage of the score window and of the away report counts the level's own main quests: the
-- sample's nine (its quests but the three collections and the village's everyday work, which never ends). Run 1: a
-- new game where three of them are done; back to the menu, which saves; the score window reads 14 % (three done,
-- counted from the third on, of nine from the third on), and its statistics column names its total once, under the
-- column's title. Run 2, a day later: "Continue" opens the away report, which reads the same 14 %, with no "see"
-- button shown.
Scenario.max_frames = 6000
local SAVED_AT = 1797249600
local DAY = 86400

-- 14 percent, as English ("14%") or French ("14 %") writes it.
local function IsFourteenPercent(sText) return sText == "14%" or sText == "14 %" end

if Scenario.run == 1 then
  Scenario.Steps{
    function()
      Scenario.SetCalendar(SAVED_AT)
      return true
    end,
    Scenario.NewGame(),
    function()
      for _, quest in ipairs{ "Q01_first_harvest", "Q03_mend_bridge", "Q04_water_mill" } do
        assert(CompleteQuest(quest, true) == 0, quest)
      end
      return Scenario.Key("escape") ~= false
    end,
    function() return Scenario.IsShown("quitgame") end,
    function() return Scenario.Click("menu") end,
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("highscores") end,
    function()
      local save = assert(Scenario.ReadSave(), "the village was saved")
      assert(save:find("save_format = 2,", 1, true))
      return Scenario.Click("highscores")
    end,
    function() return Scenario.TopLayout() == "scripts/score.lua" end,
    Scenario.Stage("score", 10),
    function()
      assert(IsFourteenPercent(Scenario.Text("quetesprogress")),
             "the score's quests: " .. tostring(Scenario.Text("quetesprogress")))
      local title, total = Scenario.Text("scorestatistiquesheader"), Scenario.Text("scorestatistiquestitle")
      assert(title and total and title ~= total, ("the statistics column reads %q over %q"):format(title, total))
      return true
    end,
    Scenario.Wait(12),
    function()
      Scenario.Restart()
      return false
    end,
  }
else
  Scenario.Steps{
    function()
      Scenario.SetCalendar(SAVED_AT)
      Scenario.ShiftCalendar(DAY)
      return Scenario.TopLayout() == "scripts/mainmenu.lua" and Scenario.IsShown("play")
    end,
    function() return Scenario.Click("play") end,
    function()
      assert(not Scenario.GameWindowError(), "the continued game stopped on an error")
      return Scenario.TopLayout() == "scripts/awayreport.lua"
    end,
    Scenario.Stage("away_report", 30),
    function()
      assert(IsFourteenPercent(Scenario.Text("awayreport_quests_value")),
             "the report's quests: " .. tostring(Scenario.Text("awayreport_quests_value")))
      assert(not Scenario.IsShown("see"), "the report shows no \"see\" button")
      assert(Scenario.IsShown("ok"))
      return true
    end,
    Scenario.Wait(32),
    function()
      Scenario.Pass()
      return true
    end,
  }
end
