// The sample village's animated decor, through the real program: "New game" from the main menu loads the level
// through the game window's stages, and the level's animated objects are there, found by their class and names,
// playing (the east pennant facing right, its frames turned over), the mill's wheel hidden until its quest; and the
// village drawn by SDL (offscreen) looks as its committed picture.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='AnimatedDecorAcceptanceTest.*', look at tests/data/game/village_new_game.png, and commit it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/app/MGMain.h"
#include "game/core/MGBackground.h"
#include "game/core/MGDigest.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/core/MGSettings.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGDepletableSource.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/NewGameFixture.h"
#include "tests/support/PictureDifference.h"

namespace {

class AnimatedDecorAcceptanceTest : public NewGameTest {
 protected:
  static MGAnimatedObject* Decor(const str& sName) {
    return dynamic_cast<MGAnimatedObject*>(HX2DObjectManager::GetObject(Class::MG_ANIMATED_OBJECT, sName));
  }

  // The new game's picture at its 20th frame of play against tests/data/game/<sReference>; with bOnlyStill, what
  // moves by itself (villagers, their pets, the creatures) is left out of it. prepare, when given, sets the scene
  // up at the 10th frame.
  void CheckPicture(const str& sReference, bool bOnlyStill, const std::function<void()>& prepare = {});
};

} // namespace

TEST_F(AnimatedDecorAcceptanceTest, ANewGameShowsTheAnimatedDecorPlaying) {
  struct Seen {
    bool bFound = false, bVisible = false, bInWorld = false, bMirrored = false, bPlaying = false;
    Animation::AnimationID eAnim = 0;
    int iFirstFrame = -1, iLaterFrame = -1;
  };
  std::map<str, Seen> seen;
  bool bError = true;
  ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int iFrame) {
    for (const char* sName : {"AO_pennant_west", "AO_pennant_east", "AO_mill_wheel"}) {
      MGAnimatedObject* pObject = Decor(sName);
      Seen& s = seen[sName];
      if (!pObject) return true;
      HX2DAnimatedImage* pImage = pObject->GetAnimatedImage();
      const int iShown = pImage->GetAnimatedSprite()->GetCurrentFrame();
      if (iFrame == 1) {
        s.bFound = true;
        s.bVisible = pObject->IsVisible();
        s.bInWorld = pObject->GetQuadTreeNode() != nullptr &&
                     pImage->GetSprite()->GetParent() == MGBackground::GetInstance()->GetRootSprite().get();
        s.bMirrored = pImage->m_bMirrored;
        s.bPlaying = pImage->GetAnimatedSprite()->IsPlaying();
        s.eAnim = pObject->GetCurrentAnim();
        s.iFirstFrame = iShown;
      }
      if (iFrame == 11) s.iLaterFrame = iShown;
    }
    bError = MGGameWindow::GetInstance()->HasError();
    return iFrame == 11;
  }));
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();

  const struct {
    const char* name;
    bool bVisible;
    Animation::AnimationID eAnim;
    bool bMirrored;
  } expected[] = {
      {"AO_pennant_west", true, 0, false},
      {"AO_pennant_east", true, 64, true},
      {"AO_mill_wheel", false, 0, false},
  };
  for (const auto& e : expected) {
    const Seen& s = seen[e.name];
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(s.bFound);
    EXPECT_EQ(s.bVisible, e.bVisible);
    EXPECT_TRUE(s.bInWorld);
    EXPECT_EQ(s.eAnim, e.eAnim);
    EXPECT_EQ(s.bMirrored, e.bMirrored);
    EXPECT_TRUE(s.bPlaying);
    // Ten frames later the animation has moved on.
    EXPECT_NE(s.iLaterFrame, s.iFirstFrame);
  }
}

TEST_F(AnimatedDecorAcceptanceTest, TheVillageDrawnOnANewGameLooksAsItsReference) {
  CheckPicture("village_new_game.png", true);
}

TEST_F(AnimatedDecorAcceptanceTest, TheVillagersOfANewGameLookAsTheirReference) {
  // In their first second every villager plays its first cycle: the happy wait, Fernia her wave; no pet moves yet.
  CheckPicture("village_new_game_villagers.png", false);
}

// A source half worked shows its middle picture: the berry thicket at half its stock, in the middle of the view.
TEST_F(AnimatedDecorAcceptanceTest, AHalfWorkedSourceLooksAsItsReference) {
  CheckPicture("source_half_worked.png", true, [] {
    auto* pBush = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_berry_bush"));
    ASSERT_NE(pBush, nullptr);
    pBush->SetCurrentStock(static_cast<float>(pBush->GetStockMaxValue()) * 0.5f);
    ASSERT_TRUE(MGGame::GetInstance()->ViewObject("LD_berry_bush", true));
  });
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

void AnimatedDecorAcceptanceTest::CheckPicture(const str& sReference, bool bOnlyStill,
                                               const std::function<void()>& prepare) {
  Shot shot;
  ASSERT_TRUE(NewShot(sReference, shot));
  SteadyBackend* pBackend = nullptr;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame == 10 && prepare) prepare();
    if (iFrame == 20) {
      HideWhatMovesByItself(bOnlyStill);
      pBackend->CaptureThisFrame(shot.m_sNative);
    }
    return iFrame == 21;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  ExpectLooksLike(shot);
}
