/*
 * Takes a message through fade-in, stay and fade-out, driven by Tick. DisplayText sets the text,
 * starts the first phase and puts six sparkles on the text's bounds; Tick changes state when the
 * countdown m_Phase ends, and goes back to idle with the sparkles dropped. The two durations are
 * zero until PostChildrenInit has read them, so it has to run before a message is shown.
 */
#include "game/ui/MGBanquetAndEndQuestWindow.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGScreenEffects.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TWindowStyle.h"

MGBanquetAndEndQuestWindow* MGBanquetAndEndQuestWindow::s_pInstance = nullptr;

namespace {

const char kSparkleScript[] = "fx/fx_boutique_4.lua";
// The HUD's band at the bottom of the screen stays clear of the message.
const int kBottomBand = 200;

float FiniteSeconds(double d) { return std::isfinite(d) && d > 0. ? static_cast<float>(d) : 0.f; }

} // namespace

MGBanquetAndEndQuestWindow::MGBanquetAndEndQuestWindow() {
  s_pInstance = this;
  SetAlpha(0.f);
}

MGBanquetAndEndQuestWindow::~MGBanquetAndEndQuestWindow() {
  // A newer window may already have taken the pointer over; clearing it then would lose that one.
  if (s_pInstance == this) s_pInstance = nullptr;
  DropSparkles();
}

void MGBanquetAndEndQuestWindow::PostChildrenInit(TWindowStyle& style) {
  TText::PostChildrenInit(style);
  // Unseen until a message comes, whatever alpha the layout gave the text.
  SetAlpha(0.f);
  StartWindowAnimation(33, true, true, false);
  m_fFadingTime = FiniteSeconds(style.GetNumber("fading_time", 0));
  m_fStayTime = FiniteSeconds(style.GetNumber("stay_time", 0));
  m_Clock.Start();
}

void MGBanquetAndEndQuestWindow::StartPhase(float fSeconds) { m_Phase.Start(fSeconds); }

void MGBanquetAndEndQuestWindow::AddSparkle(int iX, int iY) {
  m_lEffects.push_back(MGNewScreenEffect(kSparkleScript, iX, iY));
}

void MGBanquetAndEndQuestWindow::DropSparkles() {
  // Hidden before release, because a shared pointer held elsewhere would keep the effect alive.
  for (const std::shared_ptr<HX2DFx>& pFx : m_lEffects) pFx->SetVisible(false);
  m_lEffects.clear();
}

ErrorCodeID MGBanquetAndEndQuestWindow::DisplayText(const str& sText) {
  HX2D_CHECK(sText != "", ERROR_WRONG_LUA_VALUE);
  SetAlpha(0.f);
  m_iState = kFadingIn;
  // The text is set before GetTextBounds is read, so the sparkles frame the new message and not
  // the last one.
  SetText(sText);
  StartPhase(m_fFadingTime);
  const TRect bounds = GetTextBounds();
  const int iMiddle = bounds.left + (bounds.right - bounds.left) / 2;
  AddSparkle(bounds.left, bounds.top);
  AddSparkle(bounds.left, bounds.bottom);
  AddSparkle(bounds.right, bounds.top);
  AddSparkle(bounds.right, bounds.bottom);
  AddSparkle(iMiddle, bounds.top);
  AddSparkle(iMiddle, bounds.bottom);
  return 0;
}

void MGBanquetAndEndQuestWindow::FollowScreenSize() {
  const int iWidth = MGSettings::GetScreenWidth(), iHeight = MGSettings::GetScreenHeight() - kBottomBand;
  if (GetWindowWidth() == iWidth && GetWindowHeight() == iHeight) return;
  // Half the change of width keeps each sparkle at its distance from the centre: from 1024 to 1280
  // the shift is -128, and a sparkle at x 300 moves to 428.
  const float fShift = static_cast<float>(GetWindowWidth() - iWidth) * 0.5f;
  SetWindowSize(iWidth, iHeight);
  for (const std::shared_ptr<HX2DFx>& pFx : m_lEffects) {
    const TVec2& v = pFx->GetOffset();
    pFx->SetOffset(TVec2(std::trunc(v.x - fShift), std::trunc(v.y)));
  }
}

bool MGBanquetAndEndQuestWindow::OnTaskAnimate() {
  Tick(m_Clock.Next());
  return true;
}

void MGBanquetAndEndQuestWindow::Tick(float fDtMs) {
  if (!std::isfinite(fDtMs) || fDtMs < 0.f) fDtMs = 0.f;
  FollowScreenSize();
  // The sparkles stand in the window's coordinates; the window's place on screen is where they hang.
  const TPoint origin = ClientToScreen(TPoint(0, 0));
  for (const std::shared_ptr<HX2DFx>& pFx : m_lEffects)
    pFx->m_vWorldPoint = TVec2(static_cast<float>(origin.x), static_cast<float>(origin.y));
  // Ahead of the phase test, so the sparkles play on while the fade-in waits for the game.
  MGAdvanceScreenEffects(m_lEffects, fDtMs);
  if (!m_Phase.IsRunning()) return;
  MGGame* pGame = MGGame::GetInstance();
  const bool bPlaying = pGame && pGame->GetGameState() == GameState::PLAYING;
  // Only the fade-in waits for play; a message that is staying or fading out runs on behind a
  // dialog.
  if (m_iState != kFadingIn || bPlaying) m_Phase.Advance(fDtMs);
  if (!m_Phase.HasEnded()) {
    // The share of the fade still to run: 0.5 left of 2 gives 0.25, so alpha 0.75 coming in and
    // 0.25 going out. A fading time of 0 would divide by zero, hence the test.
    const float f = m_fFadingTime > 0.f ? m_Phase.GetTimeLeft() / m_fFadingTime : 0.f;
    if (m_iState == kFadingIn) SetAlpha(1.f - f);
    else if (m_iState == kFadingOut) SetAlpha(f);
    return;
  }
  switch (m_iState) {
    case kFadingIn:
      StartPhase(m_fStayTime);
      m_iState = kStaying;
      SetAlpha(1.f);
      break;
    case kStaying:
      m_iState = kFadingOut;
      StartPhase(m_fFadingTime);
      break;
    default:
      m_iState = kIdle;
      m_Phase.Stop();
      SetAlpha(0.f);
      DropSparkles();
      break;
  }
}

void MGBanquetAndEndQuestWindow::PostDraw() {
  if (m_lEffects.empty()) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  for (const std::shared_ptr<HX2DFx>& pFx : m_lEffects) pFx->Draw(TDrawSpec(), -1);
  if (bBegun) pRenderer->End2d();
}
