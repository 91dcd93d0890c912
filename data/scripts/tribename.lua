-- The name of a new tribe, or the new name of the current one (args.rename). The entry has the keyboard as soon as
-- the box opens; Enter or OK (shown once the name has a letter) takes the name, unless it is blank or another
-- tribe has it. Escape, as "Cancel", closes the box and leaves the tribes as they were.

local DARK = { 0.17, 0.13, 0.2, 1 }

return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local x0 = math.floor((W - 500) / 2)
  local y0 = math.floor((H - 240) / 2)
  local function Accept(name)
    if not IsValid(name) then
      -- Only spaces: the box says what it needs instead of ignoring the press.
      DoModal("scripts/okbox.lua", { text = "tribe_name_empty" })
      return
    end
    local bTaken = args.rename and IsNameOfOtherTribe(name) or not args.rename and IsNameInUse(name)
    if bTaken then
      DoModal("scripts/okbox.lua", { text = "tribe_name_in_use" })
      return
    end
    if args.rename then ChangeCurrentTribeName(name) else CreateNewTribe(name) end
    CloseWindow()
    Refresh()
  end
  local function Button(name, label, x, colour, command, visible)
    local base = "buttons/dialog/button_small_" .. colour .. "_"
    return { type = "Button", name = name, x = x, y = 170, w = 120, h = 36, text = label, size = 18,
             color = colour == "green" and { 0.96, 0.93, 0.85, 1 } or DARK, visible = visible,
             images = { base .. "up", base .. "down", base .. "uphover" }, command = command }
  end
  return {
    type = "Dialog", name = "tribename", x = 0, y = 0, w = W, h = H, cancel = "cancel",
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0, 0, 0, 0.4 } },
    { type = "Window", name = "box", x = x0, y = y0, w = 500, h = 240,
      { type = "Image", name = "paper", x = 0, y = 0, w = 500, h = 240, texture = "backgrounds/dialog/dialog_small" },
      { type = "Text", name = "question", x = 40, y = 24, w = 420, h = 40, size = 22, flags = 5, color = DARK,
        text = args.rename and "renametribe" or "tribe_name_empty" },
      { type = "Image", name = "name_entry", x = 70, y = 90, w = 360, h = 44, texture = "interface/tribe/name_entry" },
      { type = "TextEdit", name = "tribename", x = 82, y = 96, w = 336, h = 32, size = 22, color = DARK,
        maxlength = 20, minacceptedlength = 1, enablewindow = "ok", translate = false,
        text = args.rename and GetCurrentTribeName() or "", clearonselection = args.rename and true or false,
        command = function(name) Accept(name) end },
      Button("ok", "ok", 110, "green", function() SendMessage("validate") end, args.rename and true or false),
      Button("cancel", "cancel", 270, "brown", function() CloseWindow() end, true),
    },
  }
end
