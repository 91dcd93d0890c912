-- In English, the first harvest done: Fernia, who knows nothing yet, carried over the broken bridge, whose mending
-- asks for some knowledge. Held there, she shows what she lacks beside her refusal's icon, and the bottom bar's
-- line under her skills says it too, on two lines whose letters keep their feet: no text on screen is cut by its
-- box. Let go, she stays on this bank.
local kVillager = "Fernia"
local kLacks = "Needs level 1 in knowledge"
local hand

Scenario.Steps{
  Scenario.Speak("en"),
  Scenario.NewGame(),
  function()
    assert(CompleteQuest("Q01_first_harvest", true) == 0, "the first harvest")
    -- The bridge in the middle of the view, Fernia on this bank beside it.
    local x, y = Scenario.Object("LD_bridge")
    ViewPoint(x + 300, y)
    SetPosition(kVillager, x + 150, y + 60)
    return true
  end,
  Scenario.Wait(5),
  function()
    hand = Scenario.Hand(kVillager, function()
      local x, y = Scenario.ScreenPoint("LD_bridge")
      return x + 10, y - 10
    end)
    hand.frames = 0
    return true
  end,
  -- The hand takes her and holds her over the bridge, without letting her go.
  function()
    hand.Frame()
    hand.frames = hand.frames + 1
    return hand.frames > 10
  end,
  Scenario.Wait(40),
  function()
    assert(Scenario.Pointer() == kVillager, "the hand holds " .. kVillager)
    local t = Scenario.Villager(kVillager)
    assert(t.emoticon:find("savoir_no", 1, true), "her refusal's icon: " .. tostring(t.emoticon))
    local sLine = Scenario.Text("action_description") or ""
    assert(sLine:find(kLacks, 1, true), "the bottom bar's line: " .. sLine)
    local tClipped = Scenario.ClippedTexts()
    assert(#tClipped == 0, "texts cut by their box:\n" .. table.concat(tClipped, "\n"))
    return true
  end,
  Scenario.Stage("what_she_lacks"),
  function()
    hand.LetGo()
    return true
  end,
  Scenario.Wait(10),
  function()
    assert(Scenario.Villager(kVillager).job == "", kVillager .. " took no job")
    assert(not Scenario.GameWindowError(), Scenario.Log())
    return true
  end,
}
