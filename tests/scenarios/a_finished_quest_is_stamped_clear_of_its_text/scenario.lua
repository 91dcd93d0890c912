-- The tome's page of a finished quest, opened as the player opens it (the HUD's tome, its quests' tab, the quest):
-- the quest's stamp shows on the page and covers none of its texts (the name, the objective, the description, the
-- elements' lines and the closing words) nor any of its buttons; no text is cut by its box.
local kQuest = "Q01_first_harvest"

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Meet(a, b)
  return a.left < b.right and b.left < a.right and a.top < b.bottom and b.top < a.bottom
end

Scenario.Steps{
  Scenario.Speak("en"),
  Scenario.NewGame(),
  function()
    assert(CompleteQuest(kQuest, true) == 0, "the first harvest")
    return true
  end,
  function() return Scenario.Click("tome") end,
  Top("scripts/tome.lua"),
  function() return Scenario.Click("som_quete") end,
  Top("scripts/quest_report.lua"),
  function() return Scenario.Click(kQuest) end,
  Scenario.Wait(3),
  function()
    assert(Scenario.Text("quest_name") == "The first harvest", tostring(Scenario.Text("quest_name")))
    local l, t, r, b = Scenario.Rect("quest_finished")
    assert(l, "the finished quest's stamp is on the page")
    local stamp = { left = l, top = t, right = r, bottom = b }
    local bl, bt, br, bb = Scenario.Rect("bgimage")
    assert(l >= bl and t >= bt and r <= br and b <= bb, "the stamp lies on the book")
    local iTexts = 0
    for _, w in ipairs(Scenario.Windows()) do
      local bText = w.type == "TText" and (Scenario.Text(w.name) or "") ~= ""
      if bText then iTexts = iTexts + 1 end
      if bText or w.type == "TButton" then
        assert(not Meet(stamp, w), string.format("the stamp (%d, %d - %d, %d) covers %s (%d, %d - %d, %d)", l, t, r,
                                                 b, w.name, w.left, w.top, w.right, w.bottom))
      end
    end
    -- The name, the objective, the description, an element's line and the closing words at least.
    assert(iTexts >= 5, iTexts .. " texts on the page")
    local tClipped = Scenario.ClippedTexts()
    assert(#tClipped == 0, "texts cut by their box:\n" .. table.concat(tClipped, "\n"))
    return true
  end,
  Scenario.Stage("finished_quest_page"),
  function() return Scenario.Click("close") end,
  function() return Scenario.GameState() == "PLAYING" end,
}
