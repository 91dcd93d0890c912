-- Fernhollow's collectibles: small treasures that turn up now and then at their spawn points with a sparkle, lie
-- there a while and fade away. Each is named after the quest element that takes it in (its interaction), one
-- collection per type, so at most one piece of a collection lies about at a time. A piece brought in shows its
-- still picture on the curio shelf or in the stone circle. Pictures are "backgrounds/collectibles/<piece>"; times
-- are seconds.

local PIECES = "backgrounds/collectibles/"

-- Every piece waits one to three minutes hidden and lies about 45 to 90 seconds.
local function Piece(sName, sPicture, iType, tSpawns, sDisplay, bRespawn)
  CollectionObject{ name = sName, interaction = sName, image = PIECES .. sPicture, type = iType,
    delaymin = 60, delaymax = 180, timemin = 45, timemax = 90, spawn_positions = tSpawns,
    object_to_display_after_deposit = sDisplay, respawn = bRespawn }
end

-- What a piece brought in shows: its picture on the shelf (or in the ring), hidden until then.
local function Shown(sName, sPicture, iX, iY)
  StaticObject{ name = sName, HUD_name = sName, image = PIECES .. sPicture, layer = LAYER_AIR, visible = false,
    positionX = iX, positionY = iY }
end

-- ---- The moon collection: the glade and the marsh ---------------------------------------------------------------
local tMoon = { { -1600, 1000 }, { -1250, 1400 }, { -650, 1450 }, { -300, 1350 } }
Piece("LD_Stone_lune_pebble", "lune_pebble", 1, tMoon, "ST_curio_lune_pebble", true)
Piece("LD_Stone_lune_mothwing", "lune_mothwing", 1, tMoon, "ST_curio_lune_mothwing", true)

-- ---- The tree collection: the thicket's side and the wood ------------------------------------------------------
local tTree = { { 600, 500 }, { 850, 700 }, { -1500, 400 }, { -1000, 800 } }
Piece("LD_Stone_ent_acorncap", "ent_acorncap", 2, tTree, "ST_curio_ent_acorncap", true)
Piece("LD_Stone_ent_barkscroll", "ent_barkscroll", 2, tTree, "ST_curio_ent_barkscroll", true)

-- ---- The wind collection: the hills and the lake shore ---------------------------------------------------------
local tWind = { { 1100, 550 }, { 900, 450 }, { 450, 1400 }, { -300, 450 } }
Piece("LD_Stone_vent_feather", "vent_feather", 3, tWind, "ST_curio_vent_feather", true)
Piece("LD_Stone_vent_dandelion", "vent_dandelion", 3, tWind, "ST_curio_vent_dandelion", true)

-- ---- The faery stones: found once each, across the river ---------------------------------------------------------
local tStones = { { -1800, 550 }, { -1400, 800 }, { -1050, 960 }, { -1800, 1400 } }
for i = 1, 3 do
  Piece("LD_Stone_faery_" .. i, "faery_" .. i, 4, tStones, "ST_circle_stone_" .. i, false)
end

-- ---- Where the pieces brought in are shown ------------------------------------------------------------------------
-- On the curio shelf (ST_curio_shelf, whose foot is at (520, 880)): two rows of three.
Shown("ST_curio_lune_pebble", "lune_pebble", 490, 800)
Shown("ST_curio_lune_mothwing", "lune_mothwing", 520, 800)
Shown("ST_curio_ent_acorncap", "ent_acorncap", 550, 800)
Shown("ST_curio_ent_barkscroll", "ent_barkscroll", 490, 840)
Shown("ST_curio_vent_feather", "vent_feather", 520, 840)
Shown("ST_curio_vent_dandelion", "vent_dandelion", 550, 840)
-- In the stone circle (ST_stone_circle at (-1750, 1100)), round its middle.
Shown("ST_circle_stone_1", "faery_1", -1780, 1090)
Shown("ST_circle_stone_2", "faery_2", -1720, 1090)
Shown("ST_circle_stone_3", "faery_3", -1750, 1120)
