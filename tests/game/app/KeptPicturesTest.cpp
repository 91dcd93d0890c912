// The tome's and the bestiary's pictures stay decoded while the game runs: a page opened then takes no frame to
// decode them. Only the game holds them here, so a picture it let go would be gone from the texture cache. A game
// that ends leaves its pictures to the next game of the level, which takes them as they are.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/gfx/TTexture.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class KeptPicturesTest : public NewGameTest {};

TEST_F(KeptPicturesTest, TheTomesPicturesStayDecodedWhileTheGameRuns) {
  std::vector<str> vFiles;
  std::vector<std::weak_ptr<TTexture>> vKept;
  ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int iFrame) {
    if (iFrame == 0) {
      vFiles = MGGame::GetKeptPictureFiles();
      for (const str& sFile : vFiles) vKept.push_back(TTexture::Get(sFile));
    }
    if (iFrame < 30) return false;
    // Frames later, with no page of the tome opened, each is still held.
    for (size_t i = 0; i < vKept.size(); ++i) EXPECT_FALSE(vKept[i].expired()) << vFiles[i] << " was let go";
    return true;
  })) << m_sSkipped;
  ASSERT_FALSE(vFiles.empty());
  bool bTomeBackground = false;
  for (const str& sFile : vFiles) bTomeBackground |= sFile.find("backgrounds/tome_sommaire") != str::npos;
  EXPECT_TRUE(bTomeBackground) << "the tome's page backgrounds are among the kept pictures";
}

// Back to the menu and "New game" again: the villagers' sheets and their animations are the very ones the first game
// had, kept through the menu, not read and decoded again; once the second game plays, only it holds them.
TEST_F(KeptPicturesTest, ASecondGameOfTheLevelTakesThePicturesOfTheFirstAsTheyAre) {
  const char* const kSheet = "anim/characters/dryade/dryade_sheet.rgba";
  const char* const kAnimation = "anim/characters/dryade/dryadewalkleft.xml";
  std::weak_ptr<TTexture> pFirstSheet;
  std::weak_ptr<TAnimatedTexture> pFirstAnimation;
  SteadyBackend* pSteady = nullptr;
  int iStep = 0, iMenuFrames = 0;
  const auto AnimationNow = [&]() -> std::shared_ptr<TAnimatedTexture> {
    for (const auto& pAnimation : TAnimatedTexture::GetShared())
      if (pAnimation->GetName() == kAnimation) return pAnimation;
    return nullptr;
  };
  ASSERT_TRUE(PlayNewGame(
      std::make_unique<lw::HeadlessBackend>(),
      [&](int) {
        MGGameWindow* pWindow = MGGameWindow::GetInstance();
        MGGame* pGame = MGGame::GetInstance();
        switch (iStep) {
          case 0:
            pFirstSheet = TTexture::FindShared(kSheet);
            pFirstAnimation = AnimationNow();
            EXPECT_FALSE(pFirstSheet.expired());
            EXPECT_FALSE(pFirstAnimation.expired());
            pWindow->ReturnToMainMenu();
            ++iStep;
            return false;
          case 1: {
            TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
            if (pWindow || !pTop || pTop->GetLayoutPath() != "scripts/mainmenu.lua" || ++iMenuFrames < 3) return false;
            // In the menu, nothing but the kept pictures holds them.
            EXPECT_FALSE(pFirstSheet.expired()) << "the first game's sheet was let go with it";
            EXPECT_FALSE(pFirstAnimation.expired()) << "the first game's animation was let go with it";
            pSteady->Click(NewGamePoint());
            ++iStep;
            return false;
          }
          default:
            if (!pWindow || !pGame || pWindow->GetLoadingStep() != MGGameWindow::kPlaying) return false;
            EXPECT_EQ(TTexture::FindShared(kSheet), pFirstSheet.lock());
            EXPECT_EQ(AnimationNow(), pFirstAnimation.lock());
            EXPECT_TRUE(TTexture::FindShared(kSheet));
            return true;
        }
      },
      &pSteady))
      << m_sSkipped;
  EXPECT_EQ(iStep, 2) << "the second game did not begin";
}

} // namespace
