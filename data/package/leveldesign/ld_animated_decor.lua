-- Fernhollow's animated decor: the pennants either side of the dance ring, fluttering from the start, and the
-- mill's water wheel, which waits hidden until the mill quest mends it (SetVisible). Frame files are
-- "anim/decor/<name>.xml", drawn from art/anim/decor; their frames face left, the origin at the foot.

local ANIM = "anim/decor/"

-- An animated object's animations are numbered by their place in its list, from 0, and the number is read as an
-- animation id: one with the bit 64 (facing right) shows its frames turned over. So an object that faces right
-- lists its animation at place 64 and starts there; the places before it repeat it facing left.
local FACING_RIGHT = 64

-- The list of iCount animations, each tAnimation.
local function Repeated(tAnimation, iCount)
  local tList = {}
  for i = 1, iCount do
    tList[i] = tAnimation
  end
  return tList
end

local PENNANT = { animation = ANIM .. "pennant_flutter.xml", script = "anim/anim_loop.lua" }

-- The two pennants fly outward, away from the ring between them.
AnimatedObject{ name = "AO_pennant_west", animations = { PENNANT }, defaultanimation = 0, layer = LAYER_CHARACTERS,
  positionX = 230, positionY = 1110 }
AnimatedObject{ name = "AO_pennant_east", animations = Repeated(PENNANT, FACING_RIGHT + 1),
  defaultanimation = FACING_RIGHT, layer = LAYER_CHARACTERS, positionX = 430, positionY = 1110 }

-- The wheel turns in the river beside the mill.
AnimatedObject{ name = "AO_mill_wheel", animations = {
    { animation = ANIM .. "mill_wheel_turn.xml", script = "anim/anim_loop.lua" },
  }, defaultanimation = 0, layer = LAYER_CHARACTERS, positionX = -785, positionY = 1015, visible = false }
