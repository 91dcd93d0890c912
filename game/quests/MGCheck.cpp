// A requirement of a quest or a quest element, and the one rule by which every owner tests it.
#include "game/quests/MGCheck.h"

#include <cstring>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "game/core/MGGameHooks.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"

namespace {

const HX2DField<MGCheckData> kCheckFields[] = {
    {"value_type", &MGCheckData::m_sValueType, ""},
    {"level", &MGCheckData::m_iLevel, 0},
    {"is_for_knowledge_tree", &MGCheckData::m_bIsForKnowledgeTree, false},
};

// The words of the four competences, exactly as the quest scripts write them.
struct CompetenceWord {
  const char* sWord;
  int eCompetence;
};
const CompetenceWord kCompetenceWords[] = {
    {"nature", Competence::NATURE},
    {"exploration", Competence::EXPLORATION},
    {"knowledge", Competence::KNOWLEDGE},
    {"music", Competence::MUSIC},
};

} // namespace

ErrorCodeID MGCheck::LoadFromLua(TLuaTable* pTable, MGCheck* pCheck) {
  HX2D_CHECK(pCheck != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pCheck, kCheckFields);
  return 0;
}

int MGCheck::CompetenceOf(const str& sValueType) {
  for (const CompetenceWord& word : kCompetenceWords)
    if (sValueType == word.sWord) return word.eCompetence;
  return Competence::NONE;
}

bool MGCheck::IsCompetenceCheck() const { return GetCompetence() != Competence::NONE; }

bool MGCheck::HasKnownValueType() const {
  return IsCompetenceCheck() || m_sValueType == "food" || m_sValueType == "faerie";
}

bool MGCheck::IsMet(const MGCharacter* pCharacter) const {
  const int eCompetence = GetCompetence();
  if (eCompetence != Competence::NONE) {
    if (m_bIsForKnowledgeTree) return MGKnowledgeTree::GetLevel(eCompetence) >= m_iLevel;
    if (pCharacter == NULL) return true;
    return pCharacter->GetCompetenceLevel(eCompetence) >= m_iLevel;
  }
  // The level compared as a number with the amount: a reserve of 39.5 does not reach a level of 40.
  if (m_sValueType == "food") {
    MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
    return pFoodStocks && pFoodStocks->GetFoodReserveValue() >= m_iLevel;
  }
  const MGIGame* pGame = MGIGame::Get();
  return pGame && pGame->GetFaerie() >= m_iLevel;
}
