#include "game/world/MGEmoticon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGRandom.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TTextGraphic.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

TAssetMap MGEmoticon::m_EmoticonTextureMap;

namespace {

// The text box scrolls by whole bytes of the message, each taken as 7 pixels wide.
constexpr float kPixelsPerByte = 7.f;
// The lead byte of the two-byte accented letters of French (é, è, à, ç...).
constexpr unsigned char kAccentLead = 0xC3;

// The timer is the emoticon's own: it is never registered, so its id is never looked up.
constexpr ObjectID kOwnedTimerID = 0;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The picture's "_msg" icon: everything from the first full stop of the file name on becomes "_msg.png" (a full
// stop in a folder name is left alone).
str MessageIconName(const str& sImageFileName) {
  const size_t uNameStart = sImageFileName.find_last_of('/');
  const size_t uDot = sImageFileName.find('.', uNameStart == str::npos ? 0 : uNameStart + 1);
  return sImageFileName.substr(0, uDot) + "_msg.png";
}

float GlobalFloat(TScript* pScript, const char* sName) { return LuaNumberToFloat(pScript->GetGlobalNumber(sName, 0)); }

} // namespace

MGEmoticon::MGEmoticon() = default;

MGEmoticon::~MGEmoticon() {
  delete m_pImage;
  delete m_pDisplayTimer;
}

ErrorCodeID MGEmoticon::Create(const TVec2& vOffset) {
  TScript* pScript = GameScript();
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);

  m_fDisplayTime = GlobalFloat(pScript, "emoticon_display_time");
  HX2D_CHECK(m_fDisplayTime != 0.f, ERROR_INIT_FAILED);
  // A time below 0 would never run out: the emoticon would stay for ever.
  HX2D_CHECK(m_fDisplayTime > 0.f, ERROR_INIT_FAILED);
  m_fTimeBeforeMessage = GlobalFloat(pScript, "emoticon_time_before_message");
  HX2D_CHECK(m_fTimeBeforeMessage != 0.f, ERROR_INIT_FAILED);
  HX2D_CHECK(m_fTimeBeforeMessage > 0.f, ERROR_INIT_FAILED);
  m_fMessageIconeOffsetX = GlobalFloat(pScript, "emoticon_image_offset_x");
  HX2D_CHECK(m_fMessageIconeOffsetX != 0.f, ERROR_INIT_FAILED);
  m_fTextScrollingSpeed = GlobalFloat(pScript, "emoticon_text_scrolling_speed");
  m_vOffset = vOffset;

  const int width = lw::ClampToInt(pScript->GetGlobalNumber("emoticon_text_width", 0));
  HX2D_CHECK(width != 0, ERROR_INIT_FAILED);
  const int height = lw::ClampToInt(pScript->GetGlobalNumber("emoticon_text_height", 0));
  HX2D_CHECK(height != 0, ERROR_INIT_FAILED);
  const str sFont = pScript->GetGlobalString("emoticon_text_font", "");
  HX2D_CHECK(sFont != "", ERROR_INIT_FAILED);
  const int textSize = lw::ClampToInt(pScript->GetGlobalNumber("emoticon_text_size", 0));
  HX2D_CHECK(textSize != 0, ERROR_INIT_FAILED);

  std::unique_ptr<TLuaTable> colorTable(pScript->GetGlobalTable("emoticon_text_color"));
  HX2D_CHECK(colorTable != NULL, ERROR_INIT_FAILED);
  const TColor color(LuaNumberToFloat(colorTable->GetNumber(1, 0)), LuaNumberToFloat(colorTable->GetNumber(2, 0)),
                     LuaNumberToFloat(colorTable->GetNumber(3, 0)), LuaNumberToFloat(colorTable->GetNumber(4, 0)));
  m_iTextBoxWidth = width;
  m_iTextBoxHeight = height;
  m_vTextOffset.x = GlobalFloat(pScript, "emoticon_text_offset_x");
  m_vTextOffset.y = GlobalFloat(pScript, "emoticon_text_offset_y");

  m_pTextSprite = TTextSprite::Create(width, height, TTextGraphic::kLeft | TTextGraphic::kMiddle, sFont, textSize,
                                      color, 1);
  m_pTextSprite->SetPosition(m_vTextOffset.x, m_vTextOffset.y);

  HX2DTimerDesc EmoticonTimerDesc;
  EmoticonTimerDesc.m_sName = "Timer_Emoticon_Display";
  EmoticonTimerDesc.m_ObjectID = kOwnedTimerID;
  EmoticonTimerDesc.m_bPaused = true;
  EmoticonTimerDesc.m_fLength = m_fDisplayTime;
  EmoticonTimerDesc.m_fTimeLeft = m_fDisplayTime;
  delete m_pDisplayTimer;
  m_pDisplayTimer = new HX2DTimer();
  HX2D_CALL(m_pDisplayTimer->Create( &EmoticonTimerDesc ));
  return 0;
}

