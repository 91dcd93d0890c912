-- Asks before a tribe is erased with its village (args.tribe: its number).
local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  args = args or {}
  local tribe = args.tribe or -1
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 500) / 2)
  local y0 = math.floor((H - 240) / 2)
  local function Button(name, label, x, colour, command)
    local base = "buttons/dialog/button_small_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = 176, w = 120, h = 36, text = label, size = 18,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK,
             images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
  end
  return {
    type = "Dialog", name = "yesnowindow", x = 0, y = 0, w = W, h = H, cancel = "no", holds_world = true,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    { type = "Window", name = "box", x = x0, y = y0, w = 500, h = 240,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 240, texture = "backgrounds/dialog/dialog_small" },
      { type = "Text", name = "question", x = 40, y = 24, w = 420, h = 70, size = 22, flags = 5, color = DARK,
        text = "delete_tribe_verify" },
      { type = "Text", name = "tribe", x = 40, y = 100, w = 420, h = 40, size = 24, flags = 5, color = DARK,
        translate = false, text = GetTribeName(tribe) },
      Button("yes", "yes", 110, "green", function()
        DeleteTribe(tribe)
        CloseWindow()
        Refresh()
      end),
      Button("no", "no", 270, "brown", function() CloseWindow() end),
    },
  }
end
