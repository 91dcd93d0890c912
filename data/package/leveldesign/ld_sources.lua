-- Fernhollow's work places and food stocks. Each shows the picture of its stock: "backgrounds/sources/<name>_<key>",
-- shown from <key> percent (every source that can run out has one of key 0). Villagers work standing at the action
-- positions; a villager dropped on a source that uses drop positions is set down on one of them (they lie on the
-- walkable area, the game checks it) and works from there too. The label is the source's name, a text key of the
-- string tables, whose "<name>_desc" describes it. Things that stand as tall as a villager are drawn among the
-- villagers, on their foot; flat ones lie on the floor.

local SRC = "backgrounds/sources/"

-- ---- Food stocks ------------------------------------------------------------------------------------------------
-- The granary basket, a third full at the start: its pictures change at each third (20 of 60 is 33.3 %).
DepositZone{ name = "LD_reservoir",
  positionX = 0, positionY = 830,
  current_stock = 20, stock_max_value = 60,
  label = "LD_reservoir",
  layer = LAYER_CHARACTERS, ref_point_x = 65, ref_point_y = 94, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { -70, 850 }, { 70, 850 }, { 0, 890 }, { -60, 780 } },
  Image{ file = SRC .. "ld_reservoir_66", minimum_percent = 66 },
  Image{ file = SRC .. "ld_reservoir_33", minimum_percent = 33 },
  Image{ file = SRC .. "ld_reservoir_0", minimum_percent = 0 } }

-- The mill store.
DepositZone{ name = "LD_mill_stock",
  positionX = -600, positionY = 1060,
  current_stock = 0, stock_max_value = 100,
  label = "LD_mill_stock",
  layer = LAYER_FLOOR,
  action_position = { { -670, 1080 }, { -530, 1080 }, { -600, 1120 } },
  Image{ file = SRC .. "ld_mill_stock_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_mill_stock_0", minimum_percent = 0 } }

-- ---- The village ----------------------------------------------------------------------------------------------
-- The berry thicket, the village's food once the honey feast is over: it grows back in 45 seconds, more than
-- the largest village eats.
InteractiveZone{ name = "LD_berry_bush",
  positionX = 650, positionY = 620,
  unlimited = false, stock_max_value = 40, regeneration_time = 45,
  type = 1, HUD_name = "LD_berry_bush",
  label = "LD_berry_bush",
  layer = LAYER_CHARACTERS, ref_point_x = 60, ref_point_y = 94, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { 610, 665 }, { 690, 665 } },
  action_position = { { 580, 640 }, { 720, 640 }, { 650, 680 }, { 590, 570 } },
  Image{ file = SRC .. "ld_berry_bush_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_berry_bush_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_berry_bush_0", minimum_percent = 0 } }

-- The strawberry patch, the first lesson's work: on the green's west side, beside the cauldron, so that the opening
-- view shows it with the villagers clear of the edges where a carried villager scrolls the map.
InteractiveZone{ name = "LD_strawberry_patch",
  positionX = -240, positionY = 975,
  unlimited = false, stock_max_value = 30,
  type = 1, HUD_name = "LD_strawberry_patch",
  label = "LD_strawberry_patch",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { -280, 1020 }, { -200, 1020 } },
  action_position = { { -310, 995 }, { -170, 995 }, { -240, 1035 } },
  Image{ file = SRC .. "ld_strawberry_patch_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_strawberry_patch_0", minimum_percent = 0 } }

-- The piles of dead leaves.
InteractiveZone{ name = "LD_leaf_piles",
  positionX = 300, positionY = 620,
  unlimited = false, stock_max_value = 30,
  type = 0, HUD_name = "LD_leaf_piles",
  label = "LD_leaf_piles",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { 260, 665 }, { 340, 665 } },
  action_position = { { 265, 645 }, { 370, 640 }, { 300, 680 } },
  Image{ file = SRC .. "ld_leaf_piles_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_leaf_piles_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_leaf_piles_0", minimum_percent = 0 } }

-- The old well.
InteractiveZone{ name = "LD_old_well",
  positionX = -200, positionY = 700,
  unlimited = false, stock_max_value = 30,
  type = 0, HUD_name = "LD_old_well",
  label = "LD_old_well",
  layer = LAYER_CHARACTERS, ref_point_x = 55, ref_point_y = 114, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { -240, 745 }, { -160, 745 } },
  action_position = { { -270, 720 }, { -130, 720 }, { -200, 760 } },
  Image{ file = SRC .. "ld_old_well_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_old_well_0", minimum_percent = 0 } }

