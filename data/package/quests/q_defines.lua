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

-- A main quest's objective onto the task list, below every objective listed before it: the list shows first the one
-- listed last (each main quest done lowers the priority by one; the list sorts lowest first and keeps the order of
-- equal ones). A quest already listed keeps its place. (0 - n: a plain minus would give the first one -0.)
function F_list_objective(sQuest)
  PushTask(sQuest .. "_objective", sQuest, 0 - #GetPrimaryCompletedQuestsToDisplay())
end

-- A main quest's end tells the player what comes next. The quests it opens go into the tome, each with the steps
-- that can be worked at once; those that are main quests put their objectives on the task list; the ended quest's
-- objective leaves it; and its closing words ("<quest>_done", in the information panel, kept there until read) say
-- where to go. tNext names the quests it opens, the one to take first first, each as { quest, its steps... }. A
-- quest that waits for another prerequisite stays out of both (the festival waits for the feast and the glade): the
-- end of its last prerequisite opens it.
function F_open_what_follows(sQuest, tNext)
  PopElementTask(sQuest)
  -- Listed last first: the tome opens on the quest to take first.
  for i = #tNext, 1, -1 do
    for j = #tNext[i], 2, -1 do
      DisplayQuestElementInTome(tNext[i][j], true)
    end
  end
  -- The task list shows its first task, which must be the one the closing words name.
  local tMain = {}
  for _, sMain in ipairs(GetPrimaryBegunQuestsToDisplay()) do tMain[sMain] = true end
  for _, sMain in ipairs(GetPrimaryInProgressQuestsToDisplay()) do tMain[sMain] = true end
  for _, t in ipairs(tNext) do
    if tMain[t[1]] then F_list_objective(t[1]) end
  end
  DisplayInformation(sQuest .. "_done", "backgrounds/dialog/vignette_fee", sQuest, 0, "", true)
end
