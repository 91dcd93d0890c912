// A musician against the wood's spirit, through the real program: "New game" from the main menu, Lark (a pixie)
// pressed in the village, held while the view goes over the Whispering Wood, and let go on the spirit. She lands
// beside it and plays music at it; drawn by SDL (offscreen) the wood shows the spirit and the musician as the
// committed picture does. The spirit's flicker follows the platform's clock, which the steady backend moves frame
// by frame: the picture is the same in every run.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='SpiritFightAcceptanceTest.*', look at tests/data/game/spirit_and_musician.png, and commit it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGBackground.h"
#include "game/world/MGAnimation.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class SpiritFightAcceptanceTest : public NewGameTest {};

float Distance(const TVec2& a, const TVec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST_F(SpiritFightAcceptanceTest, APixieDroppedOnTheSpiritPlaysMusicAtIt) {
  const str sReference = "spirit_and_musician.png";
  Shot shot;
  ASSERT_TRUE(NewShot(sReference, shot));
  SteadyBackend* pBackend = nullptr;
  int iFightingSince = -1;
  float fLandedApart = 0.f, fApartLater = 0.f;
  // At the let-go: how far from the spirit she stands, the spirit's drop distance, the path's safe distance.
  float fLetGoApart = -1.f, fDropDistance = 0.f, fSecure = 0.f;
  bool bHeard = false, bError = false;
  TRect shotPart;
  str sFailure;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    bError = bError || MGGameWindow::GetInstance()->HasError();
    auto* pSpirit = dynamic_cast<MGSpirit*>(HX2DObjectManager::GetObject(Class::MG_PNJ, "PNJ_0"));
    auto* pLark = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, "Lark"));
    if (!pSpirit || !pLark || !pLark->GetBrain()) {
      sFailure = "the wood has no spirit or the village no Lark";
      return true;
    }
    MGBackground* pView = MGBackground::GetInstance();
    const TPoint lark = pView->WorldToScreen(pLark->GetPosition());
    // Pressed on her body: a pixie flies above the point she stands on.
    if (iFrame == 2) {
      pBackend->Mouse(TEvent::kMouseMove, TPoint(lark.x, lark.y - 35));
      pBackend->Mouse(TEvent::kMouseDown, TPoint(lark.x, lark.y - 35));
    }
    if (iFrame == 4) pBackend->Mouse(TEvent::kMouseMove, TPoint(600, 420));
    // Held, she goes with the view over the wood.
    if (iFrame == 6 && !TWindowManager::GetInstance()->GetScript()->DoLuaString("ViewObject(\"PNJ_0\", false)")) {
      sFailure = "the view could not be brought onto the spirit";
      return true;
    }
    const TPoint spirit = pView->WorldToScreen(pSpirit->GetPosition());
    if (iFrame == 8) pBackend->Mouse(TEvent::kMouseMove, TPoint(spirit.x, spirit.y - 20));
    if (iFrame == 10) pBackend->Mouse(TEvent::kMouseUp, TPoint(spirit.x, spirit.y - 20));
    if (iFrame > 10 && fLetGoApart < 0.f && !pLark->m_bDragging) {
      fLetGoApart = Distance(pLark->GetPosition(), pSpirit->GetPosition());
      fDropDistance = pSpirit->GetDropDistance();
      fSecure = MGGraph::GetInstance() ? MGGraph::GetInstance()->GetSecureDistance() : 0.f;
    }
    const bool bFighting = !pLark->m_bDragging && (pLark->GetCurrentAnim() & Animation::MUSIC) != 0;
    if (iFightingSince < 0) {
      if (bFighting) {
        iFightingSince = iFrame;
        fLandedApart = Distance(pLark->GetPosition(), pSpirit->GetPosition());
        // The spirit hears her.
        std::vector<MGCharacter*> vMusicians;
        bHeard = pSpirit->GetBrain() && pSpirit->GetBrain()->FindMusiciansInRange(&vMusicians) &&
                 std::find(vMusicians.begin(), vMusicians.end(), pLark) != vMusicians.end();
      }
      return iFrame > 900;
    }
    // A second into the music, the spirit pushed off a little way.
    if (iFrame == iFightingSince + 60) {
      fApartLater = Distance(pLark->GetPosition(), pSpirit->GetPosition());
      for (MGAnimatedObject* pHidden : HideWhatMovesByItself(false))
        if (pHidden == pSpirit) pSpirit->SetVisible(true);
      shotPart = ScreenPartAround((pLark->GetPosition() + pSpirit->GetPosition()) * 0.5f, 320, 320);
      pBackend->CaptureThisFrame(shot.m_sNative);
    }
    return iFrame == iFightingSince + 61;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  ASSERT_EQ(sFailure, "") << ReadLog();
  ASSERT_GE(iFightingSince, 0) << "Lark never played music at the spirit\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  // She landed at the drop distance from the spirit, not on it (moved onto the walkable area at most the path's safe
  // distance where that point is not walkable).
  ASSERT_GE(fLetGoApart, 0.f) << "Lark was never let go";
  EXPECT_GT(fDropDistance, 20.f);
  EXPECT_NEAR(fLetGoApart, fDropDistance, fSecure);
  EXPECT_TRUE(bHeard);
  // Her music pushes the spirit away.
  EXPECT_GT(fApartLater, fLandedApart + 10.f);
  ExpectLooksLike(shot, shotPart);
}

} // namespace
