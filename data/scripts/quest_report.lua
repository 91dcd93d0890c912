-- The tome's quest page: the quests begun and those finished, main ones first, one button each; a click shows that
-- quest's elements (a finished one with its stamp and closing words).
RunScript("scripts/tomepage.lua")
local tContainer = { type = "QuestContainer", name = "quests", x = 80, y = 120, w = 420, h = 560,
                     font_done = { "fonts/DejaVuSans.ttf", 15, { 0.25, 0.4, 0.15, 1 } },
                     font_undone = { "fonts/DejaVuSans.ttf", 15, { 0.3, 0.2, 0.1, 1 } } }
local iY = 40
local function AddQuests(tQuests, sMark)
  for _, sQuest in ipairs(tQuests or {}) do
    local base = "buttons/tome/quest_entry_"
    table.insert(tContainer, { type = "Button", name = sQuest, x = 20, y = iY, w = 380, h = 36, text = sQuest,
      size = 15, color = { 0.3, 0.18, 0.08, 1 },
      images = { base .. "up", base .. "down", base .. "uphover", base .. "downhover" },
      command = function() SwitchToQuestDescription() end })
    table.insert(tContainer, { type = "Image", name = "mark_" .. sQuest, x = 0, y = iY + 4, w = 28, h = 28,
      texture = "backgrounds/tome_sommaire/" .. sMark })
    iY = iY + 42
  end
end
-- Under way (work left on an element) or begun and waiting on its last step: both are the player's quests of now.
AddQuests(GetPrimaryInProgressQuestsToDisplay(), "quest_primary")
AddQuests(GetPrimaryBegunQuestsToDisplay(), "quest_primary")
-- The finished ones close each column: the player reads them back, they no longer ask for work.
AddQuests(GetPrimaryCompletedQuestsToDisplay(), "quest_primary")
-- The secondary quests follow in the same column, under their own heading below the page's lower ornament (after
-- the main quests when those reach further down).
local iSecondaryHeadingY = math.max(420, tContainer.y + iY + 10)
iY = iSecondaryHeadingY - tContainer.y + 50
AddQuests(GetSecondaryInProgressQuestsToDisplay(), "quest_secondary")
AddQuests(GetSecondaryBegunQuestsToDisplay(), "quest_secondary")
AddQuests(GetSecondaryCompletedQuestsToDisplay(), "quest_secondary")
local TEXT = { 0.2, 0.14, 0.1, 1 }
-- The container comes last: it looks up the page's other windows when it is built.
return TomePage("quest_report", "page_quests", {
  { type = "Text", name = "q_primary_book", x = 100, y = 110, w = 380, h = 30, text = "q_primary_book", size = 20,
    color = TEXT },
  { type = "Text", name = "q_secondary_book", x = 100, y = iSecondaryHeadingY, w = 380, h = 30,
    text = "q_secondary_book", size = 20, color = TEXT },
  { type = "Text", name = "quest_name", x = 540, y = 150, w = 400, h = 36, translate = false, size = 22, color = TEXT },
  { type = "Text", name = "quest_objective", x = 540, y = 190, w = 400, h = 50, translate = false, size = 15,
    color = TEXT },
  { type = "Text", name = "quest_description", x = 540, y = 245, w = 400, h = 90, translate = false, size = 14,
    color = TEXT },
  { type = "Window", name = "quests_description_image", x = 500, y = 345, w = 440, h = 200 },
  { type = "Window", name = "quests_elements_description", x = 520, y = 345, w = 420, h = 200 },
  -- A finished quest's closing words under its steps' lines (three at most in a quest of the sample), with room for
  -- each step's words and the quest's own in either language.
  { type = "Text", name = "quests_elements_done", x = 540, y = 450, w = 400, h = 220, translate = false, size = 14,
    color = TEXT },
  -- The stamp of a finished quest, in the page's top corner: above the quest's name, clear of every text of the page
  -- and of the close button.
  { type = "Image", name = "quest_finished", x = 844, y = 50, w = 96, h = 96,
    texture = "backgrounds/tome_sommaire/quest_finished" },
  { type = "Button", name = "back", x = 540, y = 680, w = 56, h = 56,
    images = { "buttons/tome/page_previous_up", "buttons/tome/page_previous_down",
               "buttons/tome/page_previous_uphover" },
    command = function() SwitchToQuests() end },
  tContainer,
})
