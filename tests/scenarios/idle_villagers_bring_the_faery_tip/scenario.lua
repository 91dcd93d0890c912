-- The faery's tip about idle villagers, in the sample village: while every villager has work the faery button never
-- glows, however long the village plays; once they all stand idle for the idle warning's time (two to three seconds
-- here) it glows, and a click on it opens the tip dialog on one of the idle tips (work, training, the harvest).
-- The player skipped the lessons, then turned the hints back on as the options' box does.
Scenario.max_frames = 4000

-- The work the village offers, for eight villagers: the berry bush takes four, the patch and the training two each.
local kJobs = { "QE_gather_food", "QE_gather_food", "QE_gather_food", "QE_gather_food", "QE01_strawberries",
                "QE01_strawberries", "QE_train_nature", "QE_train_nature" }
local kIdleTips = {
  ["Some villagers have nothing to do: drop them on a task."] = true,
  ["A villager who is not yet a master can train at the training spots."] = true,
  ["The granary is not full: idle hands could pick berries."] = true,
  ["Des villageois n'ont rien à faire : dépose-les sur une tâche."] = true,
  ["Un villageois qui n'est pas encore maître peut s'entraîner aux lieux d'entraînement."] = true,
  ["Le grenier n'est pas plein : des mains oisives pourraient cueillir."] = true,
}
local since, glowed

local function Busy(name)
  local v = Scenario.Villager(name)
  return v.job ~= "" or v.job_to_load ~= ""
end

Scenario.Steps{
  function()
    Scenario.Seed(11)
    return true
  end,
  Scenario.NewGame(),
  function()
    assert(not IsGameInLinearTuto() and not GetTutoOn())
    ToggleTuto()
    assert(GetTutoOn())
    local names = Scenario.Villagers()
    assert(#names == #kJobs, #names)
    for i, sName in ipairs(names) do
      assert(ForceQuestElement(kJobs[i], sName) == 0, sName .. " took no job")
    end
    since = Scenario.PlayTime()
    return true
  end,
  -- A busy village: ten seconds of play, three times the longest warning, and the button never glows.
  function()
    assert(not Scenario.Glowing("fee"), "the faery points to idle villagers in a busy village")
    for _, sName in ipairs(Scenario.Villagers()) do assert(Busy(sName), sName .. " stands idle") end
    return Scenario.PlayTime() - since > 10000
  end,
  -- Everybody stops: within the warning's time the button glows.
  function()
    for _, sJob in ipairs({ "QE_gather_food", "QE01_strawberries", "QE_train_nature" }) do
      assert(StopQuestElement(sJob) == 0)
    end
    since = Scenario.PlayTime()
    return true
  end,
  function()
    if Scenario.Glowing("fee") then
      glowed = Scenario.PlayTime() - since
      return true
    end
    assert(Scenario.PlayTime() - since < 4000, "no tip after four seconds of idle villagers")
    return false
  end,
  function()
    assert(glowed >= 1900, "the tip came before the idle warning's shortest time: " .. glowed)
    return Scenario.Click("fee")
  end,
  function() return Scenario.IsShown("TipDialog") end,
  function()
    assert(Scenario.GameState() == "TIP_DIALOG", Scenario.GameState())
    local text = Scenario.Text("text") or ""
    assert(kIdleTips[text], "the dialog shows another tip: " .. text)
    return true
  end,
  Scenario.Wait(30),
  function() return Scenario.Click("OK") end,
  function() return not Scenario.IsShown("TipDialog") end,
  function()
    assert(Scenario.GameState() == "PLAYING", Scenario.GameState())
    assert(not Scenario.GameWindowError())
    return true
  end,
}
