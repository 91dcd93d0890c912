#ifndef GAME_WORLD_MGCOLLECTIONOBJECT_H
#define GAME_WORLD_MGCOLLECTIONOBJECT_H

#include <vector>

#include "engine/render/HX2DIDropInteraction.h"
#include "engine/render/HX2DRenderableObject.h"

class HX2DImage;
class HX2DTimer;
class TLuaTable;

// What a collectible reads (CollectionObject{...}) and what its save restores. Times are in seconds.
struct MGCollectionObjectData {
  str m_sTextureFileName;
  // -1 for a plain texture, else a frame of the texture database named by the file.
  int m_iFrame = -1;
  // The hidden wait before a spawn test.
  int m_iDelaiMin = -1;
  int m_iDelaiMax = -1;
  // The visible lifetime, and the hidden wait after a fade.
  int m_iTempsMin = -1;
  int m_iTempsMax = -1;
  std::vector<TVec2> m_vSpawnPositions;
  int m_iType = 0;
  bool m_bRandomPosition = true;
  bool m_bTaken = false;
  bool m_bRespawn = true;
  str m_sInteraction;
  str m_sObjectToDisplayAfterDeposit;
  // 1 until first delivered.
  int m_iTimesTaken = 1;
  bool m_bLabradorized = false;
};

class MGCollectionObjectDesc : public HX2DRenderableObjectDesc, public MGCollectionObjectData {};

// A small item that comes and goes on its own: hidden for a random delay, then perhaps shown with a sparkle at
// one of its spawn positions for a random lifetime, then faded out and hidden again. A character dropped on it
// carries it for the quest element tied to it; the dog keeps it from fading while it fetches it. Game-wide limits
// keep the world sparse: a maximum visible at once, one visible per type, a minimum spacing, and an on/off
// switch. Registered under Class::MG_COLLECTION_OBJECT; saved as a "CollectionObject" block.
class MGCollectionObject : public HX2DRenderableObject,
                           public HX2DIDropInteraction,
                           public HX2DIPickable,
                           protected MGCollectionObjectData {
 public:
  MGCollectionObject();
  ~MGCollectionObject() override;

  // "image", "frame_number", "delaymin", "delaymax", "timemin", "timemax", "spawn_positions", "type",
  // "position_aleatoire", "transporte", "respawn", "interaction", "object_to_display_after_deposit", "times_taken",
  // "labradorized". A missing picture or time is ERROR_MISSING_PARAMETER; so is "position_aleatoire" without a spawn
  // position.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGCollectionObjectDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The whole cycle; fDt in milliseconds.
  ErrorCodeID Update(float fDt) override;
  // The renderable lines, then "timer_length", "timer_time_left", "taken", "times_taken", "labradorized".
  ErrorCodeID Save(HX2DFile* pFile) override;

  // A character dropped on the visible item picks it up for the quest element tied to it.
  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override;
  // vOut = the item's position; false: the character lands where the pointer is.
  bool GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) override;

  // A new phase timer of fLength seconds with fTimeLeft left, running.
  ErrorCodeID SetTimer(float fLength, float fTimeLeft);
  // The dog let go of the item: it waits "G_collection_object_wait_before_fade_time" seconds before fading (counted
  // once its lifetime is over). Only the first let-go of an appearance starts the wait; the dog coming back
  // meanwhile neither holds the item again nor starts the wait anew.
  void RestartWaitBeforeFadeTimer();
  // The wait a saved game was in, fTimeLeft seconds of it left (never more than the whole wait).
  ErrorCodeID SetWaitBeforeFadeTimer(float fTimeLeft);
  // Put away: hidden, sparkle stopped, hidden for a time drawn in [iMin, iMax] seconds.
  ErrorCodeID Disappear(int iMin, int iMax);
  ErrorCodeID StartFade();
  // A free spawn position (no visible collectible nearer than the game's minimum distance), or after 100 draws
  // the last one drawn; the item's position when it has none.
  TVec2 GetRandomSpawnPosition();
  // The dog running for the item gives up: it was taken (or a save says it is carried). Nothing when the dog is
  // after something else.
  ErrorCodeID ForgetTheDog();

  bool IsTaken() const { return m_bTaken; }
  void SetTaken(bool bTaken) { m_bTaken = bTaken; }
  int GetTimesTaken() const { return m_iTimesTaken; }
  void SetTimesTaken(int iTimes) { m_iTimesTaken = iTimes; }
  bool IsLabradorized() const { return m_bLabradorized; }
  void SetLabradorized(bool b) { m_bLabradorized = b; }
  bool IsFading() const { return m_pFadeTimer != nullptr; }
  bool IsRespawn() const { return m_bRespawn; }
  int GetType() const { return m_iType; }
  int GetTempsMin() const { return m_iTempsMin; }
  int GetTempsMax() const { return m_iTempsMax; }
  int GetDelaiMin() const { return m_iDelaiMin; }
  int GetDelaiMax() const { return m_iDelaiMax; }
  const str& GetInteraction() const { return m_sInteraction; }
  const str& GetObjectToDisplayAfterDeposit() const { return m_sObjectToDisplayAfterDeposit; }
  const std::vector<TVec2>& GetSpawnPositions() const { return m_vSpawnPositions; }
  HX2DTimer* GetTimer() const { return m_pTimer; }
  HX2DTimer* GetFadeTimer() const { return m_pFadeTimer; }
  HX2DTimer* GetWaitBeforeFadeTimer() const { return m_pWaitBeforeFadeTimer; }

  // The collectibles of the running game that are shown and have not begun to fade (a carried one counts until
  // it is put away). Counted from the registry, so it starts at 0 with every game, follows a loaded save and items
  // hidden by switching collections off, and is never negative.
  static int GetVisibleCount();
  // Shown and not fading: what the visible count counts.
  bool IsCountedVisible() const { return m_bVisible && m_pFadeTimer == nullptr; }

 protected:
  HX2DImage* GetCollectionImage() const;
  // The sparkle of a shown item.
  ErrorCodeID PlaySparkle();
  // Stops the sparkle when one is recorded for the item.
  ErrorCodeID KillSparkle();
  bool HasSparkle() const;
  // Some visible collectible of the type, other than this one.
  bool IsTypeVisible() const;
  // A new owned timer of fLength seconds with fTimeLeft left, named after the timers' class; null after a report.
  static HX2DTimer* NewTimer(float fLength, float fTimeLeft, bool bPaused);
  // The spawn test of a hidden item whose wait is over.
  ErrorCodeID TryToAppear();

  float m_fFadeTime = 0.f;
  float m_fWaitBeforeFadeTime = 0.f;
  HX2DTimer* m_pTimer = nullptr;
  HX2DTimer* m_pFadeTimer = nullptr;
  HX2DTimer* m_pWaitBeforeFadeTimer = nullptr;
};

#endif // GAME_WORLD_MGCOLLECTIONOBJECT_H
