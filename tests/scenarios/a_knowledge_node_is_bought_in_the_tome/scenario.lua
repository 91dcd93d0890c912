-- The tome's tree page buys knowledge: with 50 faerie, a click on the nature tree's first node buys it (its overlay
-- goes, its 30 faerie are taken); a click on a node out of order, or on one the faerie does not cover, buys nothing
-- and a note says why.
local function Faerie()
  return tonumber(Scenario.Text("faery_value"))
end

-- Each refused click: the node clicked, the note's texts (English, French).
local REFUSED = {
  { "KN_nature_3", "Learn the knowledge below it on this tree first.",
    "Apprends d'abord le savoir au-dessous dans cet arbre." },
  { "KN_nature_2", "You need more faerie for this knowledge.", "Il te faut plus de féerie pour ce savoir." },
}

local steps = {
  Scenario.NewGame(),
  Scenario.Wait(5),
  function()
    GainFeerie(-99999)
    GainFeerie(50)
    assert(Scenario.Click("tome"), "the HUD's tome button")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.Click("som_metier"), "the contents page's knowledge tab")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(Scenario.TopLayout() == "scripts/knowledge_tree.lua", "the tree page, not " .. tostring(Scenario.TopLayout()))
    assert(Scenario.IsShown("nature_off_1"), "the first node is not reached yet")
    assert(Faerie() == 50, "50 faerie, not " .. tostring(Faerie()))
    assert(Scenario.Click("KN_nature_1"), "the first nature node")
    return true
  end,
  Scenario.Wait(5),
  function()
    assert(not Scenario.IsShown("nature_off_1"), "the bought node's overlay is gone")
    assert(Scenario.IsShown("nature_off_2") and Scenario.IsShown("nature_off_3"), "the others stay")
    assert(Faerie() == 20, "its price is taken: 20 faerie left, not " .. tostring(Faerie()))
    assert(GetGatherFactor() == 1.25, "its knowledge applies")
    return true
  end,
}
for _, tCase in ipairs(REFUSED) do
  local sNode, sEnglish, sFrench = tCase[1], tCase[2], tCase[3]
  table.insert(steps, function()
    assert(Scenario.Click(sNode), sNode)
    return true
  end)
  table.insert(steps, Scenario.Wait(5))
  table.insert(steps, function()
    assert(Scenario.TopLayout() == "scripts/okbox.lua", sNode .. ": a note, not " .. tostring(Scenario.TopLayout()))
    local sText = Scenario.Text("body")
    assert(sText == sEnglish or sText == sFrench, sNode .. ": the note says " .. tostring(sText))
    assert(Faerie() == 20, sNode .. ": nothing is spent")
    assert(Scenario.IsShown("nature_off_2") and Scenario.IsShown("nature_off_3"), sNode .. ": nothing is reached")
    assert(Scenario.Click("OK"), "the note's OK")
    return true
  end)
  table.insert(steps, Scenario.Wait(5))
end
table.insert(steps, function()
  assert(Scenario.TopLayout() == "scripts/knowledge_tree.lua", "back on the tree page")
  assert(not Scenario.GameWindowError(), "nothing stopped the game")
  return true
end)
Scenario.Steps(steps)