ErrorCodeID MGEmoticon::ChangeImage(const EmoticonInfo& emoticon) {
  m_CurrentEmoticon = emoticon;
  std::unique_ptr<HX2DImageInterface> pNewImage;
  std::shared_ptr<TAnimatedTexture> pAnimatedTextureRef =
      m_EmoticonTextureMap.GetAnimatedTexture(emoticon.m_sImageFileName);
  if (pAnimatedTextureRef) {
    std::unique_ptr<HX2DAnimatedImage> pImageTemp(new HX2DAnimatedImage());
    if (emoticon.m_sScriptName.empty()) {
      HX2D_CALL(pImageTemp->SetTexture( pAnimatedTextureRef ));
    } else {
      HX2D_CALL(pImageTemp->SetTextureWithScript( pAnimatedTextureRef, emoticon.m_sScriptName ));
      // The script plays at the pace it sets itself: Play hands the image's own delay to it, and a delay of 0
      // would run through every frame at once.
      pImageTemp->m_fDelay = pImageTemp->GetScriptDelay(emoticon.m_sScriptName);
    }
    pImageTemp->Play();
    pNewImage = std::move(pImageTemp);
  } else {
    HX2D_CHECK(emoticon.m_eAnimated == EmoticonInfo::STATIC, ERROR_WRONG_VALUE);
    std::unique_ptr<HX2DImage> pImageTemp(new HX2DImage());
    HX2D_CALL(pImageTemp->SetTexture( m_EmoticonTextureMap.GetTexture( emoticon.m_sImageFileName ) ));
    pNewImage = std::move(pImageTemp);
  }
  delete m_pImage;
  m_pImage = pNewImage.release();
  return 0;
}

void MGEmoticon::ShowAt(const TVec2& vPosition) {
  if (!m_pImage) return;
  m_pImage->SetPosition(vPosition + m_vOffset);
  m_pImage->SetVisible(true);
  m_pImage->GetSprite()->SetLayer(Layer::AIR);
}

void MGEmoticon::FitMessage() {
  m_bMessageFits = false;
  m_iMessageWidth = m_iTextBoxWidth;
  if (!m_pTextSprite || m_sMessage.empty()) return;
  // The whole message, measured on one line as it is drawn.
  m_pTextSprite->SetText(m_sMessage);
  const int iWidth = m_pTextSprite->GetGraphic().GetTextBounds().GetWidth();
  if (iWidth > m_iTextBoxWidth) return;
  m_bMessageFits = true;
  m_iMessageWidth = iWidth;
}

void MGEmoticon::SetMessage(bool bStart, str sMessage) {
  m_sMessage = sMessage;
  // A new message starts from its beginning, and the picture stands over the head until its icon comes: what the
  // last message left must not shift or scroll the next.
  m_fTextPosition = 0.f;
  m_bMessageShown = false;
  FitMessage();
  if (!m_pDisplayTimer) return;
  if (bStart) {
    m_pDisplayTimer->Restart(m_sMessage.empty() ? m_fDisplayTime : m_fTimeBeforeMessage, "");
  } else {
    ResetDisplayTimer();
  }
}

void MGEmoticon::ResetDisplayTimer() {
  if (!m_pDisplayTimer) return;
  m_pDisplayTimer->Restart(m_pDisplayTimer->GetLength(), "");
  m_pDisplayTimer->SetPaused(true);
}

void MGEmoticon::AttachToScene() {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!m_pImage || !pBackground || !pBackground->GetRootSprite()) return;
  pBackground->GetRootSprite()->AddChild(m_pImage->GetSprite());
}

void MGEmoticon::DetachFromScene() {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!m_pImage || !pBackground || !pBackground->GetRootSprite()) return;
  pBackground->GetRootSprite()->RemoveChild(m_pImage->GetSprite());
}

void MGEmoticon::Stop() {
  if (m_pImage) {
    m_pImage->SetVisible(false);
    DetachFromScene();
    if (m_pTextSprite) m_pImage->GetSprite()->RemoveChild(m_pTextSprite);
  }
  ResetDisplayTimer();
  m_sMessage.clear();
  m_fTextPosition = 0.f;
  m_CurrentEmoticon = EmoticonInfo();
  m_bMessageShown = false;
  m_bMessageFits = false;
  m_iMessageWidth = m_iTextBoxWidth;
}

