-- The tome's knowledge page: the four trees side by side; each of the first four nodes of a tree has an "off"
-- overlay that goes once the node is reached. A click on a node buys it when it is its tree's next one and the
-- faerie covers it; otherwise a note says why not.
RunScript("scripts/tomepage.lua")
-- Each tree's picture prefix, its competence (1 nature, 2 exploration, 3 knowledge, 4 music) and the prefix of its
-- nodes' names (the level names its nodes <node prefix>_1, _2... from the cheapest).
local TREES = { { "nature", 112, 1, "KN_nature" }, { "exploration", 322, 2, "KN_explo" },
                { "savoir", 532, 3, "KN_know" }, { "musique", 742, 4, "KN_music" } }
local T = "backgrounds/tome_sommaire/"
-- What a refused click says, by TryKnowledgeTreeNode's answer.
local REFUSALS = { [1] = "tree_node_too_dear", [2] = "tree_node_not_next", [3] = "tree_all_reached" }

local function BuyNode(sNode, eCompetence)
  local iAnswer = TryKnowledgeTreeNode(sNode, eCompetence)
  if iAnswer == 0 then
    ReachKnowledgeTreeNode(sNode, eCompetence)
  elseif REFUSALS[iAnswer] then
    DoModal("scripts/okbox.lua", { text = REFUSALS[iAnswer] })
  end
end

-- Top-left corners of the 64 x 64 node pictures, centred on the sockets the tree pictures draw at (100, 350),
-- (58, 215) and (142, 85).
local NODE_SOCKETS = { { 68, 318 }, { 26, 183 }, { 110, 53 } }

local tTrees = {}
for _, tTree in ipairs(TREES) do
  local sName, iX, eCompetence, sNodePrefix = tTree[1], tTree[2], tTree[3], tTree[4]
  local tImage = { type = "KnowledgeTreeImage", name = "tree_" .. sName, x = iX, y = 180, w = 200, h = 440,
                   texture = T .. "tree_" .. sName }
  -- The tree pictures hold three node sockets, from the first node up; each overlay and its button sit on one.
  for i, tSocket in ipairs(NODE_SOCKETS) do
    table.insert(tImage, { type = "Image", name = sName .. "_off_" .. i, x = tSocket[1], y = tSocket[2], w = 64,
                           h = 64, texture = T .. sName .. "_off_" .. i })
  end
  -- The node buttons lie over the overlays (drawn after them, so they take the clicks), one per node of the tree.
  for i, tSocket in ipairs(NODE_SOCKETS) do
    local sNode = sNodePrefix .. "_" .. i
    table.insert(tImage, { type = "Button", name = sNode, x = tSocket[1], y = tSocket[2], w = 64, h = 64,
                           command = function() BuyNode(sNode, eCompetence) end })
  end
  table.insert(tTrees, tImage)
end
return TomePage("knowledge_tree", "page_knowledge_tree", tTrees)
