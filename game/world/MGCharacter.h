#ifndef GAME_WORLD_MGCHARACTER_H
#define GAME_WORLD_MGCHARACTER_H

#include <vector>

#include "engine/render/HX2DRenderableObject.h"

// A villager. So far only what the game object and the level scripts already need of it: its moral, sampled for
// the statistics, and the two lists of places where scared or idle villagers run to, filled by the level's
// FleePositions.
class MGCharacter : public HX2DRenderableObject {
 public:
  float GetMoral() const { return m_fMoral; }

  static std::vector<TVec2> sm_vLeftFleePositions;
  static std::vector<TVec2> sm_vRightFleePositions;

 protected:
  float m_fMoral = 0.f;
};

#endif // GAME_WORLD_MGCHARACTER_H
