#ifndef GAME_WORLD_MGEMOTICONE_H
#define GAME_WORLD_MGEMOTICONE_H

#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/core/Types.h"

class HX2DImageInterface;
class HX2DTimer;
class TTextSprite;

// What a character shows above its head: nothing, a still picture, or an animated one played by its script. The
// emoticon tables of the scripts give a still picture as a string and an animated one as {picture, script}.
struct EmoticonInfo {
  enum : int { NONE = 0, STATIC = 1, ANIMATED = 2 };
  int m_eAnimated = NONE;
  str m_sImageFileName;
  str m_sScriptName;
};

// A character's emoticon: the picture above its head for a while; one that carries a message turns into its
// "_msg" icon with the text scrolling beside it.
class MGEmoticone {
 public:
  MGEmoticone();
  virtual ~MGEmoticone();
  MGEmoticone(const MGEmoticone&) = delete;
  MGEmoticone& operator=(const MGEmoticone&) = delete;

  ErrorCodeID Create(const TVec2& vOffset);
  ErrorCodeID ChangeImage(const EmoticonInfo& info);
  void ShowAt(const TVec2& vPosition);
  void SetMessage(bool bStart, str sMessage);
  void AttachToScene();
  void DetachFromScene();
  void Stop();
  ErrorCodeID Update(const float& fDt, TVec2 vOwnerPosition);

  const EmoticonInfo& GetCurrentEmoticon() const { return m_CurrentEmoticon; }
  HX2DImageInterface* GetImage() const { return m_pImage; }

  // Every emoticon picture, shared by all characters for the whole run.
  static TAssetMap m_EmoticoneTextureMap;

 protected:
  HX2DImageInterface* m_pImage = nullptr;
  HX2DTimer* m_pDisplayTimer = nullptr;
  str m_sMessage;
  std::shared_ptr<TTextSprite> m_pTextSprite;
  EmoticonInfo m_CurrentEmoticon;
  float m_fDisplayTime = 0.f;
  float m_fTimeBeforeMessage = 0.f;
  float m_fTextScrollingSpeed = 0.f;
  float m_fTextPosition = 0.f;
  TVec2 m_vOffset;
  float m_fMessageIconeOffsetX = 0.f;
  bool m_bMessageShown = false;
};

#endif // GAME_WORLD_MGEMOTICONE_H
