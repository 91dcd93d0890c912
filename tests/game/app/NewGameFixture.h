#ifndef TESTS_GAME_APP_NEWGAMEFIXTURE_H
#define TESTS_GAME_APP_NEWGAMEFIXTURE_H

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/app/MGMain.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGBackground.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"
#include "tests/game/app/SteadyBackend.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/PngWriter.h"

// How long a new game may run, and how fast.
struct NewGamePace {
  int iMaxFrames = 900;
  // The game at its fastest speed from the first frame of play, for runs of many game minutes.
  bool bFastest = false;
  // The size the backend's window is made at (the game then sets the size its settings choose).
  int iBackendWidth = 1024;
  // "Continue" instead of "New game": the tribe's saved village is played on.
  bool bContinue = false;
};

// A new game of the sample village played through the whole program (main menu, "New game", the game window's
// stages) on a steady clock, and the pictures it draws compared with committed references. A run is the same in
// every go: the clock and the sounds move frame by frame, and the random draws (the game's and the effects') start
// from fixed seeds.
class NewGameTest : public FreshRunTest {
 protected:
  // A new game of the sample village from the main menu; onPlaying(n) runs at each frame once the game plays (n
  // from 0, PlayedGameTime() the game time since then) and answers true when it has seen enough. False when the
  // backend cannot start.
  bool PlayNewGame(std::unique_ptr<lw::IBackend> pInner, const std::function<bool(int)>& onPlaying,
                   SteadyBackend** ppBackend = nullptr, const NewGamePace& pace = NewGamePace()) {
    auto pBackend = std::make_unique<SteadyBackend>(std::move(pInner));
    SteadyBackend* pSteady = pBackend.get();
    if (ppBackend) *ppBackend = pSteady;
    str sError;
    lw::BackendOptions options;
    options.width = pace.iBackendWidth;
    if (!pBackend->Init(options, sError)) {
      m_sSkipped = sError;
      return false;
    }
    const TPoint kNewGame = pace.bContinue ? ContinuePoint() : NewGamePoint();
    TPlatform platform(std::move(pBackend), pace.iMaxFrames);
    TWindowManager windowManager;
    int iPlayingFrames = -1;
    WelcomeAnswer welcome;
    uint32_t uLastFrame = 0;
    m_fPlayedGameTime = 0.f;
    platform.AddFrameCallback([&](uint32_t uNow) {
      if (platform.GetFrameCount() == 0) FoundTribe();
      if (platform.GetFrameCount() == 5) {
        // The program seeded its generator from the date as it started, and the menu drew its music and
        // fireflies from it since: the game starts from a fixed seed.
        g_pRandom->Seed(kSeed);
        TLuaParticleSystem::ResetSeedSequence(kSeed);
        pSteady->Click(kNewGame);
      }
      if (m_onEveryFrame) m_onEveryFrame(platform.GetFrameCount());
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      MGGame* pGame = MGGame::GetInstance();
      if (iPlayingFrames < 0 && pWindow && pGame && pWindow->GetLoadingStep() == 0 &&
          pGame->GetGameState() == GameState::PLAYING && !pace.bContinue && !welcome.Answered([pSteady](TPoint p) { pSteady->Click(p); }, *pGame)) {
        return;
      }
      if (iPlayingFrames < 0 && pWindow && pGame && pWindow->GetLoadingStep() == 0 &&
          pGame->GetGameState() == GameState::PLAYING) {
        iPlayingFrames = 0;
        uLastFrame = uNow;
        if (pace.bFastest) MGSettings::GetInstance()->SetTimeFactor(MGSettings::kNumTimeSpeeds - 1);
      }
      if (iPlayingFrames < 0) return;
      // The game's own clock stands still while it is paused or a tutorial dialog shows.
      if (pGame && pGame->GetGameState() != GameState::PAUSED && !pGame->IsTutoDialogShown())
        m_fPlayedGameTime += static_cast<float>(uNow - uLastFrame) * MGSettings::GetInstance()->GetTimeSpeed();
      uLastFrame = uNow;
      if (onPlaying(iPlayingFrames++)) windowManager.GetScript()->DoLuaString("QuitGame()");
    });
    GameMain(&platform, "");
    m_iPlayingFrames = iPlayingFrames;
    return true;
  }

  // Milliseconds of game time since the game began to play, in the run under way: the frames' times at the game's
  // speed, without those it spent paused or under a tutorial dialog.
  float PlayedGameTime() const { return m_fPlayedGameTime; }

  // A part of the screen iWidth x iHeight around a point of the world: centred on it across, with it three quarters
  // down (what stands there rises above its feet), moved as little as needed to stay on the screen.
  static TRect ScreenPartAround(const TVec2& vWorld, int iWidth, int iHeight) {
    const TPoint at = MGBackground::GetInstance()->WorldToScreen(vWorld);
    const TPoint screen(lw::BackendOptions().width, lw::BackendOptions().height);
    const int iLeft = std::clamp(at.x - iWidth / 2, 0, screen.x - iWidth);
    const int iTop = std::clamp(at.y - iHeight * 3 / 4, 0, screen.y - iHeight);
    return TRect(iLeft, iTop, iLeft + iWidth, iTop + iHeight);
  }

