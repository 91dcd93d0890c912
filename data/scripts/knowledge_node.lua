-- A click on a node of the tome's tree page (args.node, args.competence): the node as the game tells it (its name,
-- its effect, its price and what stands in the way), then the question before it is bought, or only an OK when it
-- cannot be bought now. The text and the purchase come from the same decision of the game, so the price asked is
-- the price taken. Either box holds still what lies under it.
local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  args = args or {}
  local sNode = type(args.node) == "string" and args.node or ""
  local eCompetence = tonumber(args.competence) or 0
  local bForSale = TryKnowledgeTreeNode(sNode, eCompetence) == 0
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local function Button(name, label, x, colour, command)
    local base = "buttons/dialog/button_small_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = 270, w = 120, h = 36, text = label, size = 18,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
  end
  local box = { type = "Window", name = "box", x = math.floor((W - 500) / 2), y = math.floor((H - 340) / 2),
                w = 500, h = 340,
    { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 340, texture = "backgrounds/dialog/dialog_medium" },
    -- Above the question and the buttons, or above the OK alone.
    { type = "Text", name = "knowledge_node_text", x = 40, y = 28, w = 420, h = bForSale and 172 or 222, size = 19,
      flags = 5, color = DARK, translate = false, text = GetKnowledgeTreeNodeText(sNode, eCompetence) },
  }
  if bForSale then
    table.insert(box, { type = "Text", name = "question", x = 40, y = 208, w = 420, h = 44, size = 21, flags = 5,
                        color = DARK, text = "tree_node_buy" })
    table.insert(box, Button("yes", "yes", 110, "green", function()
      ReachKnowledgeTreeNode(sNode, eCompetence)
      CloseWindow()
    end))
    table.insert(box, Button("no", "no", 270, "brown", function() CloseWindow() end))
  else
    table.insert(box, Button("OK", "ok", 190, "green", function() CloseWindow() end))
  end
  return {
    type = "Dialog", name = bForSale and "yesnowindow" or "okboxwindow", x = 0, y = 0, w = W, h = H,
    cancel = bForSale and "no" or "OK", holds_world = true,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    box,
  }
end