ErrorCodeID MGEmoticon::Update(const float& fDt, TVec2 vOwnerPosition) {
  if (!m_pImage || !m_pImage->IsVisible() || !m_pDisplayTimer) return 0;
  // A frame time that is not a number or runs backward must not reach the timer or the scroll.
  const float fStep = std::isfinite(fDt) && fDt > 0.f ? fDt : 0.f;
  HX2D_CALL(m_pDisplayTimer->Update( fStep ));
  if (m_pDisplayTimer->GetTimeLeft() == 0.f) {
    if (m_pDisplayTimer->IsPaused()) {
      // A message its box holds stays whole; only a longer one scrolls through the box.
      if (!m_bMessageFits) m_fTextPosition += m_fTextScrollingSpeed * fStep * 0.0015f;
      ShowVisibleMessagePart();
    } else if (!m_sMessage.empty()) {
      // An animated emoticon has no icon: it keeps its picture (the failure is reported) and the message waits.
      HX2D_REPORT(ShowMessageIcon());
      ShowVisibleMessagePart();
      ShowAt(vOwnerPosition);
      m_pDisplayTimer->SetPaused(true);
      m_bMessageShown = true;
    } else {
      Stop();
    }
  }
  // The settings' step centres the icon and a full box over the head; a shorter message stays centred too.
  if (m_bMessageShown) vOwnerPosition.x += m_fMessageIconeOffsetX + (m_iTextBoxWidth - m_iMessageWidth) * 0.5f;
  if (m_pImage) m_pImage->SetPosition(vOwnerPosition + m_vOffset);
  if (m_bMessageShown) KeepMessageInView();
  return 0;
}

void MGEmoticon::KeepMessageInView() {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!m_pImage || !pBackground) return;
  // The icon's picture alone (its text is a child), and the text as wide as it is drawn.
  const TRect icon = m_pImage->GetSprite()->GetRect(TDrawSpec(), 0);
  const TVec2 vAt = m_pImage->GetPosition();
  const float fTextLeft = vAt.x + m_vTextOffset.x, fTextTop = vAt.y + m_vTextOffset.y;
  const float fLeft = std::min(static_cast<float>(icon.left), fTextLeft);
  const float fRight = std::max(static_cast<float>(icon.right), fTextLeft + static_cast<float>(m_iMessageWidth));
  const float fTop = std::min(static_cast<float>(icon.top), fTextTop);
  const float fBottom = std::max(static_cast<float>(icon.bottom), fTextTop + static_cast<float>(m_iTextBoxHeight));
  // The part of the world seen above the bottom HUD, in the world's coordinates as the icon's.
  const TRect view = pBackground->GetViewRect();
  if (view.GetWidth() <= 0 || view.GetHeight() <= 0) return;
  TVec2 vShift;
  if (fRight > view.right) vShift.x = static_cast<float>(view.right) - fRight;
  if (fLeft + vShift.x < view.left) vShift.x = static_cast<float>(view.left) - fLeft;
  if (fBottom > view.bottom) vShift.y = static_cast<float>(view.bottom) - fBottom;
  if (fTop + vShift.y < view.top) vShift.y = static_cast<float>(view.top) - fTop;
  if (vShift.x != 0.f || vShift.y != 0.f) m_pImage->SetPosition(vAt + vShift);
}

ErrorCodeID MGEmoticon::Show(const EmoticonInfo& emoticon, const TVec2& vPosition, bool bTimed, str sMessage) {
  if (emoticon == m_CurrentEmoticon) return 0;
  DetachFromScene();
  HX2D_CALL(ChangeImage( emoticon ));
  ShowAt(vPosition);
  SetMessage(bTimed, sMessage);
  AttachToScene();
  return 0;
}

ErrorCodeID MGEmoticon::ShowMessageIcon() {
  HX2D_CHECK(m_CurrentEmoticon.m_eAnimated == EmoticonInfo::STATIC, ERROR_WRONG_VALUE);
  const str sMessageIcon = MessageIconName(m_CurrentEmoticon.m_sImageFileName);
  std::unique_ptr<HX2DImage> pImageTemp(new HX2DImage());
  HX2D_CALL(pImageTemp->SetTexture( m_EmoticonTextureMap.GetTexture( sMessageIcon ) ));
  // The icon takes the picture's place in the scene.
  TSprite* pParent = m_pImage ? m_pImage->GetSprite()->GetParent() : nullptr;
  delete m_pImage;
  m_pImage = pImageTemp.release();
  if (pParent) pParent->AddChild(m_pImage->GetSprite());
  if (m_pTextSprite) m_pImage->GetSprite()->AddChild(m_pTextSprite);
  return 0;
}

