-- The smallest level there is: one piece of ground, one music, first-frame functions that do nothing, and a
-- counter that says the script ran.
gScenarioMainRuns = (gScenarioMainRuns or 0) + 1

Tile{ image = "backgrounds/tiles/t_0_0", frame_number = -1, positionX = 0, positionY = 0 }
CheckTiles()
number_of_possible_musics = 1

-- The tuning every level gives the game's record; none of it may be 0.
G_start_food_quantity, G_stop_food_quantity, G_percentage_recolting = 15, 8, 0.3
G_banquet_cost_power_factor, G_banquet_stock_power_factor, G_banquet_stock_per_character = 1.25, 1.1, 30
G_min_percent_event, G_max_percent_event, G_time_to_max_percent_event = 5, 40, 1800
G_max_collection_objects, G_collection_objects_distance = 2, 300
G_idle_warn_min_time, G_idle_warn_max_time, G_spirit_wait_before_tip = 60, 120, 45
minimum_moral_as_happy, minimum_moral_as_very_happy = 40, 75
G_knowledge_tree_cost_factor, G_knowledge_tree_level1_cost_factor, G_knowledge_tree_naturecost_factor = 10, 3, 1
G_knowledge_tree_explorationcost_factor, G_knowledge_tree_knowledgecost_factor = 1.3333, 1.3333
G_knowledge_tree_musiccost_factor = 1.3333
tab_saved_variables = {}

function InitLevel() end
function InitNewGame() end
function InitNewStartGame() end
function InitLoadGame() end

-- Escape during the game asks whether to go on (the game window's "continue playing?" question).
function F_quit_ig()
  SendMessage("continueverify")
end

-- --- spirits ---
-- The new game's record (config/init.cfg) places the wood's spirit; this level has no wood and no walkable area for
-- it to wander, so it does without.
Spirit = function() return 0 end
