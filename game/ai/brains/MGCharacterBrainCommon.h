#ifndef GAME_AI_BRAINS_MGCHARACTERBRAINCOMMON_H
#define GAME_AI_BRAINS_MGCHARACTERBRAINCOMMON_H

// What the files of the villager's brain (MGCharacterBrain*.cpp) share; no other file includes it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/world/MGAnimation.h"
#include "sdk/core/Types.h"

class MGCharacter;
class MGQuestElement;

namespace character_brain {

// In MGCharacterBrain.cpp.
// A tuning value of the scripts; 0 when the scripts do not give it, which is logged once per game and name (a
// warning: the villagers still live, only not as tuned).
double GlobalNumber(const char* pName);
bool SamePoint(const TVec2& a, const TVec2& b);
float DrawFloat();
// One of uCount, 0 without a generator; uCount must be at least 1.
size_t DrawIndex(size_t uCount);
void TriggerTutorial(const char* sName);
bool IsGatheringElement(const MGQuestElement* pElement);

// In MGCharacterBrainNeeds.cpp.
// A villager about to eat, gather or flee lets go of what it carries.
void DropCarriedObject(MGCharacter* pCharacter);
// The flee positions on the villager's side of the map where no villager stands.
std::vector<TVec2> FreeFleePositions(const TVec2& vPosition);

// An animation a brain builds (fear, a wait at the job, music against a spirit, a social exchange), kept in the
// queue once done as an animation from a script is. Null after a reported failure.
template <class TAnim, class TDesc>
TAnim* BuildAnim(TDesc& desc, Animation::AnimationID eAnim, const str& sLabel) {
  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ANIM);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIM);
  desc.m_eAnim = static_cast<int64_t>(eAnim);
  desc.m_sLabel = sLabel;
  TAnim* pAnim = new TAnim();
  if (HX2D_REPORT(pAnim->Create( &desc )) != 0) {
    delete pAnim;
    return nullptr;
  }
  return pAnim;
}

} // namespace character_brain

#endif // GAME_AI_BRAINS_MGCHARACTERBRAINCOMMON_H
