/*
 * Scrolls a credits text in three overlaid columns, with pictures set among the lines and a
 * slideshow in an image of the parent window. Init reads the file, LayOut turns it into column
 * texts and picture positions, and each column is created with its text doubled so that the scroll
 * can wrap unseen. Draw derives the scroll from the time since the first draw, and OnTaskAnimate
 * keeps asking for redraws.
 */
#include "game/ui/MGCreditsWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/core/MGLabels.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTextGraphic.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

enum EColumn { kLeft, kRight, kCentre };

str Trim(const str& s) {
  const size_t uFirst = s.find_first_not_of(" \t");
  if (uFirst == str::npos) return str();
  const size_t uLast = s.find_last_not_of(" \t");
  return s.substr(uFirst, uLast - uFirst + 1);
}

// Clamped first, so a component outside 0 to 1 cannot spill into another byte; 0.5 gives 127.
int ColourByte(float f) { return static_cast<int>(std::clamp(f, 0.f, 1.f) * 255.f) & 0xff; }

} // namespace

MGCreditsWindow* MGCreditsWindow::s_pInstance = nullptr;

// Reads the part one character at a time in one of three states: plain text, a label key between #
// marks, or a texture name between ~ marks. Brackets count only in plain text, and # and ~ are
// ordinary characters inside each other's names. Pictures go to vImages at the given position, and
// iImageLines returns the lines they need. The result ends with one line break, even for an empty
// part.
str MGCreditsWindow::ParsePart(const str& sPart, int iX, int iY, const Metrics& metrics, const Translate& translate,
                               const ImageHeight& imageHeight, std::vector<Image>& vImages, int& iImageLines) {
  enum { kText, kKey, kTexture } eReading = kText;
  str sOut;
  str sName;
  iImageLines = 0;
  // At least 1, since picture heights are divided by it.
  const int iLineHeight = std::max(1, metrics.iFontSize);
  int iOpenHeadings = 0;
  for (char c : Trim(sPart)) {
    if (eReading == kText && c == '[') {
      sOut += "<font color='" + metrics.sHeaderColor + "'>";
      ++iOpenHeadings;
    } else if (eReading == kText && c == ']') {
      // A stray closing bracket has no heading to end: it would close a font tag the text never opened.
      if (iOpenHeadings > 0) {
        sOut += "</font>";
        --iOpenHeadings;
      }
    } else if (c == '#' && eReading != kTexture) {
      if (eReading == kKey) sOut += translate(sName);
      eReading = eReading == kKey ? kText : kKey;
      sName.clear();
    } else if (c == '~' && eReading != kKey) {
      if (eReading == kTexture) {
        vImages.push_back({sName, iX, iY});
        // Whole lines only: a picture 50 high with lines of 16 reserves 3. Several pictures in one
        // part share the same position, but their lines add up.
        iImageLines += std::max(0, imageHeight(sName)) / iLineHeight;
      }
      eReading = eReading == kTexture ? kText : kTexture;
      sName.clear();
    } else if (eReading == kText) {
      sOut += c;
    } else {
      sName += c;
    }
  }
  // A marker never closed is shown as written rather than swallowing the rest of the line, and a heading never
  // closed ends with its line instead of colouring every line after it.
  if (eReading == kKey) sOut += "#" + sName;
  if (eReading == kTexture) sOut += "~" + sName;
  for (; iOpenHeadings > 0; --iOpenHeadings) sOut += "</font>";
  return sOut + "\n";
}

