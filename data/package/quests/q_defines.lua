-- Values the quest files share. package/main.lua runs this file before them; the loading itself skips it (its path
-- is quests_variable_defines).

-- The four competences, as knowledge trees number them.
COMPETENCE_NATURE = 1
COMPETENCE_EXPLORATION = 2
COMPETENCE_KNOWLEDGE = 3
COMPETENCE_MUSIC = 4

-- A start condition for the elements that any villager may take at any time (collectibles have no source to ask).
function F_always()
  return true
end

-- A collection piece brought in shows its picture where its collection is kept (the curio shelf, the stone circle).
-- The deposit runs this as it ends, before the villager lets go of the piece, so she still carries it. A picture
-- that cannot be shown is reported by DisplayDroppedObject itself: the piece is still handed over and counted.
function F_show_delivered_piece(sCharacter)
  DisplayDroppedObject(sCharacter)
  return true
end
