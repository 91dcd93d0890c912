-- A village saved before the mended mill wheel's picture gave way to the turning wheel kept both in its save: the
-- picture on the bank shown, the turning wheel hidden until the mill's end. "Continue" shows the mended wheel once,
-- turning in the river. The village is made by script (the first harvest and the mill's first two steps done), left
-- through Escape's question, and its save written back as such a village's was.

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
    Scenario.NewGame(),
    Done("QE01_strawberries", "LD_strawberry_patch"),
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
      assert(not Scenario.GameWindowError(), Scenario.Log())
      return true
    end,
  }
end
