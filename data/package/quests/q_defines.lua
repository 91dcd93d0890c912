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

-- What each main quest's end opens, by quest, set in the quest's file: { next = the quests it opens, the one to take
-- first first, each as { quest, its steps that can be worked at once... }, bestiary_page = the page the bestiary
-- stays on, if any }. A quest opened turns the bestiary to its first creature, whom the village meets only once the
-- quest is begun, and where the bestiary could not turn from it: an end that opens one names the page it keeps. A
-- quest that waits for another prerequisite stays out (the festival waits for the feast and the glade): the end of
-- its last prerequisite opens it.
T_what_follows = {}

-- The main quests in the tome, begun or not, and not done.
local function OpenMainQuests()
  local tMain = {}
  for _, sMain in ipairs(GetPrimaryBegunQuestsToDisplay()) do tMain[sMain] = true end
  for _, sMain in ipairs(GetPrimaryInProgressQuestsToDisplay()) do tMain[sMain] = true end
  return tMain
end

-- The quests sQuest's end opens go into the tome with their steps, the main ones' objectives onto the task list
-- (its first task must be the one the closing words name), and the bestiary stays on its page.
local function OpenFollowing(sQuest)
  local tFollows = T_what_follows[sQuest]
  local tNext = tFollows.next
  -- Listed last first: the tome opens on the quest to take first.
  for i = #tNext, 1, -1 do
    for j = #tNext[i], 2, -1 do
      DisplayQuestElementInTome(tNext[i][j], true)
    end
  end
  local tMain = OpenMainQuests()
  for _, t in ipairs(tNext) do
    if tMain[t[1]] then F_list_objective(t[1]) end
  end
  if tFollows.bestiary_page then SetBestiaryPage(tFollows.bestiary_page) end
end

-- A main quest's end tells the player what comes next: what it opens (T_what_follows), its own objective off the
-- task list, and its closing words ("<quest>_done", in the information panel, kept there until read) saying where
-- to go.
function F_open_what_follows(sQuest)
  PopElementTask(sQuest)
  OpenFollowing(sQuest)
  DisplayInformation(sQuest .. "_done", "backgrounds/dialog/vignette_fee", sQuest, 0, "", true)
end

-- A village saved by an earlier version of the sample, whose quests' ends opened less, would stay where nothing says
-- what to do: continued, each main quest done that opens a quest neither in the tome nor done, once every quest that
-- opens that one is done, opens what follows it as its end does now. Its closing words were read when it ended.
function F_reopen_what_follows()
  local tKnown = {}
  for _, tList in ipairs({ GetQuestsToDisplay(), GetPrimaryCompletedQuestsToDisplay(),
                           GetSecondaryCompletedQuestsToDisplay() }) do
    for _, sKnown in ipairs(tList) do tKnown[sKnown] = true end
  end
  local function Openable(sNext)
    for sEnded, tFollows in pairs(T_what_follows) do
      for _, t in ipairs(tFollows.next) do
        if t[1] == sNext and not IsQuestCompleted(sEnded) then return false end
      end
    end
    return true
  end
  for _, sDone in ipairs(GetPrimaryCompletedQuestsToDisplay()) do
    local bMissing = false
    for _, t in ipairs(T_what_follows[sDone] and T_what_follows[sDone].next or {}) do
      if not tKnown[t[1]] and Openable(t[1]) then bMissing = true end
    end
    if bMissing then OpenFollowing(sDone) end
  end
end