-- The planks and tools for the bridge, worked from the east bank: the broken deck is no ground to stand on.
InteractiveZone{ name = "LD_bridge",
  positionX = -800, positionY = 650,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_bridge",
  label = "LD_bridge",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { -720, 600 }, { -720, 710 } },
  action_position = { { -735, 625 }, { -735, 675 }, { -715, 715 } },
  Image{ file = SRC .. "ld_bridge_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_bridge_0", minimum_percent = 0 } }

-- The mill wheel.
InteractiveZone{ name = "LD_mill_wheel",
  positionX = -745, positionY = 1000,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_mill_wheel",
  label = "LD_mill_wheel",
  layer = LAYER_CHARACTERS, ref_point_x = 60, ref_point_y = 114, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { -705, 1045 }, { -745, 1080 } },
  action_position = { { -745, 1060 }, { -645, 1040 }, { -745, 930 } },
  Image{ file = SRC .. "ld_mill_wheel_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_mill_wheel_0", minimum_percent = 0 } }

-- The mill field.
InteractiveZone{ name = "LD_mill_field",
  positionX = -450, positionY = 1250,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_mill_field",
  label = "LD_mill_field",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { -490, 1295 }, { -410, 1295 } },
  action_position = { { -520, 1270 }, { -380, 1270 }, { -450, 1310 } },
  Image{ file = SRC .. "ld_mill_field_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_mill_field_0", minimum_percent = 0 } }

-- The listening stumps by the sage.
InteractiveZone{ name = "Sage",
  positionX = -500, positionY = 1440,
  type = 0, HUD_name = "Sage",
  label = "Sage",
  layer = LAYER_FLOOR,
  action_position = { { -560, 1390 }, { -440, 1390 } },
  Image{ file = SRC .. "sage_50", minimum_percent = 50 },
  Image{ file = SRC .. "sage_0", minimum_percent = 0 } }

-- The beehive: its three honey gatherers find it refilled as fast as they take from it.
InteractiveZone{ name = "LD_beehive",
  positionX = 950, positionY = 1300,
  unlimited = false, stock_max_value = 30, regeneration_time = 45,
  type = 1, HUD_name = "LD_beehive",
  label = "LD_beehive",
  layer = LAYER_CHARACTERS, ref_point_x = 50, ref_point_y = 124, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { 910, 1345 }, { 990, 1345 } },
  action_position = { { 880, 1320 }, { 1020, 1320 }, { 950, 1360 }, { 890, 1250 } },
  Image{ file = SRC .. "ld_beehive_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_beehive_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_beehive_0", minimum_percent = 0 } }

-- The honey table.
InteractiveZone{ name = "LD_honey_table",
  positionX = 60, positionY = 1120,
  type = 0, HUD_name = "LD_honey_table",
  label = "LD_honey_table",
  layer = LAYER_CHARACTERS, ref_point_x = 65, ref_point_y = 84, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { -10, 1140 }, { 130, 1140 } },
  Image{ file = SRC .. "ld_honey_table_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_honey_table_0", minimum_percent = 0 } }

-- The kitchen: a banquet's meal is its stock, which the cook's work wears down, about as long as the musician's
-- tune (package/quests/Q_population.lua); the banquet's end makes it ready for the next one.
InteractiveZone{ name = "LD_kitchen",
  positionX = 40, positionY = 980,
  unlimited = false, stock_max_value = 6,
  type = 0, HUD_name = "LD_kitchen",
  label = "LD_kitchen",
  layer = LAYER_CHARACTERS, ref_point_x = 65, ref_point_y = 94, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { -30, 1000 }, { 110, 1000 }, { 40, 1040 }, { -20, 930 } },
  Image{ file = SRC .. "ld_kitchen_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_kitchen_0", minimum_percent = 0 } }

-- The cauldron.
InteractiveZone{ name = "LD_cauldron",
  positionX = -80, positionY = 930,
  type = 0, HUD_name = "LD_cauldron",
  label = "LD_cauldron",
  layer = LAYER_CHARACTERS, ref_point_x = 55, ref_point_y = 94, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { -150, 950 }, { -10, 950 } },
  Image{ file = SRC .. "ld_cauldron_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_cauldron_0", minimum_percent = 0 } }

