#ifndef GAME_AI_ACTIONS_MGFOLLOW_H
#define GAME_AI_ACTIONS_MGFOLLOW_H

#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGFollowPathMemory.h"

class MGFollowDesc : public MGActionDesc {
 public:
  ActionType GetType() const override { return ActionType::FOLLOW; }

  MGAnimatedObject* m_pFollowedObject = nullptr;
  str m_sFollowedObjectName;
};

// A follower trailing an object (a pet its owner, the firefly its worker): it records the followed object's
// position every 100 ms and walks along that trail at the followed object's speed until it is within 50 pixels.
//
// The followed object may leave the world while it is followed: the follow keeps its id beside the pointer and
// checks each frame that the registry still holds that very object under that id; once it does not, the follow is
// over and the pointer is never used again.
class MGFollow : public MGAction {
 public:
  MGFollow() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Finds the followed object again by its name (after a load): it must be an animated object (error 8).
  ErrorCodeID PostCreate() override;
  // The followed object must be known (error 12).
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // Adds a trail point once more than 100 ms have passed since the last one.
  ErrorCodeID Update(float fDt) override;
  // Writes nothing: a follow has no block of its own, and its lines would land among its owner's keys. The brain
  // that made it makes another when it needs one.
  ErrorCodeID Save(HX2DFile* pFile) override { return 0; }
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::FOLLOW; }
  // Within 50 pixels of the followed object, or the followed object is gone.
  bool IsFinished() override;
  // In progress: plans the walk to where the followed object stands now. Without a path the follower walks along
  // the trail alone.
  ErrorCodeID RetrieveInProgressStatus() override;

  // Where the follower stands after fDt milliseconds, at the followed object's speed; where it is when the
  // followed object is gone.
  virtual TVec2 GetFollowPosition(float fDt);

  // The followed object while the registry still holds it; null once it has gone.
  MGAnimatedObject* GetFollowedObject() const;
  const MGFollowPathMemory& GetPathMemory() const { return m_PathMemory; }

 protected:
  MGAnimatedObject* m_pFollowedObject = nullptr;
  ObjectID m_FollowedObjectID = INVALID_OBJECT_ID;
  str m_sFollowedObjectName;
  TVec2 m_vFollowedObjectPosition;
  float m_fTimeSinceLastTrailPoint = 0.f;
  MGFollowPathMemory m_PathMemory;
};

// A follow of pFollowedObject built by a brain, deleted when done. Null after a reported failure.
MGFollow* CreateFollow(MGAnimatedObject* pFollowedObject);

#endif // GAME_AI_ACTIONS_MGFOLLOW_H
