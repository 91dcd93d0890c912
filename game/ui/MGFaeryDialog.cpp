/*
 * Runs the faery, her sparkle and the fades of the dialogs she speaks in. A subclass calls
 * InitFaery first, which sets m_pKind and the clock; each tick then goes through AdvanceOwnTime,
 * whether the dialog is on top or covered. FadeOut only raises a flag, and the ticks after it
 * lower the alpha, close the dialog once and call OnClosed.
 */
#include "game/ui/MGFaeryDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGWindowState.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindowFader.h"
#include "sdk/ui/TWindowManager.h"

namespace {

const char kFaeryAnimation[] = "anim/pnj/faery/fairywaitface.xml";
const char kFaeryScript[] = "anim/anim_loop.lua";
const char kSparkleScript[] = "fx/victoire.lua";
const char kClickMask[] = "buttons/button_mask.png";
const float kFaeryDelay = 67.f;
const unsigned int kFaeryFrames = 27;
// The sparkle's layer, as every interface effect.
const int kSparkleLayer = 3;

uint32_t Now() {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return pPlatform ? pPlatform->Timer() : 0;
}

} // namespace

float MGFaeryDialog::TimeSpeed() {
  MGSettings* pSettings = MGSettings::GetInstance();
  const float fSpeed = pSettings ? pSettings->GetTimeSpeed() : 1.f;
  // A speed of 0 is accepted and stops the fade and the sparkle; a negative, infinite or NaN speed
  // becomes 1.
  return std::isfinite(fSpeed) && fSpeed >= 0.f ? fSpeed : 1.f;
}

float MGFaeryDialog::StillWhenPausedSpeed() {
  const MGIGame* pGame = MGIGame::Get();
  if (pGame && (pGame->GetGameState() == GameState::PAUSED || pGame->IsTutoDialogShown())) return 0.f;
  return TimeSpeed();
}

MGFaeryDialog::MGFaeryDialog() = default;

MGFaeryDialog::~MGFaeryDialog() {
  MGGame* pGame = MGGame::GetInstance();
  // A dialog that closes under another one that put the game in its own state leaves that state alone.
  if (pGame && m_bOwnState && pGame->GetGameState() == m_eOwnState) {
    MGLeaveGameWindowState(*pGame, GameState::PLAYING);
  }
  if (m_pSparkle) m_pSparkle->SetVisible(false);
  m_pSparkle.reset();
  m_pFaeryImage.reset();
  m_Globals.Clear();
}

void MGFaeryDialog::InitFaery(const Kind& kind, float fSpeed) {
  m_pKind = &kind;
  std::unique_ptr<HX2DAnimatedImage> pImage(new HX2DAnimatedImage());
  std::shared_ptr<TAnimatedTexture> pTexture = m_AssetMap.GetAnimatedTexture(kFaeryAnimation);
  if (pTexture && HX2D_REPORT(pImage->SetTextureWithScript(pTexture, kFaeryScript)) == 0) {
    pImage->m_fDelay = kFaeryDelay;
    pImage->SetSpeed(fSpeed);
    pImage->SetNbFrames(kFaeryFrames);
    pImage->SetPosition(kFaeryX, kFaeryY);
    pImage->Play();
    m_pFaeryImage = std::move(pImage);
  } else {
    HX2D_WARNING("the faery of a dialog has no animation: the dialog shows without her");
  }
  Sparkle();
  m_uLastTime = Now();
  // Starting at 1 skips the fade-in branch of AdvanceOwnTime, which runs only while the alpha
  // differs from 1.
  m_fFadeAlpha = kind.bFadesIn ? 0.f : 1.f;
  m_Globals.BindMethod("FadeOut", this, &MGFaeryDialog::FadeOut);
}

void MGFaeryDialog::EnterOwnState(GameState eState) {
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return;
  MGEnterGameWindowState(*pGame, eState);
  m_bOwnState = true;
  m_eOwnState = eState;
}

void MGFaeryDialog::Sparkle() {
  if (m_pSparkle) return;
  m_pSparkle = HX2DFx::Create(kSparkleLayer, kSparkleScript, 0, static_cast<int>(kFaeryX), static_cast<int>(kFaeryY));
  if (m_pSparkle) m_pSparkle->m_bScreenFixed = true;
}

TDrawSpec MGFaeryDialog::FaerySpec() const {
  const TRect rect = GetScreenRect();
  return TDrawSpec(TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top)));
}

