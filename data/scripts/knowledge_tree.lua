-- The tome's knowledge page: the four trees side by side, each showing its first four nodes from the foot of the
-- trunk up. A node is its picture, covered by its "off" overlay until it is reached; the pointer resting on it
-- tells its effect and its price (the tooltip of a node), and a click asks before buying it, or says why it
-- cannot be bought yet (scripts/knowledge_node.lua).
RunScript("scripts/tomepage.lua")
-- Each tree's picture prefix and its competence (1 nature, 2 exploration, 3 knowledge, 4 music).
local TREES = { { "nature", 112, 1 }, { "exploration", 322, 2 }, { "savoir", 532, 3 }, { "musique", 742, 4 } }
local T = "backgrounds/tome_sommaire/"

-- Top-left corners of the 64 x 64 node pictures, centred on the points of the trunk the tree pictures draw at
-- (100, 378), (56, 272), (144, 166) and (100, 60), from the foot up.
local NODE_SOCKETS = { { 68, 346 }, { 24, 240 }, { 112, 134 }, { 68, 28 } }

local tTrees = {}
for _, tTree in ipairs(TREES) do
  local sName, iX, eCompetence = tTree[1], tTree[2], tTree[3]
  local tImage = { type = "KnowledgeTreeImage", name = "tree_" .. sName, x = iX, y = 180, w = 200, h = 440,
                   texture = T .. "tree_" .. sName }
  -- One socket per node of the level's tree, cheapest first: its picture, its overlay over it, and over both its
  -- button, named after the node (its tooltip and its purchase find the node by that name).
  for i, sNode in ipairs(GetKnowledgeTreeNodes(eCompetence)) do
    local tSocket = NODE_SOCKETS[i]
    if not tSocket then break end
    for _, sState in ipairs({ "_on_", "_off_" }) do
      table.insert(tImage, { type = "Image", name = sName .. sState .. i, x = tSocket[1], y = tSocket[2], w = 64,
                             h = 64, texture = T .. sName .. sState .. i })
    end
    table.insert(tImage, { type = "Button", name = sNode, x = tSocket[1], y = tSocket[2], w = 64, h = 64,
                           command = function()
                             DoModal("scripts/knowledge_node.lua", { node = sNode, competence = eCompetence })
                           end })
  end
  table.insert(tTrees, tImage)
end
return TomePage("knowledge_tree", "page_knowledge_tree", tTrees)