-- The stage.
InteractiveZone{ name = "LD_stage",
  positionX = 330, positionY = 1000,
  type = 0, HUD_name = "LD_stage",
  label = "LD_stage",
  layer = LAYER_CHARACTERS, ref_point_x = 85, ref_point_y = 84, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { 260, 1020 }, { 400, 1020 }, { 330, 1060 }, { 270, 950 } },
  Image{ file = SRC .. "ld_stage_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_stage_0", minimum_percent = 0 } }

-- The dance green.
InteractiveZone{ name = "LD_dance_green",
  positionX = 330, positionY = 1130,
  type = 0, HUD_name = "LD_dance_green",
  label = "LD_dance_green",
  layer = LAYER_FLOOR,
  action_position = { { 260, 1150 }, { 400, 1150 } },
  Image{ file = SRC .. "ld_dance_green_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_dance_green_0", minimum_percent = 0 } }

-- The nature training bed.
InteractiveZone{ name = "LD_nature_training",
  positionX = 800, positionY = 1150,
  unlimited = false, stock_max_value = 30, regeneration_time = 60,
  type = 1, HUD_name = "LD_nature_training",
  label = "LD_nature_training",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { 760, 1195 }, { 840, 1195 } },
  action_position = { { 730, 1170 }, { 870, 1170 }, { 800, 1210 } },
  Image{ file = SRC .. "ld_nature_training_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_nature_training_0", minimum_percent = 0 } }

-- The lookout.
InteractiveZone{ name = "LD_lookout",
  positionX = 1050, positionY = 420,
  type = 0, HUD_name = "LD_lookout",
  label = "LD_lookout",
  layer = LAYER_CHARACTERS, ref_point_x = 45, ref_point_y = 144, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { 980, 440 }, { 1120, 440 } },
  Image{ file = SRC .. "ld_lookout_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_lookout_0", minimum_percent = 0 } }

-- The standing stones.
InteractiveZone{ name = "LD_standing_stones",
  positionX = 1000, positionY = 820,
  type = 0, HUD_name = "LD_standing_stones",
  label = "LD_standing_stones",
  layer = LAYER_CHARACTERS, ref_point_x = 85, ref_point_y = 104, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { 930, 840 }, { 1070, 840 } },
  Image{ file = SRC .. "ld_standing_stones_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_standing_stones_0", minimum_percent = 0 } }

-- The echo rock.
InteractiveZone{ name = "LD_echo_rock",
  positionX = 560, positionY = 1350,
  type = 0, HUD_name = "LD_echo_rock",
  label = "LD_echo_rock",
  layer = LAYER_CHARACTERS, ref_point_x = 60, ref_point_y = 84, use_ref_point_x = true, use_ref_point_y = true,
  action_position = { { 490, 1370 }, { 630, 1370 } },
  Image{ file = SRC .. "ld_echo_rock_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_echo_rock_0", minimum_percent = 0 } }

-- ---- Across the river: the whispering wood and the moonlit glade -----------------------------------------------
-- Out of reach while the bridge is broken. Its deck is no ground yet (package/map.lua), so a villager set down
-- across the river would be cut off from the village: pieces of one picture of nothing (1200 x 960) lie over
-- everything west of the river's middle, in front of all the rest, and a villager let go over them is set down at
-- the bridge's east foot instead. Across the deck's band they stop at the river's west edge: the bridge's own
-- planks take a drop there. The mended bridge takes them away (Q03_End).
FAR_BANK = {
  { "north", -2000, -345 },  -- down to the deck's band
  { "deck", -2040, 160 },    -- the band, to the river's west edge
  { "south", -2000, 685 },   -- from the deck's band
  { "lake", -2000, 1300 },   -- down to the map's southern edge
}
for _, tPiece in ipairs(FAR_BANK) do
  InteractiveZone{ name = "LD_far_bank_" .. tPiece[1],
    positionX = tPiece[2], positionY = tPiece[3],
    type = 0, content = "LD_far_bank_desc",
    layer = LAYER_FOGS, ref_point_x = 0, ref_point_y = 0, use_ref_point_x = true, use_ref_point_y = true,
    use_drop_position = true, drop_position = { { -700, 590 }, { -690, 650 }, { -700, 720 } },
    Image{ file = SRC .. "ld_far_bank_0", minimum_percent = 0 } }
