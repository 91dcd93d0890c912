-- The tome's tree page through the player's pointer, with 50 faerie: each node shows its picture, and the pointer
-- resting on one gives its tooltip (its name, its effect, its price) inside the tome, every one fitting its bubble
-- in English and in French. A click on a node out of order, or on one the faerie does not cover, buys nothing: a
-- box says so and names the price (and the faerie held); a click on the next node asks first, "no" buys nothing,
-- "yes" buys it: its price is taken, its overlay goes and its picture stays, and its tooltip says it is learnt.
local function Faerie()
  return tonumber(Scenario.Text("faery_value"))
end

local function Middle(sName)
  local l, t, r, b = Scenario.Rect(sName)
  assert(l, sName .. " is on screen")
  return math.floor((l + r) / 2), math.floor((t + b) / 2)
end

local function Top(sLayout)
  return function() return Scenario.TopLayout() == sLayout end
end

local function Fits(sWhere)
  local tClipped = Scenario.ClippedTexts()
  assert(#tClipped == 0, sWhere .. ": texts cut by their box:\n" .. table.concat(tClipped, "\n"))
end

-- The sample village's nodes, tree by tree, with their prices.
local NODES = {
  { "nature", { { "KN_nature_1", 30 }, { "KN_nature_2", 80 }, { "KN_nature_3", 160 } } },
  { "exploration", { { "KN_explo_1", 40 }, { "KN_explo_2", 90 }, { "KN_explo_3", 170 } } },
  { "savoir", { { "KN_know_1", 40 }, { "KN_know_2", 90 }, { "KN_know_3", 170 } } },
  { "musique", { { "KN_music_1", 40 }, { "KN_music_2", 90 }, { "KN_music_3", 170 } } },
}

local steps = {}
local function Add(...)
  for _, step in ipairs{ ... } do steps[#steps + 1] = step end
end

-- The tree page opened as the player opens it: the HUD's tome button, then the contents page's knowledge tab.
local function OpenTheTreePage()
  Add(function() return Scenario.Click("tome") end,
      Top("scripts/tome.lua"),
      Scenario.Wait(2),
      function() return Scenario.Click("som_metier") end,
      Top("scripts/knowledge_tree.lua"),
      Scenario.Wait(2))
end

-- The pointer put to rest on a node; check(text) reads its tooltip a few frames later.
local function Hover(sNode, check)
  Add(function()
        Scenario.Mouse("move", Middle(sNode))
        return true
      end,
      Scenario.Wait(3),
      function()
        assert(Scenario.IsShown("tooltip_window"), sNode .. ": its tooltip shows")
        check(Scenario.Text("tooltip_text") or "")
        return true
      end)
end

-- A click on a node and the box it opens: the box's text, then its buttons.
local function ClickNode(sNode, sBox, check)
  Add(function()
        assert(Scenario.Click(sNode), sNode)
        return true
      end,
      function() return Scenario.TopLayout() == "scripts/knowledge_node.lua" end,
      Scenario.Wait(2),
      function()
        assert(Scenario.IsShown(sBox), sNode .. ": the box " .. sBox)
        check(Scenario.Text("knowledge_node_text") or "")
        Fits(sNode .. "'s box")
        return true
      end)
end

-- The language chosen on its screen, as the player does.
local function Speak(sLanguage)
  Add(function() return Scenario.Click("language") end,
      Top("scripts/chooselanguage.lua"),
      function() return Scenario.Click("language_" .. sLanguage) end,
      Top("scripts/mainmenu.lua"),
      Scenario.Wait(2))
end

Add(Scenario.CreateTribe())
Speak("en")
Add(Scenario.NewGame(),
    Scenario.Wait(5),
    function()
      GainFeerie(-99999)
      GainFeerie(50)
      return true
    end)
OpenTheTreePage()
Add(function()
      assert(Faerie() == 50, "50 faerie, not " .. tostring(Faerie()))
      for _, tTree in ipairs(NODES) do
        for i, tNode in ipairs(tTree[2]) do
          assert(Scenario.IsShown(tNode[1]), tNode[1] .. "'s button")
          assert(Scenario.IsShown(tTree[1] .. "_on_" .. i), tNode[1] .. "'s picture")
          assert(Scenario.IsShown(tTree[1] .. "_off_" .. i), tNode[1] .. " is not reached yet")
        end
        assert(not Scenario.IsShown(tTree[1] .. "_on_4"), "a tree of three nodes has no fourth")
      end
      return true
    end)

-- Every node's tooltip, in English: its price, inside the tome and its bubble.
for _, tTree in ipairs(NODES) do
  for _, tNode in ipairs(tTree[2]) do
    Hover(tNode[1], function(sText)
      assert(sText:find(tostring(tNode[2]) .. " faerie", 1, true), tNode[1] .. ": its price in " .. sText)
      Fits(tNode[1] .. "'s tooltip")
      local l, t, r, b = Scenario.Rect("tooltip_window")
      local L, T, R, B = Scenario.Rect("tome")
      assert(l >= L and t >= T and r <= R and b <= B, tNode[1] .. ": the bubble stays inside the tome")
    end)
  end
end
Hover("KN_nature_1", function(sText)
  assert(sText == "Green fingers\n<i>Gathering is a quarter faster.</i>\nPrice: 30 faerie.", sText)
end)
Add(Scenario.Stage("node_tooltip"))

-- Out of order: refused, with the price.
ClickNode("KN_nature_3", "okboxwindow", function(sText)
  assert(sText == "Hearty meals\n<i>Every meal fills 50% more.</i>\n" ..
                  "Price: 160 faerie, after the knowledge below it.", sText)
  local sButtons = table.concat(Scenario.Buttons(), " ")
  assert(sButtons == "OK", "only an OK: " .. sButtons)
end)
Add(Scenario.Stage("node_not_next"),
    function() return Scenario.Click("OK") end,
    Top("scripts/knowledge_tree.lua"))

-- The next one: asked first; "no" buys nothing.
ClickNode("KN_nature_1", "yesnowindow", function(sText)
  assert(sText == "Green fingers\n<i>Gathering is a quarter faster.</i>\nPrice: 30 faerie.", sText)
  assert(Scenario.Text("question") == "Learn this knowledge?", tostring(Scenario.Text("question")))
  local sButtons = table.concat(Scenario.Buttons(), " ")
  assert(sButtons == "yes no", "yes or no: " .. sButtons)
end)
Add(Scenario.Stage("node_question"),
    function() return Scenario.Click("no") end,
    Top("scripts/knowledge_tree.lua"),
    function()
      assert(Faerie() == 50, "no: nothing is spent")
      assert(Scenario.IsShown("nature_off_1"), "no: nothing is reached")
      return true
    end)

-- Asked again, "yes": bought.
ClickNode("KN_nature_1", "yesnowindow", function() end)
Add(function() return Scenario.Click("yes") end,
    Top("scripts/knowledge_tree.lua"),
    Scenario.Wait(5),
    function()
      assert(not Scenario.IsShown("nature_off_1"), "the bought node's overlay is gone")
      assert(Scenario.IsShown("nature_on_1"), "the bought node keeps its picture")
      assert(Scenario.IsShown("nature_off_2") and Scenario.IsShown("nature_off_3"), "the others stay")
      assert(Faerie() == 20, "its price is taken: 20 faerie left, not " .. tostring(Faerie()))
      assert(GetGatherFactor() == 1.25, "its knowledge applies")
      return true
    end)
Hover("KN_nature_1", function(sText)
  assert(sText == "Green fingers\n<i>Gathering is a quarter faster.</i>\nLearnt.", sText)
end)
Add(Scenario.Stage("node_bought"))

-- The next one is too dear now: refused, with its price and the faerie held.
ClickNode("KN_nature_2", "okboxwindow", function(sText)
  assert(sText == "Bountiful bushes\n<i>Bushes and hives grow back 50% faster.</i>\n" ..
                  "Price: 80 faerie; you have only 20.", sText)
end)
Add(Scenario.Stage("node_too_dear"),
    function() return Scenario.Click("OK") end,
    Top("scripts/knowledge_tree.lua"),
    function()
      assert(Faerie() == 20, "nothing is spent")
      assert(Scenario.IsShown("nature_off_2"), "nothing is reached")
      return true
    end)

-- In French, every tooltip and box fits as well: back to the menu (the village saved), the language changed,
-- and the village continued (its report of the time away read).
Add(function() return Scenario.Click("close") end,
    Top("scripts/game.lua"),
    function()
      Scenario.Key("escape")
      return true
    end,
    Top("scripts/quitgame.lua"),
    function()
      -- The save's first line writes a banner to the debug output, which the runner would take for a script's
      -- error.
      DebugOut = function() end
      return Scenario.Click("menu")
    end,
    Top("scripts/mainmenu.lua"))
Speak("fr")
Add(function() return Scenario.Click("play") end,
    Top("scripts/awayreport.lua"),
    function() return Scenario.Click("ok") end,
    function() return Scenario.TopLayout() == "scripts/game.lua" and Scenario.GameState() == "PLAYING" end)
OpenTheTreePage()
for _, tTree in ipairs(NODES) do
  for _, tNode in ipairs(tTree[2]) do
    Hover(tNode[1], function(sText)
      assert(sText:find(tostring(tNode[2]) .. " féerie", 1, true) or sText:find("Appris.", 1, true),
             tNode[1] .. ": its price in " .. sText)
      Fits(tNode[1] .. "'s tooltip in French")
    end)
  end
end
ClickNode("KN_nature_2", "okboxwindow", function(sText)
  assert(sText:find("Prix : 80 féerie ; tu n’en as que 20.", 1, true), sText)
end)
Add(function() return Scenario.Click("OK") end,
    Top("scripts/knowledge_tree.lua"))
Add(function()
      GainFeerie(30)
      return true
    end)
ClickNode("KN_explo_1", "yesnowindow", function(sText)
  assert(sText:find("Prix : 40 féerie.", 1, true), sText)
  assert(Scenario.Text("question") == "Apprendre ce savoir ?", tostring(Scenario.Text("question")))
end)
Add(function() return Scenario.Click("no") end,
    Top("scripts/knowledge_tree.lua"),
    function()
      assert(not Scenario.GameWindowError(), "nothing stopped the game")
      return true
    end)
Scenario.max_frames = 4000
Scenario.Steps(steps)
