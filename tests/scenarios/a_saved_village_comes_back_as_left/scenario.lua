-- A village left through the game's own question ("back to the menu" saves it) comes back with "Continue" after the
-- program has started again, as it was left: Fernia on the bush's job, the bush half gathered, the nature node
-- bought and its factor, the view, the message on the information panel and the task list's task.
-- The first run writes what it saw into a saved variable of its own, which the save carries to the second run.
-- A third run starts the program again, continues and saves at once, while the message still slides in and Fernia
-- is still on her job: the save is the one written on leaving, byte for byte.
Scenario.max_frames = 8000
local BUSH = "LD_berry_bush"
-- One saved day: the same dates in both runs, and no time away between them.
local kNoon = 1797249600

-- What the player can see of the village now, as one text.
local function Seen()
  local t = Scenario.Villager("Fernia")
  local vx, vy = Scenario.ViewPoint()
  return table.concat({
    "job=" .. t.job, "target=" .. t.job_target,
    ("bush=%.0f"):format(Scenario.Source(BUSH).stock),
    ("gather=%.2f"):format(GetGatherFactor()),
    ("view=%.0f,%.0f"):format(vx, vy),
    "panel=" .. tostring(Scenario.Text("information_dialog")),
    "task=" .. tostring(Scenario.Text("task_text")),
  }, " | ")
end

if Scenario.run == 1 then
  local hand
  local iPlayStart
  Scenario.Steps{
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function()
      Scenario.SetCalendar(kNoon)
      Scenario.Seed(20261215)
      return true
    end,
    Scenario.CreateTribe("Scenario"),
    Scenario.NewGame(),
    function(frame)
      iPlayStart = frame
      return true
    end,
    -- Fernia waves and walks to the green; then the hand takes her to the bush.
    function(frame)
      if Scenario.Villager("Fernia").intentions > 0 or frame - iPlayStart < 240 then return false end
      ViewPoint(400, 600)
      hand = Scenario.Hand("Fernia", function()
        local x, y = Scenario.ScreenPoint(BUSH)
        return x, y - 40
      end)
      return true
    end,
    function()
      if hand.Frame() then return true end
      assert(hand.tries <= 10, "Fernia could not be taken in hand")
      return false
    end,
    function(frame)
      if Scenario.Villager("Fernia").doing == "GATHER" then return true end
      assert(frame - iPlayStart < 4000, "Fernia never began picking")
      return false
    end,
    -- The bush half gathered, a node bought, a message kept in the save and a task.
    function()
      Scenario.SetStock(BUSH, 20)
      GainFeerie(100)
      assert(ReachKnowledgeTreeNode("KN_nature_1", COMPETENCE_NATURE), "the first nature node is bought")
      DisplayInformation("quest_element_end_text", "backgrounds/dialog/vignette_fee", "Q01_first_harvest", 12, "",
                         true)
      PushBackTask("Q01_first_harvest", "saved_task")
      return true
    end,
    Scenario.Wait(60),
    -- Escape asks; the game waits while it does: what is seen then is what the save holds.
    function()
      Scenario.Key("escape")
      return true
    end,
    function() return Scenario.TopLayout() == "scripts/quitgame.lua" end,
    Scenario.Wait(3),
    function()
      scenario_seen = Seen()
      tab_saved_variables.scenario_seen = 2
      assert(Scenario.Text("information_dialog") ~= nil, "the message is on the panel")
      return Scenario.Click("menu")
    end,
    function() return Scenario.TopLayout() == "scripts/mainmenu.lua" end,
    function()
      assert(IsCurrentSaveFileExist(), "leaving saved the village")
      Scenario.Restart()
      return false
    end,
  }
elseif Scenario.run == 2 then
  Scenario.Steps{
    function()
      Scenario.SetCalendar(kNoon)
      return Scenario.TopLayout() == "scripts/mainmenu.lua"
    end,
    function() return Scenario.Click("play") end,
    -- The level names the globals its save restores; the first run's one joins them before the save is read.
    function()
      if type(tab_saved_variables) ~= "table" then return false end
      assert(Scenario.LoadingStep() > 3, "the save was read before the scenario's global was named")
      tab_saved_variables.scenario_seen = 2
      return true
    end,
    function() return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0 end,
    function()
      assert(type(scenario_seen) == "string", "the first run's view came back with the save")
      local sNow = Seen()
      assert(sNow == scenario_seen, "the village as left:\n  " .. scenario_seen .. "\nnow:\n  " .. sNow)
      return true
    end,
    -- Nothing of this run is saved: the program is stopped from outside.
    function()
      Scenario.Restart()
      return false
    end,
  }
else
  local sLeft
  Scenario.Steps{
    function()
      Scenario.SetCalendar(kNoon)
      return Scenario.TopLayout() == "scripts/mainmenu.lua"
    end,
    function()
      sLeft = Scenario.ReadSave()
      assert(sLeft and sLeft:find("\nCurrentInformationWindow = ", 1, true), "the save left by the first run")
      return Scenario.Click("play")
    end,
    function()
      if type(tab_saved_variables) ~= "table" then return false end
      tab_saved_variables.scenario_seen = 2
      return true
    end,
    function() return Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0 end,
    function()
      assert(Save() == 0, "the save right after Continue was refused")
      local sAgain = Scenario.ReadSave()
      if sAgain == sLeft then return true end
      -- The first lines that differ, to say what came back otherwise.
      local tLeft, tAgain = {}, {}
      for sLine in sLeft:gmatch("[^\n]*\n?") do tLeft[#tLeft + 1] = sLine end
      for sLine in sAgain:gmatch("[^\n]*\n?") do tAgain[#tAgain + 1] = sLine end
      local tDiffs = {}
      for i = 1, math.max(#tLeft, #tAgain) do
        if tLeft[i] ~= tAgain[i] and #tDiffs < 20 then
          tDiffs[#tDiffs + 1] = ("line %d: %q became %q"):format(i, tostring(tLeft[i]), tostring(tAgain[i]))
        end
      end
      error("saved again at once, the village is not the one left:\n" .. table.concat(tDiffs, "\n"))
    end,
  }
end
