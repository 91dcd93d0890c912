-- LÖVE's copy of the sprite scene of bench/SpriteSceneBench.cpp, for docs/love-comparison.md: 2,000 sprites of
-- one picture moving and turning in a 1024 x 768 window, drawn as fast as the driver goes. Arguments: the
-- picture's size (64 or 16) and the seconds to measure (after 30 frames of warming up). Prints "fps N" and quits.
--   love tools/love_scene 64 5

local kScreenW, kScreenH, kSprites, kStep = 1024, 768, 2000, 1 / 60

local size, seconds = 64, 5
local picture, sprites
local warm, frames, started = 30, 0, nil

-- The same generator as the bench: a 32-bit linear congruence, taken in doubles (exact below 2^53).
local seed = 12345
local function nextInt(range)
  seed = (seed * 1664525 + 1013904223) % 4294967296
  return math.floor(seed / 256) % range
end

function love.load(args)
  size = tonumber(args[1]) or size
  seconds = tonumber(args[2]) or seconds
  -- A gradient with a clear band down its left eighth, as the bench's picture.
  local data = love.image.newImageData(size, size)
  data:mapPixel(function(x, y)
    local alpha = x < math.floor(size / 8) and 0 or 1
    return math.floor(x * 255 / size) / 255, math.floor(y * 255 / size) / 255, 128 / 255, alpha
  end)
  picture = love.graphics.newImage(data)
  picture:setFilter("linear", "linear")
  sprites = {}
  for i = 1, kSprites do
    local s = {}
    s.x = nextInt(kScreenW)
    s.y = nextInt(kScreenH)
    s.vx = nextInt(201) - 100
    s.vy = nextInt(201) - 100
    s.angle = nextInt(360)
    s.spin = nextInt(181) - 90
    sprites[i] = s
  end
end

function love.update()
  for i = 1, kSprites do
    local s = sprites[i]
    s.x = s.x + s.vx * kStep
    s.y = s.y + s.vy * kStep
    if s.x < 0 or s.x > kScreenW then s.vx = -s.vx end
    if s.y < 0 or s.y > kScreenH then s.vy = -s.vy end
    s.angle = s.angle + s.spin * kStep
  end
end

function love.draw()
  local half = size / 2
  for i = 1, kSprites do
    local s = sprites[i]
    love.graphics.draw(picture, s.x, s.y, math.rad(s.angle), 1, 1, half, half)
  end
  if warm > 0 then
    warm = warm - 1
    if warm == 0 then started = love.timer.getTime() end
    return
  end
  frames = frames + 1
  local elapsed = love.timer.getTime() - started
  if elapsed >= seconds then
    print(string.format("fps %.1f", frames / elapsed))
    love.event.quit()
  end
end

-- LÖVE's own loop, less the millisecond it sleeps after every frame: the scene is measured at the most LÖVE can
-- draw, as the bench draws.
function love.run()
  love.load(love.arg.parseGameArguments(arg))
  love.timer.step()
  return function()
    love.event.pump()
    for name, a, b, c, d, e, f in love.event.poll() do
      if name == "quit" then
        if not love.quit or not love.quit() then return a or 0 end
      end
      love.handlers[name](a, b, c, d, e, f)
    end
    love.update(love.timer.step())
    love.graphics.origin()
    love.graphics.clear(love.graphics.getBackgroundColor())
    love.draw()
    love.graphics.present()
  end
end
