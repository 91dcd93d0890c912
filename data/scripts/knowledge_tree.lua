-- The tome's knowledge page: the four trees side by side; each of the first four nodes of a tree has an "off"
-- overlay that goes once the node is reached.
RunScript("scripts/tomepage.lua")
local TREES = { { "nature", 112 }, { "exploration", 322 }, { "savoir", 532 }, { "musique", 742 } }
local T = "backgrounds/tome_sommaire/"
local tTrees = {}
for _, tTree in ipairs(TREES) do
  local sName, iX = tTree[1], tTree[2]
  local tImage = { type = "KnowledgeTreeImage", name = "tree_" .. sName, x = iX, y = 180, w = 200, h = 440,
                   texture = T .. "tree_" .. sName }
  for i = 1, 4 do
    local sPicture = T .. sName .. "_off_" .. math.min(i, 3)
    table.insert(tImage, { type = "Image", name = sName .. "_off_" .. i, x = 68, y = 340 - (i - 1) * 100, w = 64,
                           h = 64, texture = sPicture })
  end
  table.insert(tTrees, tImage)
end
return TomePage("knowledge_tree", "page_knowledge_tree", tTrees)
