-- What every tome page but the contents has: its background ("bgimage", which also centres the tree page's
-- effects), the way back to the contents and the close button. The pages build on it:
--   RunScript("scripts/tomepage.lua")
--   return TomePage("collection", "page_collection", { ...the page's own windows... })
function TomePage(sName, sBackground, tChildren)
  local tome = { type = "KnowledgeTomeWindow", name = "tome", x = 0, y = 0, w = 1024, h = 768,
    { type = "Image", name = "bgimage", x = 0, y = 0, w = 1024, h = 768,
      texture = "backgrounds/tome_sommaire/" .. sBackground },
    { type = "Button", name = "contents", x = 20, y = 20, w = 56, h = 56,
      images = { "buttons/tome/back_up", "buttons/tome/back_down", "buttons/tome/back_uphover" },
      command = function() SwapToModal("scripts/tome.lua") end },
    { type = "Button", name = "close", x = 948, y = 20, w = 56, h = 56,
      images = { "buttons/tome/close_up", "buttons/tome/close_down", "buttons/tome/close_uphover" },
      command = function() CloseWindow() end },
  }
  for _, tChild in ipairs(tChildren or {}) do table.insert(tome, tChild) end
  return { type = "Window", name = sName, x = 0, y = 0, w = 1024, h = 768, tome }
end