// Every source line adds the same number of line breaks to all three columns, which keeps them
// level when they are drawn over each other. iY follows the same count in pixels, so a step that
// adds lines must move both.
MGCreditsWindow::Layout MGCreditsWindow::LayOut(const str& sText, const Metrics& metrics, const Translate& translate,
                                                const ImageHeight& imageHeight) {
  Layout layout;
  const int iLineHeight = std::max(1, metrics.iFontSize);
  int iY = 2 * iLineHeight;
  auto blankLines = [&](int n) {
    for (int i = 0; i < n; ++i) {
      layout.sLeft += "\n";
      layout.sRight += "\n";
      layout.sCentre += "\n";
      iY += iLineHeight;
    }
  };
  size_t uStart = 0;
  while (uStart < sText.size()) {
    size_t uEnd = sText.find('\n', uStart);
    if (uEnd == str::npos) uEnd = sText.size();
    str sLine = sText.substr(uStart, uEnd - uStart);
    uStart = uEnd + 1;
    // Only the line break goes: a last line without one keeps its last character.
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();

    // Only the first bar splits the line; a later one stays in the right part as text.
    const size_t uBar = sLine.find('|');
    if (uBar != str::npos) {
      int iLeftLines = 0;
      int iRightLines = 0;
      const str sLeft = ParsePart(sLine.substr(0, uBar), metrics.iColumnGap, iY, metrics, translate, imageHeight,
                                  layout.vImages, iLeftLines);
      const str sRight = ParsePart(sLine.substr(uBar + 1),
                                   static_cast<int>(static_cast<unsigned>(metrics.iWidth) >> 1) +
                                       static_cast<int>(static_cast<unsigned>(metrics.iColumnGap) >> 1),
                                   iY, metrics, translate, imageHeight, layout.vImages, iRightLines);
      // The blank lines come before the text, so a picture stands at the old iY and its caption
      // below it. Both sides take the larger count, or the row's two halves would end up on
      // different lines.
      blankLines(std::max(iLeftLines, iRightLines));
      layout.sLeft += sLeft;
      layout.sRight += sRight;
      layout.sCentre += "\n";
    } else {
      int iLines = 0;
      const str sCentre = ParsePart(sLine, static_cast<int>(static_cast<unsigned>(metrics.iWidth) >> 1), iY, metrics,
                                    translate, imageHeight, layout.vImages, iLines);
      blankLines(iLines);
      layout.sLeft += "\n";
      layout.sRight += "\n";
      layout.sCentre += sCentre;
    }
    iY += iLineHeight;
  }
  // A screenful of nothing before the text comes round again.
  const int iTail = std::max(0, metrics.iHeight) / iLineHeight;
  for (int i = 0; i < iTail; ++i) {
    layout.sLeft += "\n";
    layout.sRight += "\n";
    layout.sCentre += "\n";
  }
  return layout;
}

// Pixels scrolled, from 0 up to one copy of the text, then from 0 again. At speed 30 and a half
// height of 450 the period is 15000 ms, so 16000 ms after the pause the scroll is 30. A speed or
// height of 0 or less gives a text that stands still.
float MGCreditsWindow::ScrollAt(uint32_t uElapsedMs, int iIntroPauseMs, int iSpeed, int iHalfHeight) {
  if (iSpeed <= 0 || iHalfHeight <= 0) return 0.f;
  const uint32_t uPeriod = static_cast<uint32_t>(iHalfHeight) * 1000u / static_cast<uint32_t>(iSpeed);
  // A speed above 1000 times the height rounds the period down to 0, which the remainder below
  // cannot take.
  if (uPeriod == 0) return 0.f;
  // Signed and wider than the clock, so time still inside the pause comes out negative instead of
  // wrapping to a huge value.
  const long long lShown = static_cast<long long>(uElapsedMs) - std::max(0, iIntroPauseMs);
  if (lShown <= 0) return 0.f;
  return static_cast<float>(static_cast<uint64_t>(lShown) % uPeriod) * static_cast<float>(iSpeed) * 0.001f;
}

MGCreditsWindow::MGCreditsWindow() { s_pInstance = this; }

