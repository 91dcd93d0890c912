-- Fernhollow's decor: what stands on the painted ground (the great oak, the stall, the curio shelf, the bridge, the
-- mill's planks, the old stones, the young trees of the plots, the tutorial's arrow), the three zones of the
-- valley, and the mist over the two that are still to be freed. Pictures are "backgrounds/decor/<name>", drawn
-- from art/backgrounds/decor; an anchored picture stands on its reference point (in its own pixels), placed at the
-- object's position.

local DECOR = "backgrounds/decor/"

-- Something villagers walk round and behind, standing on its foot.
local function Standing(tObject, iFootX, iFootY)
  tObject.layer = LAYER_CHARACTERS
  tObject.ref_point_x, tObject.ref_point_y = iFootX, iFootY
  tObject.use_ref_point_x, tObject.use_ref_point_y = true, true
  return tObject
end

-- ---- The village ----------------------------------------------------------------------------------------------
StaticObject(Standing({ name = "ST_great_oak", HUD_name = "ST_great_oak", image = DECOR .. "great_oak",
  positionX = 120, positionY = 760 }, 150, 300))
StaticObject(Standing({ name = "ST_market_stall", HUD_name = "ST_market_stall", image = DECOR .. "market_stall",
  positionX = 430, positionY = 760 }, 90, 150))
-- Collected treasures are brought to the foot of the shelf, at (520, 910).
StaticObject(Standing({ name = "ST_curio_shelf", HUD_name = "ST_curio_shelf", image = DECOR .. "curio_shelf",
  positionX = 520, positionY = 880 }, 60, 132))

-- The mill's store lies under old planks until the mill turns again.
StaticObject{ name = "ST_mill_planks", image = DECOR .. "mill_planks", layer = LAYER_FLOOR,
  positionX = -600, positionY = 1060 }

-- The plots where young trees grow; the village clears one for each villager past eight.
for i, tPlot in ipairs({ { 700, 900 }, { 780, 990 }, { 870, 900 }, { 930, 1050 } }) do
  TreePopulation(Standing({ name = "TP_plot_" .. i, image = DECOR .. "sapling",
    positionX = tPlot[1], positionY = tPlot[2] }, 40, 94))
end

-- The tutorial's arrow over the strawberry patch, its tip just above the berries. It fades out in a second once
-- the patch's harvest is over (QE01_End).
FadingObject{ name = "FO_tuto_arrow", image = DECOR .. "tuto_arrow", layer = LAYER_AIR,
  positionX = -240, positionY = 935, ref_point_x = 32, ref_point_y = 76, use_ref_point_x = true,
  use_ref_point_y = true, fading_time = 30, callback = "F_tuto_arrow_faded" }

-- Called once the arrow has faded out (it is hidden by then).
function F_tuto_arrow_faded()
end

-- ---- The river --------------------------------------------------------------------------------------------------
-- The bridge's deck, broken until the villagers mend it; the mended one waits hidden.
StaticObject{ name = "ST_bridge_broken", image = DECOR .. "bridge_broken", layer = LAYER_FLOOR,
  positionX = -800, positionY = 650 }
StaticObject{ name = "ST_bridge_fixed", image = DECOR .. "bridge_fixed", layer = LAYER_FLOOR,
  positionX = -800, positionY = 650, visible = false }

-- ---- The glade --------------------------------------------------------------------------------------------------
-- The faery stones are brought to the middle of the ring, at (-1720, 1130).
StaticObject{ name = "ST_stone_circle", HUD_name = "ST_stone_circle", image = DECOR .. "stone_circle",
  layer = LAYER_FLOOR, positionX = -1750, positionY = 1100 }

-- ---- Zones and mist ---------------------------------------------------------------------------------------------
-- The village is free from the start; the wood and the glade across the river are hidden in mist that thins as
-- the work in them advances.
Zone{ name = "Z_village", position1x = -760, position1y = 300, position2x = 1200, position2y = 1500 }
Zone{ name = "Z_whispering_wood", position1x = -2000, position1y = 300, position2x = -840, position2y = 900 }
Zone{ name = "Z_moonlit_glade", position1x = -2000, position1y = 900, position2x = -840, position2y = 1500 }

local tMist = {
  Z_whispering_wood = { { -1700, 450 }, { -1300, 450 }, { -1600, 760 }, { -1100, 720 } },
  Z_moonlit_glade = { { -1700, 1050 }, { -1300, 1150 }, { -1550, 1380 } },
}
for _, sZone in ipairs({ "Z_whispering_wood", "Z_moonlit_glade" }) do
  for i, tAt in ipairs(tMist[sZone]) do
    Fog{ name = sZone .. "_fog_" .. i, zone = sZone, image = DECOR .. "fog", positionX = tAt[1],
      positionY = tAt[2] }
  end
end
