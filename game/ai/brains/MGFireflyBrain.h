#ifndef GAME_AI_BRAINS_MGFIREFLYBRAIN_H
#define GAME_AI_BRAINS_MGFIREFLYBRAIN_H

#include "game/ai/brains/MGBrain.h"

class MGFireflyBrainDesc : public MGBrainDesc {
 public:
  str m_sFollowedObject;
};

// The firefly's brain trails the villager it was given, as a pet's brain trails its owner: with nothing to do and
// the villager more than 55 pixels away, it follows.
//
// The villager may leave the world while it is followed: the brain keeps its id beside the pointer and drops the
// pointer once the registry no longer holds that very object under that id.
class MGFireflyBrain : public MGBrain {
 public:
  explicit MGFireflyBrain(MGAnimatedObject* pOwner);

  ErrorCodeID UpdateIntentions(float fDt) override;
  // The brain's lines without its follow: a follow has no block of its own, and the brain makes a new one after a
  // load as soon as the villager is far enough.
  ErrorCodeID Save(HX2DFile* pFile) override;

  // Null: follows nobody.
  void SetFollowedObject(MGAnimatedObject* pFollowedObject);
  MGAnimatedObject* GetFollowedObject() const;

 protected:
  MGAnimatedObject* m_pFollowedObject = nullptr;
  ObjectID m_FollowedObjectID = INVALID_OBJECT_ID;
};

#endif // GAME_AI_BRAINS_MGFIREFLYBRAIN_H
