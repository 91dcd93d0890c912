#ifndef GAME_WORLD_MGANIMATEDOBJECT_H
#define GAME_WORLD_MGANIMATEDOBJECT_H

#include <list>
#include <map>
#include <utility>

#include "engine/render/HX2DRenderableObject.h"
#include "game/world/MGAnimation.h"
#include "sdk/assets/TAssetMap.h"

class HX2DAnimatedImage;

// One animation of an animated object: its frame files in play order, the file shown, the script that plays them,
// the frame count of all files and the delay per frame.
struct AnimData {
  std::list<str> m_sAnimationNames;
  std::list<str>::const_iterator m_itCurrentFile;
  bool m_bInverted = false;
  str m_sScriptName;
  unsigned int m_uiNbFrames = 0;
  float m_fDelay = Animation::NORMAL_DELAY;
  bool m_bAnimIsAlreadyLoadedAsDefaultAnim = false;

  AnimData() : m_itCurrentFile(m_sAnimationNames.end()) {}
  AnimData(const AnimData& other);
  AnimData& operator=(const AnimData& other);

  // The first file in play order (the last one when inverted).
  void ResetCurrentFile();
  str GetCurrentFile() const;
  void NextFile();
  bool IsLastFile() const;
};

class MGAnimatedObjectDesc : public HX2DRenderableObjectDesc {
 public:
  std::list<std::pair<Animation::AnimationID, AnimData>> m_lAnimList;
  int m_iDefaultAnimIndex = -1;
  int m_iLayer = 2;
};

// A world object that plays named animations: a map from animation id to frame files and script. Switching
// animation loads the file's animated texture and starts its script; a RIGHT animation shows its LEFT files
// mirrored. UpdateAnim chooses a walk from the direction of movement, or an idle animation standing still.
class MGAnimatedObject : public HX2DRenderableObject {
 public:
  MGAnimatedObject();
  ~MGAnimatedObject() override;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  virtual ErrorCodeID AddAnim(const str& sAnimName, Animation::AnimationID eAnim, float fSpecDelay = -1.f,
                              str sScriptName = "", bool bAnimIsAlreadyLoadedAsDefaultAnim = false);
  virtual ErrorCodeID AddAnim(const std::list<str>& lAnimNames, Animation::AnimationID eAnim, float fSpecDelay,
                              str sScriptName, bool bAnimIsAlreadyLoadedAsDefaultAnim);
  virtual ErrorCodeID SetAnim(Animation::AnimationID eNewAnimID, bool bResetAnim = true);
  virtual float GetSpeed() { return m_fMoveSpeed; }
  virtual ErrorCodeID UpdateAnim();

  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc);
  static unsigned int CountFrames(const std::list<str>& lAnimNames);
  static void RegisterSharedAssets(const AnimData& data, Animation::AnimationID eAnim);
  static bool TestExtension(const std::list<str>& lAnimNames);

  Animation::AnimationID GetCurrentAnim() const { return m_eCurrentAnim; }
  const TVec2& GetDirection() const { return m_vDirection; }
  void SetDirection(const TVec2& vDirection) { m_vDirection = vDirection; }
  HX2DAnimatedImage* GetAnimatedImage() const;

  // The waits' and walks' textures, shared by every animated object for the whole run.
  static TAssetMap m_AnimAssetMap;

 protected:
  TVec2 m_vDirection;
  float m_fMoveSpeed = 0.f;
  std::map<Animation::AnimationID, AnimData> m_mAnimMap;
  Animation::AnimationID m_eCurrentAnim = 0;
};

#endif // GAME_WORLD_MGANIMATEDOBJECT_H
