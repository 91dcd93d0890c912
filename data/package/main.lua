-- Fernhollow, the sample village: the level's settings, its tuning and the functions the game calls on the first
-- frame and when the player leaves. The game runs this file once per game, after the other files directly in
-- package/ (the map) and before the level design (package/leveldesign) and the quests (package/quests); everything
-- here is set again at every new game, so nothing a previous game changed carries over.

-- ---- Files the loading skips: shared values, run from here so that every later file finds them -----------------
leveldesign_variable_defines = "package/leveldesign/ld_defines.lua"
quests_variable_defines = "package/quests/q_defines.lua"
for _, sFile in ipairs({ leveldesign_variable_defines, quests_variable_defines }) do
  if not RunScript(sFile) then
    error("the level cannot be built without " .. sFile, 0)
  end
end

-- ---- The world ------------------------------------------------------------------------------------------------
-- The world's spatial index: its levels of subdivision, and how far it reaches beyond the world's bounds plus 256
-- (x -1744 to 1744, y -44 to 1756). The painting's tiles go 352 pixels past the bounds to the east and 504 to the
-- south; a tile outside the index would never be drawn.
quadtree_level_of_details = 5
quadtree_secure_distance_width = 256
quadtree_secure_distance_height = 512

-- Camera: how far up from the bottom of the map the view stops (so the lake never fills the screen), a dragged
-- villager's lift above the pointer, the speed of scrolling by keys and screen edges, and how fast the view
-- follows a walking villager.
hud_offset = 100
selection_character_offset = 20
scrolling_factor = 2
cam_transition_speed = 4

-- The mist over the parts of the valley still to be freed drifts up to these distances (pixels) around its place,
-- each target spread by that share of them, at that speed (pixels per millisecond).
fog_settings = { offset_x = 40, offset_y = 24, delta_offset = 0.3, speed = 0.01 }

-- Sounds of the world are at full volume within the first distance from the view's centre and silent past the
-- second.
sound_attenuation_distance_min = 300
sound_attenuation_distance_max = 1200

-- The village starts with this many villagers (config/init.cfg places them).
start_character_number = 8

-- A continued game catches up with the time spent away (the away report shows what it did).
G_use_time_to_time = 1

-- ---- Tuning -----------------------------------------------------------------------------------------------------
-- What a new game's statistics start from (the faerie and the food the village begins with).
G_strating_faerie = 10
G_strating_food = 20

-- Food: below the first amount idle villagers are asked to gather (that share of them), below the second they go
-- gathering by themselves.
G_start_food_quantity = 15
G_stop_food_quantity = 8
G_percentage_recolting = 0.3

-- Banquets: each villager eats banquet_cost_per_character (config/init.cfg), the total raised to the first power;
-- afterwards the granary holds G_banquet_stock_per_character per villager, raised to the second power.
G_banquet_cost_power_factor = 1.25
G_banquet_stock_power_factor = 1.1
G_banquet_stock_per_character = 30

-- The four quest elements that make up a banquet, and the share of a quest element's progress between two
-- progress callbacks (percent).
G_banquet_cook = "QE_banquet_cook"
G_banquet_brew = "QE_banquet_brew"
G_banquet_play = "QE_banquet_play"
G_banquet_dance = "QE_banquet_dance"
G_percent_callback = 10

-- Quest elements: the work time before the first percent shows (seconds), how often a finished element waiting to
-- be seen reminds the player (seconds), and how long it must then stay on screen before it completes (seconds).
G_time_to_first_percent = 4
G_reminder_time = 30
G_time_on_sight = 2
-- The information panel's pause between two messages (seconds).
G_interval_time = 1

-- The chance of a random event after a time away grows from the minimum to the maximum (percent) over that many
-- seconds.
G_min_percent_event = 5
G_max_percent_event = 40
G_time_to_max_percent_event = 1800

-- Collectibles: at most this many on the map at once, this far apart; they fade out over the first time (seconds,
-- like every time of theirs) after the dog has let go of them and the second has passed; the chance that one
-- appears at a spawn test, before and after it has once been taken.
G_max_collection_objects = 2
G_collection_objects_distance = 300
G_collection_object_fade_time = 3
G_collection_object_wait_before_fade_time = 60
G_spawn_probability_not_taken = 0.6
G_spawn_probability_taken = 0.2

-- Tips: the idle-villager hint comes after a random time between these two (seconds); the spirit hint after a
-- spirit has waited that long.
G_idle_warn_min_time = 60
G_idle_warn_max_time = 120
G_spirit_wait_before_tip = 45

-- Moods: a villager is happy from the first moral, very happy from the second.
minimum_moral_as_happy = 40
minimum_moral_as_very_happy = 75

