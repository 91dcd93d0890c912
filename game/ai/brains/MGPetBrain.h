#ifndef GAME_AI_BRAINS_MGPETBRAIN_H
#define GAME_AI_BRAINS_MGPETBRAIN_H

#include "game/ai/brains/MGBrain.h"

// A pet's brain has nothing of its own to describe.
class MGPetBrainDesc : public MGBrainDesc {};

// A pet trails the object that owns it: whenever it has nothing to do and its owner is more than 55 pixels away,
// it follows.
class MGPetBrain : public MGBrain {
 public:
  explicit MGPetBrain(MGAnimatedObject* pOwner);

  // A running follow goes on until it is finished, when the whole queue goes; with nothing running, a follow
  // starts once the pet's owner is more than 55 pixels away.
  ErrorCodeID UpdateIntentions(float fDt) override;

  // The object the pet belongs to (a villager or a spirit), which it trails. The pet sets it when it is given its
  // owner; it outlives the pet.
  void SetFollowedObject(MGAnimatedObject* pFollowedObject) { m_pFollowedObject = pFollowedObject; }
  MGAnimatedObject* GetFollowedObject() const { return m_pFollowedObject; }

 protected:
  MGAnimatedObject* m_pFollowedObject = nullptr;
};

#endif // GAME_AI_BRAINS_MGPETBRAIN_H
