#ifndef GAME_WORLD_MGCHARACTER_H
#define GAME_WORLD_MGCHARACTER_H

#include <vector>

#include "game/world/MGAnimatedObject.h"

class MGAnimal;
class MGCharacterBrain;

// The four competences a villager trains, by value; 0 is none.
namespace Competence {
enum : int {
  NONE = 0,
  NATURE = 1,
  EXPLORATION = 2,
  KNOWLEDGE = 3,
  MUSIC = 4,
};
} // namespace Competence

// A villager of one of the four kinds: its moral and hunger, its competences, its pet and its brain.
class MGCharacter : public MGAnimatedObject {
 public:
  // ---- Moral and hunger ----
  float GetMoral() const { return m_fMoral; }
  // Clamped to 0..100.
  void SetMoral(float fMoral);
  float GetHunger() const { return m_fHunger; }
  // Never below 0; no upper bound.
  void SetHunger(float fHunger);
  float GetHungerLimit() const { return m_fHungerLimit; }
  // Below its limit the gauge says hungry.
  bool IsHungry() const { return m_fHungerLimit > m_fHunger; }

  // ---- Competences (what the actions pay and read) ----
  int GetLikedCompetence() const { return m_eLikedCompetence; }
  int GetDislikedCompetence() const { return m_eDislikedCompetence; }
  // Percent.
  float GetLikedJobXpRatio() const { return m_fLikedJobXpRatio; }
  float GetDislikedJobXpRatio() const { return m_fDislikedJobXpRatio; }
  ErrorCodeID IncreaseCompetence(int eCompetence, float fXp);
  float GetWorkEfficiency(int eCompetence, bool bForEating);
  float GetXpRatio();

  // ---- Its brain, its pet and its fear ----
  MGCharacterBrain* GetBrain() const { return m_pBrain; }
  MGAnimal* GetAnimal() const { return m_pAnimal; }
  float GetFleeSpeed() const { return m_fFleeSpeed; }

  // Where frightened or idle villagers run to, filled by the level's FleePositions.
  static std::vector<TVec2> sm_vLeftFleePositions;
  static std::vector<TVec2> sm_vRightFleePositions;

 protected:
  float m_fMoral = 0.f;
  float m_fHunger = 0.f;
  float m_fHungerLimit = 0.f;
  float m_fFleeSpeed = 0.f;
  int m_eDislikedCompetence = Competence::NONE;
  int m_eLikedCompetence = Competence::NONE;
  float m_fLikedJobXpRatio = 0.f;
  float m_fDislikedJobXpRatio = 0.f;
  MGAnimal* m_pAnimal = nullptr;
  MGCharacterBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGCHARACTER_H
