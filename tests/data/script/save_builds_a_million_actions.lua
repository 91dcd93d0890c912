-- The end of a forged save: a million actions built, then a villager's block to hold them all. Each action is an
-- object of the game's own, out of reach of the script's memory cap: the loading must stop long before.
for i = 1, 1000000 do Move{} end
Character{ name = "Hoarder" }
