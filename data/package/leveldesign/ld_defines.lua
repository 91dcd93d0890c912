-- Values the level-design files share. package/main.lua runs this file before them; the loading itself skips it
-- (its path is leveldesign_variable_defines).

-- Drawing layers, back to front: the ground, things lying on it, villagers and what stands as tall as they do,
-- what flies, the fog, and whatever the player is dragging.
LAYER_BACKGROUND = 0
LAYER_FLOOR = 1
LAYER_CHARACTERS = 2
LAYER_AIR = 3
LAYER_FOGS = 4
LAYER_SELECTED_OBJECT = 5
