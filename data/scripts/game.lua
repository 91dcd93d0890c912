-- The game screen: the game window with the interface around it.
return {
  type = "Window", name = "game", x = 0, y = 0, w = 1024, h = 768,
  { type = "GameWindow", name = "gamewindow", x = 0, y = 0, w = 1024, h = 768,
    { type = "Image", name = "ground", x = 0, y = 0, w = 1024, h = 768, color = { 0.22, 0.36, 0.18, 1 } },
    { type = "Text", name = "status", x = 0, y = 330, w = 1024, h = 60, text = "village_in_preparation",
      size = 28, flags = 5, color = { 0.98, 0.94, 0.8, 1 } },
  },
  { type = "Image", name = "back_face", x = 412, y = 660, w = 200, h = 50, color = { 0.31, 0.45, 0.22, 0.95 } },
  { type = "Button", name = "back", x = 412, y = 660, w = 200, h = 50, text = "back", size = 22,
    color = { 1, 0.97, 0.86, 1 }, command = function() SwapToModal("scripts/mainmenu.lua") end },
}
