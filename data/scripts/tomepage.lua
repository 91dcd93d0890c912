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
  -- The book is drawn for the 1024-wide screen; a wider one shows it in the middle.
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  return { type = "Window", name = sName, x = math.floor((W - 1024) / 2), y = 0, w = 1024, h = 768, tome }
end

-- A bestiary page's turners lead to its neighbours among the pages the village can show now
-- (GetBestiaryPagesToDisplay, in order): the first has no "previous", the last no "next", and a page outside the
-- list has neither, so no turner opens a page before its time. The list is read as the page is built: each page is
-- built again as it opens. A name that is not a plain page name is no neighbour.
-- The pages build on it:
--   return TomePage("bestiary_page_01", "page_bestiary", BestiaryTurners("bestiary_page_01", { ...its windows... }))
function BestiaryTurners(sPage, tChildren)
  local tPages = {}
  for _, sName in ipairs(GetBestiaryPagesToDisplay()) do
    if type(sName) == "string" and sName:match("^[%w_]+$") then table.insert(tPages, sName) end
  end
  local function Turner(sName, sArt, x, sTo)
    local art = "buttons/tome/page_" .. sArt
    table.insert(tChildren, { type = "Button", name = sName, x = x, y = 680, w = 56, h = 56,
      images = { art .. "_up", art .. "_down", art .. "_uphover" },
      command = function() SwapToModal("scripts/" .. sTo .. ".lua") end })
  end
  for i, sName in ipairs(tPages) do
    if sName == sPage then
      if tPages[i - 1] then Turner("previous_page", "previous", 540, tPages[i - 1]) end
      if tPages[i + 1] then Turner("next_page", "next", 884, tPages[i + 1]) end
      break
    end
  end
  return tChildren
end
