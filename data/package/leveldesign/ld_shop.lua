-- Fernhollow's shop: the room the "boutique" button opens. It fills as the quests end (12.5 % a story quest): each
-- object shows from its fill on, and stays when the collections push the fill further. Places are from the
-- screen's centre, all within 480 pixels so a 4:3 screen shows everything. The story quest that brings an object
-- makes it one to clean (SetCleanable in its callback_end): it sparkles until the player clicks it.

local SHOP = "backgrounds/shop/"
local ALWAYS = 10000

-- An object with one picture at one place, shown from fMin on.
local function Piece(sName, iX, iY, fMin)
  ShopObject{ name = sName, layer = 1, draw_percentage_min = fMin, draw_percentage_max = ALWAYS,
    Image{ file = SHOP .. sName, minimum_percent = 0 },
    Position{ positionX = iX, positionY = iY, minimum_percent = 0 } }
end

-- The room itself: drawn behind everything, never sparkling, never clicked.
ShopObject{ name = "SO_counter", layer = 0, has_fx = false, draw_percentage_min = 0, draw_percentage_max = ALWAYS,
  Image{ file = SHOP .. "SO_counter", minimum_percent = 0 },
  Position{ positionX = 0, positionY = 0, minimum_percent = 0 } }

Piece("SO_lantern_string", 0, -300, 12)
Piece("SO_honey_jars", -330, -120, 25)
Piece("SO_bridge_model", 330, -130, 37)
Piece("SO_mill_flour", -380, 215, 50)
Piece("SO_spirit_bell", 430, -270, 62)
Piece("SO_moon_lamp", -120, 60, 75)
Piece("SO_festival_banner", -350, -215, 87)
Piece("SO_star_crown", 90, 82, 100)

-- The plant grows with the shop: a sprout on the counter, a bush and then a bloom on the floor.
ShopObject{ name = "SO_shop_plant", layer = 1, draw_percentage_min = 0, draw_percentage_max = ALWAYS,
  Image{ file = SHOP .. "SO_shop_plant_0", minimum_percent = 0 },
  Image{ file = SHOP .. "SO_shop_plant_50", minimum_percent = 50 },
  Image{ file = SHOP .. "SO_shop_plant_100", minimum_percent = 100 },
  Position{ positionX = 210, positionY = 90, minimum_percent = 0 },
  Position{ positionX = 400, positionY = 205, minimum_percent = 50 } }
