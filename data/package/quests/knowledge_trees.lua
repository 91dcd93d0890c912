-- The tome's knowledge: one tree per competence, three nodes each, bought with faerie from the cheapest up. A node's
-- first function marks the purchase (the music tree also makes the muse speak); its second changes the game for
-- good (the tuning is saved with the game, so a saved node never runs again).

-- The purchase rings out (a sound of the game's effects group, 1000, that no object owns) and sparkles over the
-- tree page it was made on (the page's effect function stays only while a tree page has been opened).
local function Celebrate()
  PlaySound("sounds/jingle_positive.ogg", false, 1000, "")
  if PlayKnowledgeTreeFX then PlayKnowledgeTreeFX("fx/victoire.lua", 0, 0) end
end

function KN_Reached()
  Celebrate()
end

function KN_MusicReached()
  Celebrate()
  StartTalking("Muse", 4)
end

function KN_nature_1_Apply() SetGatherFactor(1.25) end
function KN_nature_2_Apply() SetSourceRegenerationFactor(1.5) end
function KN_nature_3_Apply() SetEatFactor(1.5) end
function KN_explo_1_Apply() SetPassiveCharacterSpeed(1.15) end
function KN_explo_2_Apply() SetSpiritFearFactor(0.7) end
function KN_explo_3_Apply() SetHungerDecrease(0.8) end
function KN_know_1_Apply() SetXpRatio(1.25) end
function KN_know_2_Apply() SetWorkFactor(1.25) end
function KN_know_3_Apply() SetFaerieGainedFactor(1.25) end
-- The first music node also opens the moonlit glade's pool (its element asks for one music node).
function KN_music_1_Apply() SetMusicianResistanceFactor(0.7) end
function KN_music_2_Apply() SetSocializeMoralIncrease(GetSocializeMoralIncrease() * 1.5) end
function KN_music_3_Apply() SetPassiveMoral(GetPassiveMoral() * 1.5) end

-- A tree lists its nodes by price whatever the order written; the first node of each costs the level-one price of
-- package/main.lua's knowledge-tree factors.
local function Tree(eCompetence, sCallback, tNodes)
  local tTree = { type = eCompetence }
  for _, tNode in ipairs(tNodes) do
    tTree[#tTree + 1] = KnowledgeNode{ name = tNode[1], price = tNode[2], callback_reached = sCallback,
                                       modifications_function = tNode[1] .. "_Apply" }
  end
  KnowledgeTree(tTree)
end

Tree(COMPETENCE_NATURE, "KN_Reached", { { "KN_nature_1", 30 }, { "KN_nature_2", 80 }, { "KN_nature_3", 160 } })
Tree(COMPETENCE_EXPLORATION, "KN_Reached", { { "KN_explo_1", 40 }, { "KN_explo_2", 90 }, { "KN_explo_3", 170 } })
Tree(COMPETENCE_KNOWLEDGE, "KN_Reached", { { "KN_know_1", 40 }, { "KN_know_2", 90 }, { "KN_know_3", 170 } })
Tree(COMPETENCE_MUSIC, "KN_MusicReached", { { "KN_music_1", 40 }, { "KN_music_2", 90 }, { "KN_music_3", 170 } })
