-- The tribe choice: one slot per tribe (a click makes it the current one and goes back to the menu), then a slot
-- that creates a tribe; each tribe has its erase button, and the current one can be renamed. The window fills the
-- slots itself (ChooseTribeWindow) and again at each Refresh().

local DARK = { 0.17, 0.13, 0.2, 1 }
local SLOTS = 5

return function(args)
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 640) / 2)
  local y0 = math.floor((H - 480) / 2)
  local window = {
    type = "ChooseTribeWindow", name = "choosetribe", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.5 } },
    { type = "Image", name = "tribe_background", x = x0, y = y0, w = 640, h = 480,
      texture = "backgrounds/tribe/tribe_background" },
    { type = "Text", name = "choose_tribe", x = x0 + 160, y = y0 + 8, w = 320, h = 40, text = "choose_tribe",
      size = 20, flags = 5, color = { 0.96, 0.93, 0.85, 1 } },
  }
  for i = 0, SLOTS - 1 do
    -- On the rows the board draws.
    local x, y = x0 + 100, y0 + 82 + i * 68
    table.insert(window, { type = "Image", name = "cadre" .. i, x = x, y = y, w = 440, h = 64,
                           texture = "backgrounds/tribe/slot_frame" })
    table.insert(window, { type = "Button", name = "button" .. i, x = x + 12, y = y + 8, w = 360, h = 48,
      text = "", size = 22, color = DARK,
      images = { "buttons/tribe/slot_up", "buttons/tribe/slot_down", "buttons/tribe/slot_uphover" },
      command = function()
        if i < GetNumTribes() then
          SetCurrentTribe(i)
          CloseWindow()
        else
          DoModal("scripts/tribename.lua", { rename = false })
        end
      end })
    table.insert(window, { type = "Button", name = "erase" .. i, x = x + 386, y = y + 12, w = 40, h = 40,
      images = { "buttons/tribe/erase_up", "buttons/tribe/erase_down", "buttons/tribe/erase_uphover" },
      command = function() DoModal("scripts/delete_tribe_verify.lua", { tribe = i }) end })
  end
  local function SmallButton(name, label, x, colour, command)
    local base = "buttons/dialog/button_medium_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = y0 + 422, w = 180, h = 48, text = label, size = 16,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
  end
  table.insert(window, SmallButton("rename", "renametribe", x0 + 110, "green", function()
    if GetNumTribes() > 0 then DoModal("scripts/tribename.lua", { rename = true }) end
  end))
  table.insert(window, SmallButton("back", "back", x0 + 350, "brown", function() CloseWindow() end))
  return window
end