end

function OpenFarBank()
  for _, tPiece in ipairs(FAR_BANK) do SetVisible("LD_far_bank_" .. tPiece[1], false) end
end

-- The ruins.
InteractiveZone{ name = "LD_ruins",
  positionX = -1550, positionY = 600,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_ruins",
  label = "LD_ruins",
  layer = LAYER_CHARACTERS, ref_point_x = 80, ref_point_y = 104, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { -1590, 645 }, { -1510, 645 } },
  action_position = { { -1620, 620 }, { -1480, 620 }, { -1550, 660 } },
  Image{ file = SRC .. "ld_ruins_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_ruins_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_ruins_0", minimum_percent = 0 } }

-- The thorn thicket.
InteractiveZone{ name = "LD_thorn_thicket",
  positionX = -1000, positionY = 450,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_thorn_thicket",
  label = "LD_thorn_thicket",
  layer = LAYER_CHARACTERS, ref_point_x = 70, ref_point_y = 94, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { -1040, 495 }, { -960, 495 } },
  action_position = { { -1070, 470 }, { -930, 470 }, { -1000, 510 } },
  Image{ file = SRC .. "ld_thorn_thicket_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_thorn_thicket_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_thorn_thicket_0", minimum_percent = 0 } }

-- The glow-flowers under the firefly.
InteractiveZone{ name = "Luciole",
  positionX = -1200, positionY = 560,
  type = 0, HUD_name = "Luciole",
  label = "Luciole",
  layer = LAYER_FLOOR,
  action_position = { { -1270, 580 }, { -1130, 580 } },
  Image{ file = SRC .. "luciole_50", minimum_percent = 50 },
  Image{ file = SRC .. "luciole_0", minimum_percent = 0 } }

-- The moon pool.
InteractiveZone{ name = "LD_moon_pool",
  positionX = -1450, positionY = 1200,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_moon_pool",
  label = "LD_moon_pool",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { -1450, 1280 }, { -1530, 1260 } },
  action_position = { { -1520, 1220 }, { -1380, 1220 }, { -1450, 1260 } },
  Image{ file = SRC .. "ld_moon_pool_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_moon_pool_0", minimum_percent = 0 } }

-- The moon garden.
InteractiveZone{ name = "LD_moon_garden",
  positionX = -1150, positionY = 1320,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_moon_garden",
  label = "LD_moon_garden",
  layer = LAYER_FLOOR,
  use_drop_position = true, drop_position = { { -1190, 1365 }, { -1110, 1365 } },
  action_position = { { -1220, 1340 }, { -1080, 1340 }, { -1150, 1380 } },
  Image{ file = SRC .. "ld_moon_garden_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_moon_garden_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_moon_garden_0", minimum_percent = 0 } }

-- The lantern posts.
InteractiveZone{ name = "LD_lantern_posts",
  positionX = -1350, positionY = 1030,
  unlimited = false, stock_max_value = 40,
  type = 0, HUD_name = "LD_lantern_posts",
  label = "LD_lantern_posts",
  layer = LAYER_CHARACTERS, ref_point_x = 75, ref_point_y = 114, use_ref_point_x = true, use_ref_point_y = true,
  use_drop_position = true, drop_position = { { -1390, 1075 }, { -1310, 1075 } },
  action_position = { { -1420, 1050 }, { -1280, 1050 }, { -1350, 1090 } },
  Image{ file = SRC .. "ld_lantern_posts_67", minimum_percent = 67 },
  Image{ file = SRC .. "ld_lantern_posts_34", minimum_percent = 34 },
  Image{ file = SRC .. "ld_lantern_posts_0", minimum_percent = 0 } }

-- The festival ring.
InteractiveZone{ name = "LD_festival_ring",
  positionX = -1500, positionY = 1330,
  type = 0, HUD_name = "LD_festival_ring",
  label = "LD_festival_ring",
  layer = LAYER_FLOOR,
  action_position = { { -1570, 1350 }, { -1430, 1350 } },
  Image{ file = SRC .. "ld_festival_ring_50", minimum_percent = 50 },
  Image{ file = SRC .. "ld_festival_ring_0", minimum_percent = 0 } }
