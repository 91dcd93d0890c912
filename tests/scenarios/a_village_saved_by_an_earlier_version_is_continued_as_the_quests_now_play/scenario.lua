-- A village saved by an earlier version of the sample, where the mended mill wheel's picture had not given way to
-- the turning wheel (the save kept both: the picture on the bank shown, the turning wheel hidden until the mill's
-- end), where the mended wheel listed no field to sow, and where the bridge's end opened nothing. "Continue" shows
-- the mended wheel once, turning in the river, and tells what to do as the quests do now: the whispering wood in the
-- tome and its objective first on the task list, the field on the mill's page. The village is made by script (the
-- first harvest, the bridge and the mill's first two steps done, the bridge's end and the wheel's as they were),
-- left through Escape's question, and its save written back as such a village's was.

local kMenu = "scripts/mainmenu.lua"

-- The view on a quest element's place, and the element done as its last worker would end it.
local function Done(sElement, sPlace)
  local bAsked = false
  return function()
    if not bAsked then
      ViewPoint(Scenario.Object(sPlace))
      bAsked = CompleteQuestElement(sElement, true) == 0
      return false
    end
    if Scenario.IsShown("ok") then Scenario.Click("ok") end
    return IsQuestElementCompleted(sElement)
  end
end

-- The wheels the game draws with the view on the mill.
local function Wheels()
  local tWheels = {}
  for _, o in ipairs(Scenario.DrawOrder()) do
    if o.name == "LD_mill_wheel" or o.name == "AO_mill_wheel" then tWheels[#tWheels + 1] = o.name end
  end
  table.sort(tWheels)
  return table.concat(tWheels, ", ")
end

if Scenario.run == 1 then
  Scenario.Steps{
    Scenario.CreateTribe(),
    Scenario.Speak("en"),
    Scenario.NewGame(),
    Done("QE01_strawberries", "LD_strawberry_patch"),
    function()
      F_open_what_follows = function(sQuest) PopElementTask(sQuest) end
      Q04_WheelMended = Q04_ShowTurningWheel
      return true
    end,
    Done("QE03_fix_bridge", "LD_bridge"),
    Done("QE04_ask_sage", "Sage"),
    Done("QE04_fix_wheel", "LD_mill_wheel"),
    Scenario.Wait(5),
    function()
      assert(Wheels() == "AO_mill_wheel", "the wheels drawn: " .. Wheels())
      Scenario.Key("escape")
      return true
    end,
    function() return Scenario.TopLayout() == "scripts/quitgame.lua" end,
    function() return Scenario.Click("menu") end,
    function() return Scenario.TopLayout() == kMenu end,
    -- The save as one made before: the picture on the bank shown, the turning wheel hidden.
    function()
      local sSave = assert(Scenario.ReadSave(), "leaving saved the village")
      local iBank, iTurning
      sSave, iBank = sSave:gsub('(name = "LD_mill_wheel",\n[^}]-visible = )false', "%1true")
      sSave, iTurning = sSave:gsub('(name = "AO_mill_wheel",\n[^}]-visible = )true', "%1false")
      assert(iBank == 1 and iTurning == 1, "the save's wheels: " .. iBank .. ", " .. iTurning)
      Scenario.WriteSave(sSave)
      Scenario.Restart()
      return false
    end,
  }
else
  Scenario.Steps{
    function() return Scenario.TopLayout() == kMenu and Scenario.Click("play") end,
    function() return Scenario.TopLayout() == "scripts/awayreport.lua" end,
    function() return Scenario.Click("ok") end,
    function() return Scenario.GameState() == "PLAYING" end,
    function()
      ViewPoint(Scenario.Object("LD_mill_wheel"))
      return true
    end,
    Scenario.Wait(5),
    function()
      assert(Wheels() == "AO_mill_wheel", "the wheels drawn: " .. Wheels())
      local tListed = {}
      for _, sQuest in ipairs(GetQuestsToDisplay()) do tListed[sQuest] = true end
      assert(tListed.Q06_whispering_wood, "the tome does not list the whispering wood")
      return Scenario.IsShown("tasklist") and Scenario.Text("task_text") == "Free the wood and follow the firefly."
    end,
    function() return Scenario.Click("tome") end,
    function() return Scenario.TopLayout() == "scripts/tome.lua" end,
    function() return Scenario.Click("som_quete") end,
    function() return Scenario.Click("Q04_water_mill") end,
    function() return (Scenario.Text("quest_objective") or "") ~= "" end,
    function()
      assert(Scenario.IsShown("QE04_sow_field"), "the mill's page does not list its field")
      assert(not Scenario.GameWindowError(), Scenario.Log())
      return true
    end,
  }
end
