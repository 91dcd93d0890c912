#ifndef GAME_WORLD_MGEMOTICON_H
#define GAME_WORLD_MGEMOTICON_H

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

  bool operator==(const EmoticonInfo& other) const {
    return m_eAnimated == other.m_eAnimated && m_sImageFileName == other.m_sImageFileName &&
           m_sScriptName == other.m_sScriptName;
  }
  bool operator!=(const EmoticonInfo& other) const { return !(*this == other); }
};

// A character's emoticon: the picture above its head for a while; one that carries a message turns into its
// "_msg" icon with the text scrolling beside it. The display timer counts seconds; Update takes the frame's
// milliseconds like every other update.
class MGEmoticon {
 public:
  MGEmoticon();
  virtual ~MGEmoticon();
  MGEmoticon(const MGEmoticon&) = delete;
  MGEmoticon& operator=(const MGEmoticon&) = delete;

  // Reads the display's settings (the "emoticon_*" Lua globals), makes the text box and the display timer.
  ErrorCodeID Create(const TVec2& vOffset);
  // The picture of that emoticon replaces the one shown; on a failure the old picture stays.
  ErrorCodeID ChangeImage(const EmoticonInfo& emoticon);
  void ShowAt(const TVec2& vPosition);
  // bStart: the timer runs for the time before the message (or the display time when there is none); otherwise
  // it waits, paused, until the emoticon is stopped.
  void SetMessage(bool bStart, str sMessage);
  void AttachToScene();
  void DetachFromScene();
  void Stop();
  // fDt in milliseconds; the owner's position, which the picture follows.
  ErrorCodeID Update(const float& fDt, TVec2 vOwnerPosition);
  // What a character does to show an emoticon: nothing when that very emoticon is already shown (its timer runs
  // on as it was); otherwise the new picture at vPosition, with its message, in the scene.
  ErrorCodeID Show(const EmoticonInfo& emoticon, const TVec2& vPosition, bool bTimed, str sMessage);

  const EmoticonInfo& GetCurrentEmoticon() const { return m_CurrentEmoticon; }
  HX2DImageInterface* GetImage() const { return m_pImage; }
  bool IsMessageShown() const { return m_bMessageShown; }

  // An emoticon of the script's table sTableName (a list of pictures, or of { picture, animation script } pairs):
  // the one at iIndex from 0, or one drawn at random for -1. A missing or empty table, or an index out of it, is
  // reported and gives the empty record.
  static EmoticonInfo Choose(const str& sTableName, int iIndex);

  // Every emoticon picture, shared by all characters; the game releases them when it ends.
  static TAssetMap m_EmoticonTextureMap;

 protected:
  // The still picture's "_msg" icon replaces it, with the text box beside it; ERROR_WRONG_VALUE for an animated one.
  ErrorCodeID ShowMessageIcon();
  // Whether the box holds the whole message (then shown whole, still), and how wide it is drawn.
  void FitMessage();
  // The text box shows the whole message when it holds it, else the part the scroll position has reached.
  void ShowVisibleMessagePart();
  // The icon and its text moved as little as it takes to stand whole in the part of the world on screen.
  void KeepMessageInView();
  // Paused, with its whole length to run.
  void ResetDisplayTimer();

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
  // The text box (the widest message shown whole) and its top-left corner from the icon's centre.
  int m_iTextBoxWidth = 0;
  int m_iTextBoxHeight = 0;
  TVec2 m_vTextOffset;
  bool m_bMessageFits = false;
  int m_iMessageWidth = 0;
};

#endif // GAME_WORLD_MGEMOTICON_H
