// The sample village of a new game, drawn by SDL (offscreen) through the real program ("New game" from the main
// menu, the game window's stages), against its committed pictures: the village with its animated decor, its
// villagers, a source half worked. (What the decor plays, frame by frame, is the animated_decor_plays scenario's.)
//
// To make the pictures again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='AnimatedDecorAcceptanceTest.*', look at the pictures named below in tests/data/game, and commit
// them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGame.h"
#include "game/world/MGDepletableSource.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class AnimatedDecorAcceptanceTest : public NewGameTest {
 protected:
  // The new game's picture at its 20th frame of play against tests/data/game/<sReference>; with bOnlyStill, what
  // moves by itself (villagers, their pets, the creatures) is left out of it. prepare, when given, sets the scene
  // up at the 10th frame.
  void CheckPicture(const str& sReference, bool bOnlyStill, const std::function<void()>& prepare = {});
};

} // namespace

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