MGCreditsWindow::~MGCreditsWindow() {
  // A newer window may have taken the pointer over already; it must then keep it.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGCreditsWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  m_iSpeed = style.GetInt("speed", 0);
  m_iIntroPause = style.GetInt("intropause", 0);
  m_iColumnGap = std::max(0, style.GetInt("columngap", 0));
  m_iColumnWidth = std::max(0, style.GetInt("columnwidth", 0));
  m_iChangeDelay = style.GetInt("changedelay", 0);
  const str sFont = style.GetString("font", "");
  const int iFontSize = std::max(1, style.GetInt("fontsize", 16));
  const TColor fontColor = style.GetColor("fontcolor", TColor());
  const TColor headerColor = style.GetColor("headercolor", TColor());
  const str sFile = style.GetString("file", "");

  Metrics metrics;
  metrics.iFontSize = iFontSize;
  metrics.iColumnGap = m_iColumnGap;
  metrics.iWidth = GetWindowWidth();
  metrics.iHeight = GetWindowHeight();
  metrics.sHeaderColor = lw::Format("%02x%02x%02x%02x", ColourByte(headerColor.r), ColourByte(headerColor.g),
                                    ColourByte(headerColor.b), ColourByte(headerColor.a));
  str sText;
  if (!TFile::ReadAll(sFile, sText)) {
    HX2D_WARNING(lw::Format("The credits file \"%s\" cannot be read: the credits show no text.", sFile.c_str()).c_str());
    sText.clear();
  }
  m_Layout = LayOut(
      sText, metrics, [](const str& sKey) { return MGLabels::Get(sKey, ""); },
      [](const str& sTexture) {
        std::shared_ptr<TTexture> pTexture = TTexture::Get(sTexture);
        // A texture that cannot be loaded reserves no lines.
        return pTexture ? pTexture->GetHeight() : 0;
      });
  for (const Image& image : m_Layout.vImages) {
    // One sprite for each image, in the same order: Draw uses one index for both lists.
    std::shared_ptr<TSprite> pSprite = TSprite::Create(0, TTexture::Get(image.sTexture));
    // Placed by its top-left corner, as the text is.
    pSprite->GetSpec().SetRefPoint(TVec2());
    m_vImageSprites.push_back(pSprite);
  }

  const int iHeight = GetWindowHeight();
  const str* apTexts[3] = {&m_Layout.sLeft, &m_Layout.sRight, &m_Layout.sCentre};
  // The centre column spans both side columns and the gap: with a gap of 20 and columns of 300 it
  // is 620 wide.
  const int aiWidths[3] = {m_iColumnWidth, m_iColumnWidth, m_iColumnGap + 2 * m_iColumnWidth};
  for (int i = 0; i < 3; ++i) {
    // Twice over: while the first copy leaves the top, the second comes up behind it. The lines across the whole
    // window stand in its middle.
    const int iAlign = (i == kCentre ? TTextGraphic::kCenter : TTextGraphic::kLeft) | TTextGraphic::kTop;
    m_apColumns[i] = TTextGraphic::Create(*apTexts[i] + *apTexts[i], sFont, iFontSize, fontColor, aiWidths[i],
                                          iHeight, iAlign);
  }
  // The text is doubled, so half its height is one copy, the distance after which the scroll
  // wraps. The left column can stand for all three because their line counts match.
  m_iHalfHeight = m_apColumns[kLeft] ? m_apColumns[kLeft]->GetTextBounds().GetHeight() / 2 : 0;
  m_bStarted = false;

  if (std::unique_ptr<TLuaTable> pList{style.GetTable("sprites_list")}) {
    for (int i = 1; i <= pList->GetSize(); ++i) m_vPictures.push_back(pList->GetString(i, ""));
  }
  StartWindowAnimation(33, true, true, false);
}