// The window of the message shown this frame: count bytes from the byte the scroll position has reached. The
// window never reads past the message, never starts or ends inside a letter of several bytes, and a window that
// would start at or past the end is empty, so the scroll starts again from the beginning.
void MGEmoticon::ShowVisibleMessagePart() {
  if (!m_pTextSprite) return;
  if (m_bMessageFits) {
    m_fTextPosition = 0.f;
    m_pTextSprite->SetText(m_sMessage);
    return;
  }
  const size_t uSize = m_sMessage.size();
  const int iWidth = m_pTextSprite->GetTextWidth();
  const size_t uCount = iWidth > 0 ? static_cast<size_t>(iWidth / static_cast<int>(kPixelsPerByte)) : 0;
  // The byte the position stands on; uSize (past the end) for a position before the start or not a number.
  auto StartAt = [uSize](float fPosition) {
    const double dStart = std::trunc(static_cast<double>(fPosition) / kPixelsPerByte);
    return dStart >= 0.0 && dStart < static_cast<double>(uSize) ? static_cast<size_t>(dStart) : uSize;
  };

  str sWindow;
  size_t uStart = StartAt(m_fTextPosition);
  if (uStart < uSize && uCount > 0) {
    // A window opening on an accented letter skips the whole letter and moves the scroll on with it.
    const size_t uFirst = std::min(uCount, uSize - uStart);
    if (uFirst >= 2 && static_cast<unsigned char>(m_sMessage[uStart]) == kAccentLead && m_sMessage[uStart + 1] != ' ') {
      uStart += 2;
      m_fTextPosition += 13.f;
    }
    while (uStart < uSize && IsContinuationByte(m_sMessage[uStart])) ++uStart;
    if (uStart < uSize) {
      size_t uEnd = uStart + std::min(uCount, uSize - uStart);
      // A window closing on the lead byte of an accented letter takes the letter whole.
      if (static_cast<unsigned char>(m_sMessage[uEnd - 1]) == kAccentLead) {
        if (uEnd < uSize) ++uEnd;
        m_fTextPosition += 1.f;
      }
      while (uEnd < uSize && IsContinuationByte(m_sMessage[uEnd])) ++uEnd;
      sWindow = m_sMessage.substr(uStart, uEnd - uStart);
    }
  }
  if (sWindow.empty()) m_fTextPosition = 0.f;
  m_pTextSprite->SetText(sWindow);
}

EmoticonInfo MGEmoticon::Choose(const str& sTableName, int index) {
  TScript* pScript = GameScript();
  HX2D_CHECK_OR(pScript != NULL, ERROR_NULL_POINTER, EmoticonInfo());
  std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable(sTableName));
  HX2D_CHECK_OR(pTable != NULL, ERROR_NULL_POINTER, EmoticonInfo());
  HX2D_CHECK_OR(pTable->GetSize() >= 1, ERROR_NULL_POINTER, EmoticonInfo());

  std::vector<EmoticonInfo> vEmoticons;
  EmoticonInfo lastBuilt;
  TLuaObjectWrapper* pKey = nullptr;
  while (TLuaObjectWrapper* pEntry = pTable->GetNext(&pKey)) {
    std::unique_ptr<TLuaObjectWrapper> pValue(pEntry);
    if (pValue->IsTable()) {
      TLuaTable entry(*pValue);
      lastBuilt.m_eAnimated = EmoticonInfo::ANIMATED;
      lastBuilt.m_sImageFileName = entry.GetString(1, "");
      lastBuilt.m_sScriptName = entry.GetString(2, "");
    } else if (pValue->IsString()) {
      lastBuilt.m_eAnimated = EmoticonInfo::STATIC;
      lastBuilt.m_sImageFileName = pValue->AsString();
      lastBuilt.m_sScriptName = "";
    }
    // An entry of any other kind repeats the one before it.
    vEmoticons.push_back(lastBuilt);
  }

  const int r = MGRandom::Index(static_cast<int>(vEmoticons.size()));
  if (index == -1) return vEmoticons[static_cast<size_t>(r)];
  HX2D_CHECK_OR(index >= 0 && static_cast< size_t >( index ) < vEmoticons.size(), ERROR_WRONG_VALUE, EmoticonInfo());
  return vEmoticons[static_cast<size_t>(index)];
}
