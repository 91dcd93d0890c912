-- The window of the sprite scene: the game's size, no wait for the screen's refresh (bench/SpriteSceneBench.cpp
-- draws the same way), and only the modules the scene uses.
function love.conf(t)
  t.window.title = "sprite scene"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
