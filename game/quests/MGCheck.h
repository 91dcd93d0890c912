#ifndef GAME_QUESTS_MGCHECK_H
#define GAME_QUESTS_MGCHECK_H

#include "engine/core/HX2DObject.h"

class MGCharacter;
class TLuaTable;

// What a requirement says, as a "Check" table nested in a quest or a quest element gives it.
struct MGCheckData {
  // "nature", "exploration", "knowledge", "music", "food" or "faerie"; any other word is tested as faerie.
  str m_sValueType;
  int m_iLevel = 0;
  // A competence requirement is then met by the village's knowledge tree of that competence, not by a villager.
  bool m_bIsForKnowledgeTree = false;
};

// One requirement a quest or a quest element carries: a level in a competence (a villager's, or the number of
// reached nodes of the competence's knowledge tree), or an amount of food in reserve or of faerie. Owners hold
// their checks by value and test them in order, stopping at the first that fails.
class MGCheck : public HX2DBase, public MGCheckData {
 public:
  MGCheck() = default;
  MGCheck(const MGCheck&) = default;
  MGCheck& operator=(const MGCheck&) = default;

  // Reads "value_type", "level" and "is_for_knowledge_tree"; missing keys keep the defaults. Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGCheck* pCheck);

  // The competence a word names (Competence::NATURE..MUSIC), Competence::NONE for any other word.
  static int CompetenceOf(const str& sValueType);
  // This check's competence, Competence::NONE when it tests food or faerie.
  int GetCompetence() const { return CompetenceOf(m_sValueType); }
  bool IsCompetenceCheck() const;
  // Whether value_type is one of the words the rule knows: a competence, "food" or "faerie". Any other word (a
  // typo, a capital) is still tested against the faerie, which is why its owner is told.
  bool HasKnownValueType() const;

  // Whether the requirement holds now. A competence check on the villager's own level is skipped (holds) without
  // a villager; food compares the game's reserve, everything else the faerie, both as numbers. Without a running
  // game food and faerie hold nothing.
  bool IsMet(const MGCharacter* pCharacter) const;

  const str& GetValueType() const { return m_sValueType; }
  int GetLevel() const { return m_iLevel; }
  bool IsForKnowledgeTree() const { return m_bIsForKnowledgeTree; }
};

#endif // GAME_QUESTS_MGCHECK_H