-- Knowledge trees: a node costs the base factor times its level's factor times its competence's factor; the
-- cheapest first node costs 10 x 3 x 1 = 30 faerie.
G_knowledge_tree_cost_factor = 10
G_knowledge_tree_level1_cost_factor = 3
G_knowledge_tree_naturecost_factor = 1
G_knowledge_tree_explorationcost_factor = 1.3333
G_knowledge_tree_knowledgecost_factor = 1.3333
G_knowledge_tree_musiccost_factor = 1.3333

-- A gnome and a dryad working together add this much to a source's work factor (added, not multiplied: 1.25 more
-- than doubles the work of a duo at factor 1).
G_boost_quest_duo = 1.25

-- Villagers together: a social moment the player starts by dropping one villager on another lasts this long
-- (seconds); while the player is away, food gathering goes this much faster (the share of its time it takes).
G_socialize_time = 4
G_recolting_quest_TtT_decrease_factor = 0.5

-- Creatures' speeds (map units per second).
bee_flying_speed = 90
hermit_faery_flying_speed = 70
luciole_flying_speed = 60
labrador_walk_speed = 140

-- The dog, left to itself, picks the work nobody has taken up: one already begun weighs this much against one not
-- begun yet. Now and then it barks at the end of a run.
labrador_intention_weight_quest_begun = 3
labrador_intention_weight_quest_not_begun = 1
function F_labrador_bark_highlight(sDog)
  PlaySound("sounds/animaux/labrador/bark", false, 1000, sDog)
  return true
end
function F_labrador_bark_stop(sDog)
  return true
end

-- The shop opens from this button of the bottom HUD.
G_shop_button_name = "boutique"

-- ---- Work: gathering, deposits and meals -------------------------------------------------------------------------
-- Experience a villager earns each frame gathering at the nature training spot while the mill's store is the one
-- being filled.
mill_nature_xp = 0.01

-- A meal munches from its start until it is eaten or given up (the callbacks every Eat{} takes unless it names
-- others). Each answers true: the meal goes on whether or not the sound could play.
function PlayEatSound(sCharacter)
  PlayCharacterSound("sound_eat", true, 1000, sCharacter)
  return true
end

function KillEatSound(sCharacter)
  KillCharacterSound("sound_eat", 1000, sCharacter)
  return true
end

-- ---- The level's own variables, kept in the save (type 0: whole number, 1: number, 2: text) ----------------------
G_banquet_payed = 0     -- the running banquet's food has been paid
G_tuto_stage = 0        -- how far the linear tutorial has gone
G_q06_announced = 0     -- the spirit's departure from the wood has been announced
tab_saved_variables = {
  G_banquet_payed = 0,
  G_tuto_stage = 0,
  G_q06_announced = 0,
}

-- ---- The first frame --------------------------------------------------------------------------------------------
-- InitLevel runs first on every game, new or continued; then one of the three others.

-- Whether the in-game quit dialog is open (a second Escape or close request must not stack another one).
local bQuitDialogOpen = false

function InitLevel()
  bQuitDialogOpen = false
end

-- A new game: the view already stands on the village green (config/init.cfg); the faery welcomes the player and
-- her lessons begin (package/quests/guide.lua).
function InitNewGame()
  StartLinearTutorial()
end

-- A new game started over a saved one ("Start over" in the menu): the same start.
function InitNewStartGame()
  InitNewGame()
end

-- A saved game continued. The level is built as for a new game: a bridge mended in the saved game is walkable
-- again, and a mill wheel mended turns alone (a village saved before the wheel's picture gave way to it showed
-- both). A village saved before the quests' ends opened what follows them, and the mill's field was listed once the
-- wheel turned, is opened as they open it now. Then the player reads what happened while away; the game waits until
-- the report is closed.
function InitLoadGame()
  if IsQuestCompleted("Q03_mend_bridge") then LayBridgeDeck() end
  if IsQuestElementCompleted("QE04_fix_wheel") then Q04_WheelMended() end
  F_reopen_what_follows()
  DoModal("scripts/awayreport.lua")
end

-- ---- Leaving ------------------------------------------------------------------------------------------------------
-- Escape or the window's close button during a game. The player chooses between going back to the menu, leaving
-- the program and playing on; the village is saved before either way out. The game waits while the question is
-- asked (a game without PauseGame plays on behind it).
local function PauseWhileAsking(bPause)
  if PauseGame then PauseGame(bPause) end
end

function F_quit_ig()
  if bQuitDialogOpen then return end
  local tChoices = {
    on_menu = function()
      bQuitDialogOpen = false
      CloseWindow()
      SaveBeforeLeaving(function() SendMessage("quit") end, function() PauseWhileAsking(false) end)
    end,
    on_quit = function()
      SaveBeforeLeaving(function() QuitGame() end)
    end,
    on_resume = function()
      bQuitDialogOpen = false
      CloseWindow()
      PauseWhileAsking(false)
    end,
  }
  if DoModal("scripts/quitgame.lua", tChoices) then
    bQuitDialogOpen = true
    PauseWhileAsking(true)
  end
end
