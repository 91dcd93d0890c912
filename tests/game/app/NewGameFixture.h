#ifndef TESTS_GAME_APP_NEWGAMEFIXTURE_H
#define TESTS_GAME_APP_NEWGAMEFIXTURE_H

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/app/MGMain.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/world/MGAnimatedObject.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"
#include "tests/game/app/SteadyBackend.h"
#include "tests/support/PictureDifference.h"

// A new game of the sample village played through the whole program (main menu, "New game", the game window's
// stages) on a steady clock, and the pictures it draws compared with committed references.
class NewGameTest : public FreshRunTest {
 protected:
  // A new game of the sample village from the main menu; onPlaying(n) runs at each frame once the game plays (n
  // from 0) and answers true when it has seen enough. False when the backend cannot start.
  bool PlayNewGame(std::unique_ptr<lw::IBackend> pInner, const std::function<bool(int)>& onPlaying,
                   SteadyBackend** ppBackend = nullptr, int iMaxFrames = 900) {
    auto pBackend = std::make_unique<SteadyBackend>(std::move(pInner));
    SteadyBackend* pSteady = pBackend.get();
    if (ppBackend) *ppBackend = pSteady;
    str sError;
    if (!pBackend->Init(lw::BackendOptions(), sError)) {
      m_sSkipped = sError;
      return false;
    }
    const TPoint kNewGame(362 + 150, 250 + 28);  // a fresh player has no save: the first button
    TPlatform platform(std::move(pBackend), iMaxFrames);
    TWindowManager windowManager;
    int iPlayingFrames = -1;
    platform.AddFrameCallback([&](uint32_t) {
      if (platform.GetFrameCount() == 5) pSteady->Click(kNewGame);
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      MGGame* pGame = MGGame::GetInstance();
      if (iPlayingFrames < 0 && pWindow && pGame && pWindow->GetLoadingStep() == 0 &&
          pGame->GetGameState() == GameState::PLAYING) {
        iPlayingFrames = 0;
      }
      if (iPlayingFrames < 0) return;
      if (onPlaying(iPlayingFrames++)) windowManager.GetScript()->DoLuaString("QuitGame()");
    });
    GameMain(&platform, "");
    m_iPlayingFrames = iPlayingFrames;
    return true;
  }

  // The picture saved at sShot (sShotNative on disk) against tests/data/game/<sReference>; with the environment
  // variable BW_UPDATE_REFERENCE set, the reference is made again from it instead (look at it before committing).
  // What moves by itself would make every picture another. The creatures wander off at random from the first
  // frame: they are always hidden; with bAllMoving the villagers and their pets go too, leaving the ground, the
  // still decor and the animated decor.
  static void HideWhatMovesByItself(bool bAllMoving) {
    for (const Class::Registration& registration : Class::kRegistrations) {
      if (!bAllMoving && registration.id != Class::MG_PNJ) continue;
      if (registration.id == Class::MG_ANIMATED_OBJECT) continue;
      for (const auto& entry : HX2DObjectManager::GetIDMap(registration.id)) {
        if (auto* pMoving = dynamic_cast<MGAnimatedObject*>(entry.second)) pMoving->SetVisible(false);
      }
    }
  }

  void ExpectLooksLike(const str& sShot, const str& sShotNative, const str& sReference) {
    str sShotBytes, sError;
    ASSERT_TRUE(TFile::ReadAll(sShot, sShotBytes)) << "no picture was saved";
    const std::filesystem::path reference = std::filesystem::path(BW_SOURCE_DIR) / "tests/data/game" / sReference;
    if (std::getenv("BW_UPDATE_REFERENCE")) {
      std::filesystem::copy_file(sShotNative, reference, std::filesystem::copy_options::overwrite_existing);
      GTEST_SKIP() << "reference made again: look at it before committing it";
    }
    str sReferenceBytes;
    {
      std::ifstream in(reference, std::ios::binary);
      ASSERT_TRUE(in) << reference << " is missing";
      sReferenceBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    lw::TImageData shot, expected;
    ASSERT_TRUE(lw::TImageData::Decode(sShotBytes, shot, &sError)) << sError;
    ASSERT_TRUE(lw::TImageData::Decode(sReferenceBytes, expected, &sError)) << sError;
    ASSERT_EQ(shot.m_iWidth, expected.m_iWidth);
    ASSERT_EQ(shot.m_iHeight, expected.m_iHeight);
    const PictureDifference diff = MeasurePictureDifference(shot.m_vPixels.data(), shot.m_iWidth * 4,
                                                            expected.m_vPixels.data(), expected.m_iWidth * 4,
                                                            shot.m_iWidth, shot.m_iHeight, 48);
    // As the main menu's picture: at most one pixel in a thousand far off, and half a step on average.
    EXPECT_LE(diff.m_iFarPixels * 1000, static_cast<int64_t>(shot.m_iWidth) * shot.m_iHeight) << sShotNative;
    EXPECT_LT(diff.m_fMeanPerChannel, 0.5) << sShotNative;
  }

  int m_iPlayingFrames = -1;
  str m_sSkipped;
};

#endif // TESTS_GAME_APP_NEWGAMEFIXTURE_H
