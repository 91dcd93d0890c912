-- A tutorial step's dialog, queued by the step:
--   DisplayDialog{ "scripts/tutodialog.lua", tuto_name = "<step>", callback = "<function>", checkbox = true,
--                  next = false }
-- "text" shows the step's "<step>_desc"; with a second page ("next") the dialog writes both pages into it. The
-- box "tutobox" switches the tutorial hints off for this tribe (it stands ticked while they are off); without
-- "checkbox" the dialog hides it and moves "OK" to the right. "OK" fades the dialog out; once it has gone the
-- step's callback runs.
return function(args)
  args = args or {}
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  -- Drawn for the 1024-wide screen and centred on a wider one, where the faery (at (550, 50) of the dialog) lands
  -- on its board all the same; the shade reaches out over the whole screen.
  local ox = math.floor((W - 1024) / 2)
  local name = args.tuto_name or ""
  return {
    type = "TutoDialog", name = "tutodialog", x = ox, y = 0, w = 1024, h = H, tuto_name = name,
    callback = args.callback or "", checkbox = args.checkbox == true, hasnext = args.next == true,
    { type = "Image", name = "shade", x = -ox, y = 0, w = W, h = H, color = { 0, 0, 0, 0.35 } },
    { type = "Image", name = "tuto_background", x = 192, y = 10, w = 640, h = 440,
      texture = "backgrounds/dialog/tuto_background" },
    { type = "Text", name = "title", x = 258, y = 64, w = 250, h = 34, text = "tuto_title", size = 20, flags = 5,
      color = { 0.2, 0.3, 0.12, 1 } },
    { type = "Text", name = "text", x = 242, y = 116, w = 540, h = 240, text = name .. "_desc", size = 19,
      color = { 0.2, 0.14, 0.1, 1 } },
    { type = "Button", name = "tutobox", x = 242, y = 380, w = 32, h = 32, kind = "toggle", on = not GetTutoOn(),
      images = { "buttons/dialog/checkbox_up", "buttons/dialog/checkbox_down" },
      command = function() ToggleTuto() end },
    { type = "Text", name = "DONOTSHOWAGAIN", x = 284, y = 380, w = 200, h = 32, text = "tuto_do_not_show",
      size = 16, flags = 4, color = { 0.2, 0.14, 0.1, 1 } },
    { type = "Button", name = "OK", x = 522, y = 372, w = 180, h = 48, text = "ok", size = 20,
      color = { 1, 1, 1, 1 },
      images = { "buttons/dialog/button_medium_green_up", "buttons/dialog/button_medium_green_down",
                 "buttons/dialog/button_medium_green_uphover" },
      command = function() FadeOut() end },
  }
end