  // What moves by itself ties a picture to every draw of the game's random sequence before it. The creatures wander
  // from the first frame: they are always hidden; with bAllMoving the villagers and their pets go too, leaving the
  // ground, the still decor and the animated decor. Answers what it hid, for the test to show it again once its
  // picture is taken.
  static std::vector<MGAnimatedObject*> HideWhatMovesByItself(bool bAllMoving) {
    std::vector<MGAnimatedObject*> vHidden;
    for (const Class::Registration& registration : Class::kRegistrations) {
      if (!bAllMoving && registration.id != Class::MG_PNJ) continue;
      if (registration.id == Class::MG_ANIMATED_OBJECT) continue;
      for (const auto& entry : HX2DObjectManager::GetIDMap(registration.id)) {
        auto* pMoving = dynamic_cast<MGAnimatedObject*>(entry.second);
        if (!pMoving || !pMoving->IsVisible()) continue;
        pMoving->SetVisible(false);
        vHidden.push_back(pMoving);
      }
    }
    return vHidden;
  }

  // A picture to compare with tests/data/game/<m_sReference>: saved in the user folder under the reference's name
  // (m_sPath, m_sNative on disk), none there before the game runs.
  struct Shot {
    str m_sReference, m_sPath, m_sNative;
  };
  static bool NewShot(const str& sReference, Shot& out) {
    out.m_sReference = sReference;
    out.m_sPath = "user:" + sReference;
    if (!lw::ResolvePath(out.m_sPath, out.m_sNative)) return false;
    TFile::DeleteFile(out.m_sPath);
    return true;
  }

  // The part of the shot that crop keeps (all of it when crop is empty) against its reference; with the
  // environment variable BW_UPDATE_REFERENCE set, the reference is made again from it instead (look at it before
  // committing).
  void ExpectLooksLike(const Shot& saved, TRect crop = TRect()) {
    const str& sReference = saved.m_sReference;
    const str& sShotNative = saved.m_sNative;
    str sShotBytes, sError;
    ASSERT_TRUE(TFile::ReadAll(saved.m_sPath, sShotBytes)) << "no picture was saved";
    lw::TImageData shot;
    ASSERT_TRUE(lw::TImageData::Decode(sShotBytes, shot, &sError)) << sError;
    if (crop == TRect()) crop = TRect(0, 0, shot.m_iWidth, shot.m_iHeight);
    ASSERT_TRUE(crop.left >= 0 && crop.top >= 0 && crop.right <= shot.m_iWidth && crop.bottom <= shot.m_iHeight &&
                crop.GetWidth() > 0 && crop.GetHeight() > 0)
        << "the part kept lies outside the " << shot.m_iWidth << " x " << shot.m_iHeight << " picture";
    const int iPitch = shot.m_iWidth * 4;
    const uint8_t* pKept = shot.m_vPixels.data() + static_cast<ptrdiff_t>(crop.top) * iPitch + crop.left * 4;
    const std::filesystem::path reference = std::filesystem::path(BW_SOURCE_DIR) / "tests/data/game" / sReference;
    if (std::getenv("BW_UPDATE_REFERENCE")) {
      ASSERT_TRUE(WritePng(reference.string(), pKept, crop.GetWidth(), crop.GetHeight(), iPitch)) << reference;
      GTEST_SKIP() << "reference made again: look at it before committing it";
    }
    str sReferenceBytes;
    {
      std::ifstream in(reference, std::ios::binary);
      ASSERT_TRUE(in) << reference << " is missing";
      sReferenceBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    lw::TImageData expected;
    ASSERT_TRUE(lw::TImageData::Decode(sReferenceBytes, expected, &sError)) << sError;
    ASSERT_EQ(crop.GetWidth(), expected.m_iWidth);
    ASSERT_EQ(crop.GetHeight(), expected.m_iHeight);
    const PictureDifference diff = MeasurePictureDifference(pKept, iPitch, expected.m_vPixels.data(),
                                                            expected.m_iWidth * 4, expected.m_iWidth,
                                                            expected.m_iHeight, 48);
    // As the main menu's picture: at most one pixel in a thousand far off, and half a step on average.
    EXPECT_LE(diff.m_iFarPixels * 1000, static_cast<int64_t>(expected.m_iWidth) * expected.m_iHeight)
        << sShotNative;
    EXPECT_LT(diff.m_fMeanPerChannel, 0.5) << sShotNative;
  }

  // Run at each frame of the program, the loading's included, before the frame's own work: frame 5 is the main
  // menu's just before "New game" is clicked (a profile made, say).
  std::function<void(uint32_t)> m_onEveryFrame;
  static constexpr uint32_t kSeed = 20261215;
  int m_iPlayingFrames = -1;
  float m_fPlayedGameTime = 0.f;
  str m_sSkipped;
};

#endif // TESTS_GAME_APP_NEWGAMEFIXTURE_H
