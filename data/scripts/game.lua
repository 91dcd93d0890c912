-- The game screen: the game window, which loads the level behind the loading dialog and then runs it. The windows
-- of a game's interface (the bottom HUD, the faery, the information panel...) join it as they are written.

-- What Escape and the window's close button do during a game is the level's: its function F_quit_ig.

return {
  type = "Window", name = "game", x = 0, y = 0, w = 1024, h = 768,
  { type = "GameWindow", name = "gamewindow", x = 0, y = 0, w = 1024, h = 768 },
}
