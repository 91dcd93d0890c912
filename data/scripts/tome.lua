-- The tome's contents page ("sommaire"): four tabs, each opening its section in place of this page. A tab whose
-- section has news blinks (the tome window decides which when the page opens).
-- Each tab's name is written on its ribbon (y 108..138 of the picture), inside the tab so that a click on the
-- name opens the section as a click on the picture does (a button takes the pointer for its children). The
-- bestiary's tab opens the bestiary at the game's page (the creature met last) rather than at a fixed page.
local function Tab(sName, iX, sPage)
  local base = "buttons/tome/" .. sName .. "_"
  local tab = { type = "HighlightedButton", name = sName, x = iX, y = 300, w = 180, h = 150,
                highlight_anim = "anim/interface/highlight_" .. sName .. ".xml",
                images = { base .. "up", base .. "down", base .. "uphover" },
                { type = "Text", name = sName .. "_label", x = 0, y = 108, w = 180, h = 30, text = sName, size = 16,
                  flags = 5, color = { 1, 1, 1, 1 } } }
  if sPage then
    tab.command = function() SwapToModal("scripts/" .. sPage .. ".lua") end
  else
    tab.type = "BestiaryButton"
  end
  return tab
end

return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  -- The book is drawn for the 1024-wide screen; a wider one shows it in the middle.
  return {
    type = "Window", name = "sommaire", x = math.floor((W - 1024) / 2), y = 0, w = 1024, h = 768,
    { type = "KnowledgeTomeWindow", name = "tome", x = 0, y = 0, w = 1024, h = 768,
      { type = "Image", name = "background", x = 0, y = 0, w = 1024, h = 768,
        texture = "backgrounds/tome_sommaire/sommaire" },
      Tab("som_metier", 112, "knowledge_tree"),
      Tab("som_collection", 312, "collection"),
      Tab("som_quete", 532, "quest_report"),
      Tab("som_bestiaire", 732),
      { type = "Button", name = "close", x = 948, y = 20, w = 56, h = 56,
        images = { "buttons/tome/close_up", "buttons/tome/close_down", "buttons/tome/close_uphover" },
        command = function() CloseWindow() end },
    },
  }
end