void MGFaeryDialog::PostDraw() {
  MGDialog::PostDraw();
  TRenderer* pRenderer = TRenderer::GetInstance();
  // Only the call that began the 2D pass ends it, so drawing inside a pass already open leaves
  // that pass open.
  const bool bBegan = pRenderer->Begin2d();
  const TDrawSpec spec = FaerySpec();
  if (m_pFaeryImage) m_pFaeryImage->Draw(spec, -1);
  if (m_pSparkle) m_pSparkle->Draw(spec, -1);
  if (bBegan) pRenderer->End2d();
}

void MGFaeryDialog::ApplyAlpha(float fAlpha) {
  if (TModalWindow* pLayer = FindParentModal()) {
    if (TImage* pBackground = MGFindChild<TImage>(pLayer, m_pKind->sBackground)) pBackground->SetAlpha(fAlpha);
  }
  TWindowFader fader(fAlpha);
  ForEachChild(&fader, false);
}

void MGFaeryDialog::Close() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->DoLuaString(this, "CloseWindow()");
}

bool MGFaeryDialog::OnTaskAnimate() {
  // The covered windows are ticked first; MGDialog returns true in every case, so the result that
  // counts is that of the dialog's own time.
  MGDialog::OnTaskAnimate();
  return AdvanceOwnTime();
}

void MGFaeryDialog::AdvanceWhileCovered() { AdvanceOwnTime(); }

bool MGFaeryDialog::AdvanceOwnTime() {
  const uint32_t uNow = Now();
  // Unsigned subtraction stays right when the timer wraps: from 4294967290 to 10 it gives 16 ms.
  const float fDt = static_cast<float>(static_cast<uint32_t>(uNow - m_uLastTime)) * TimeSpeed();
  // Both ways of ticking share this clock, so a dialog ticked twice in one frame counts the
  // elapsed time once.
  m_uLastTime = uNow;
  if (m_pSparkle) {
    if (m_pSparkle->IsDone()) {
      m_pSparkle->SetVisible(false);
      m_pSparkle.reset();
    } else {
      m_pSparkle->Update(fDt);
    }
  }
  // The clock and the sparkle have moved on by now, so time spent without a layer does not pile up
  // into one big fade step.
  if (!m_pKind || !FindParentModal()) return true;
  if (m_bFading) {
    // Closed once only; a fade-out asked for before the fade-in has shown anything (an answer in the dialog's very
    // first frame) closes at the next tick all the same.
    if (m_bClosed) return true;
    // At speed 1 a tick of 33 ms takes 0.066 off, so a fade from 1 ends on the 16th tick. The
    // clamp makes the alpha exactly 0, which the test below relies on.
    m_fFadeAlpha = std::max(0.f, m_fFadeAlpha - fDt / kFadeTime);
    ApplyAlpha(m_fFadeAlpha);
    if (m_fFadeAlpha == 0.f) {
      // Set before closing, because the dialog may be ticked again before it is destroyed.
      m_bClosed = true;
      Close();
      return OnClosed();
    }
  } else if (m_pKind->bFadesIn && m_fFadeAlpha != 1.f) {
    m_fFadeAlpha = std::min(1.f, m_fFadeAlpha + fDt / kFadeTime);
    ApplyAlpha(m_fFadeAlpha);
  }
  return true;
}

bool MGFaeryDialog::OnMouseDown(const TPoint& point) {
  // The point is in the dialog's own coordinates, as the faery's place.
  if (m_bFading || !m_pFaeryImage || !m_pKind || !m_pFaeryImage->HitTest(point, TDrawSpec(), 1)) return false;
  // The faery stands in for the answer button, so a click on her takes the same path as a click on
  // it.
  if (TButton* pButton = MG_REQUIRE_CHILD(TButton, this, m_pKind->sFaeryButton)) pButton->Press();
  Sparkle();
  return true;
}

void MGFaeryDialog::FadeOut() {
  // Called during a fade-in, this turns the fade round from the alpha reached so far, without a
  // jump to 1.
  m_bFading = true;
  if (!m_pKind) return;
  std::shared_ptr<TTexture> pMask = m_AssetMap.GetTexture(kClickMask);
  for (const char* sButton : m_pKind->sMaskedButtons) {
    // Null entries fill the slots a dialog does not use, as in {"OK", nullptr, nullptr}.
    if (!sButton) continue;
    if (TButton* pButton = MGFindChild<TButton>(this, sButton)) pButton->SetClickMask(pMask);
  }
}
