-- The loading dialog. The game window opens it over the game while the level loads, writes each stage's text into
-- "loading_status" and moves "loading_bar" (a fill slider the player cannot move); it closes it once the level
-- is loaded. The loading window keeps every click and key from the game under it.
return function()
  local W = GetScreenWidth()
  if W <= 0 then W = 1024 end
  local H = GetScreenHeight()
  if H <= 0 then H = 768 end
  local cx = math.floor(W / 2)
  return {
    type = "LoadingWindow", name = "loading", x = 0, y = 0, w = W, h = H,
    { type = "Image", name = "shade", x = 0, y = 0, w = W, h = H, color = { 0.1, 0.13, 0.09, 1 } },
    { type = "Text", name = "title", x = 0, y = 250, w = W, h = 80, text = "windowtitle", size = 56, flags = 5,
      color = { 0.98, 0.9, 0.62, 1 } },
    { type = "Text", name = "loading_status", x = cx - 300, y = 380, w = 600, h = 40, text = "", translate = false,
      size = 22, flags = 5, color = { 0.9, 0.95, 0.85, 1 } },
    { type = "OurSlider", name = "loading_bar", x = cx - 250, y = 440, w = 500, h = 24, user_modif = false,
      rail = "interface/loading/bar_rail", railfilledbot = "interface/loading/bar_start",
      railfilledmid = "interface/loading/bar_middle", railfilledtop = "interface/loading/bar_end" },
  }
end