void MGCreditsWindow::ShowPicture() {
  if (!m_pPicture || m_iPicture >= m_vPictures.size()) return;
  std::shared_ptr<TTexture> pTexture = TTexture::Get(m_vPictures[m_iPicture]);
  m_pPicture->SetTexture(pTexture, 1.f);
  const int iTextureWidth = pTexture ? pTexture->GetWidth() : 0;
  // Centres the picture in the strip left of this window: with the window at 300 and a picture 200
  // wide, x is 50. A picture wider than the strip starts at 0.
  m_pPicture->SetWindowPos(std::max(0, GetWindowRect().left - iTextureWidth) / 2, m_pPicture->GetWindowRect().top);
}

void MGCreditsWindow::Draw() {
  // Called on the first draw too, where the value goes unused but sets the starting point for the
  // next one.
  const float fDt = m_Clock.Next();
  if (!m_bStarted) {
    m_bStarted = true;
    m_pPicture = MGFindChild<TImage>(GetParent(), "game_sprite");
    m_iPicture = 0;
    m_fPictureTime = 0.f;
    ShowPicture();
    // The scroll counts from the first draw, so time spent before the window appears does not eat
    // into the intro pause.
    m_uStart = TAnimTask::GetTime();
  } else if (!m_vPictures.empty()) {
    m_fPictureTime += fDt;
    // The delay is in seconds and the elapsed time in milliseconds.
    if (m_fPictureTime > m_iChangeDelay * 1000.f) {
      m_fPictureTime = 0.f;
      m_iPicture = (m_iPicture + 1) % m_vPictures.size();
      ShowPicture();
    }
  }

  const float fScroll = ScrollAt(TAnimTask::GetTime() - m_uStart, m_iIntroPause, m_iSpeed, m_iHalfHeight);
  const TRect screen = GetScreenRect();
  TWindowManager* pManager = TWindowManager::GetInstance();
  const int iScreenHeight = pManager ? pManager->GetScreenHeight() : screen.GetHeight();
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  for (size_t i = 0; i < m_vImageSprites.size(); ++i) {
    // The pictures follow the copy of the text that is on screen.
    float fY = m_Layout.vImages[i].iY - fScroll;
    // With a half height of 2000 and a screen of 600, the pictures move to the second copy once
    // the scroll passes 1400. At that moment the end of the first copy comes into view, and that
    // end is the blank tail LayOut added.
    if (iScreenHeight > m_iHalfHeight - fScroll) fY = m_Layout.vImages[i].iY - (fScroll - m_iHalfHeight);
    m_vImageSprites[i]->SetPosition(static_cast<float>(screen.left + m_Layout.vImages[i].iX), screen.top + fY);
    m_vImageSprites[i]->Draw(TDrawSpec(), 0);
  }
  if (bBegun) pRenderer->End2d();

  // The scroll as a share of the doubled text: 500 with a half height of 2000 gives 0.125. It
  // stays below 0.5, and the jump back to 0 does not show because both copies are alike.
  const float fFraction = m_iHalfHeight > 0 ? fScroll / (2.f * m_iHalfHeight) : 0.f;
  const int iHalfGap = m_iColumnGap / 2;
  const int iMiddle = screen.left + screen.GetWidth() / 2;
  // In the order of m_apColumns. For a window 800 wide with a gap of 20, the left column runs from
  // 20 to 390 and the right from 410 to 780; 410 is also the x LayOut gives pictures in the right
  // part.
  const TRect aRects[3] = {
      TRect(screen.left + m_iColumnGap, screen.top, iMiddle - iHalfGap, screen.bottom),
      TRect(iMiddle + iHalfGap, screen.top, screen.right - m_iColumnGap, screen.bottom),
      TRect(screen.left + m_iColumnGap, screen.top, screen.right - m_iColumnGap, screen.bottom),
  };
  for (int i = 0; i < 3; ++i) {
    if (!m_apColumns[i]) continue;
    m_apColumns[i]->SetScroll(fFraction);
    m_apColumns[i]->Draw(aRects[i]);
  }
}

bool MGCreditsWindow::OnTaskAnimate() {
  // The scroll moves only when Draw runs, so each tick asks for a new frame.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  return true;
}
