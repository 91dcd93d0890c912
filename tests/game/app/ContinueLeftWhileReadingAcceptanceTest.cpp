// A Continue left while its save is read: the program paced by the wall clock reads a player's save a part a frame,
// and the game is closed between two of those parts (its screen swapped for the main menu). Nothing of that game may
// stay behind: no registry of objects, nothing waiting to be claimed, no hook of the game or its window; the file is
// as it was; and the next Continue builds the same village a first one did.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/app/MGMain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/TWallClock.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"
#include "tests/game/app/SteadyBackend.h"

namespace {

const uint32_t kSeed = 20261215;

// The steady backend with a clock that passes for the wall clock, each of its readings standing for more work than a
// frame's share of the loading: a save is read a block a frame, so that the game is left after some block, whichever
// it is.
class PacedBackend : public SteadyBackend {
 public:
  using SteadyBackend::SteadyBackend;
  static constexpr uint32_t kMsPerReading = MGGameWindow::kLoadingBudgetMs + 1;
  bool IsClockReal() const override { return true; }
  uint32_t NowMs() override {
    m_uWork += kMsPerReading;
    return SteadyBackend::NowMs() + m_uWork;
  }

 private:
  uint32_t m_uWork = 0;
};

class ContinueLeftWhileReadingAcceptanceTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    // One fixed day: every save carries the same dates, and no time passes away from the village.
    lw::SetWallClock(static_cast<std::time_t>(1797249600));
    RemoveSaves();
  }
  void TearDown() override {
    RemoveSaves();
    lw::ResetWallClock();
    FreshRunTest::TearDown();
  }
  static bool OnMenu() {
    TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
    return pTop && pTop->GetLayoutPath() == "scripts/mainmenu.lua" && !MGGameWindow::GetInstance() &&
           !MGGame::GetInstance();
  }
  static void Send(const char* sMessage) {
    TWindowManager::GetInstance()->GetScript()->DoLuaString(str("SendMessage('") + sMessage + "')");
  }
  // How many objects of each class the registry holds.
  static std::map<int, size_t> CountByClass() {
    std::map<int, size_t> mCounts;
    for (const Class::Registration& registration : Class::kRegistrations) {
      mCounts[registration.id] = HX2DObjectManager::GetObjectCount(registration.id);
    }
    return mCounts;
  }
};

} // namespace

TEST_F(ContinueLeftWhileReadingAcceptanceTest,
       AGameClosedBetweenTwoPartsOfItsSaveLeavesNothingAndTheNextContinueBuildsTheSameVillage) {
  auto pOwned = std::make_unique<PacedBackend>(lw::CreateHeadlessBackend());
  PacedBackend& backend = *pOwned;
  str sError;
  ASSERT_TRUE(pOwned->Init(lw::BackendOptions(), sError)) << sError;
  TPlatform platform(std::move(pOwned), 20000);
  TWindowManager windowManager;

  // What the run goes through, in order.
  enum Phase { kNewGame, kPlayingNew, kFirstContinue, kSecondContinue, kThirdContinue, kDone };
  Phase ePhase = kNewGame;
  int iSince = 0;
  WelcomeAnswer welcome;
  bool bClicked = false, bSavedOnLoad = false;
  str sFailed;
  // The new game's save; the village of the first and the third Continue, saved again once loaded.
  str sSaved, sFirstLoad, sThirdLoad;
  std::map<int, size_t> mFirstCounts, mThirdCounts;
  size_t uVillagers = 0;
  // The second: the frames in which its reading went on, the villagers built when it was left, and what was left.
  int iReadingFrames = 0;
  size_t uVillagersAtLeaving = 0, uLastObjects = 0;
  bool bPendingBetweenParts = false;
  bool bLeft = false;
  bool bGameAfter = true, bWindowAfter = true, bRegistryAfter = true, bPendingAfter = true, bHooksAfter = true;
  str sFileAfter;
  const auto Fail = [&](const str& sWhy) {
    if (sFailed.empty()) sFailed = sWhy;
    windowManager.GetScript()->DoLuaString("QuitGame()");
  };
  // A click on the menu's button, the draws started from the same seed each time.
  const auto ClickOnMenu = [&](TPoint point) {
    g_pRandom->Seed(kSeed);
    TLuaParticleSystem::ResetSeedSequence(kSeed);
    backend.Click(point);
    bClicked = true;
    bSavedOnLoad = false;
  };
  platform.AddFrameCallback([&](uint32_t) {
    if (ePhase == kDone || !sFailed.empty()) return;
    if (platform.GetFrameCount() == 0) FoundTribe();
    MGGameWindow* pWindow = MGGameWindow::GetInstance();
    MGGame* pGame = MGGame::GetInstance();
    if (pWindow && pWindow->HasError()) return Fail("the game stopped on an error:\n" + ReadLog());
    const bool bPlaying = pWindow && pGame && pWindow->GetLoadingStep() == MGGameWindow::kPlaying &&
                          pGame->GetGameState() == GameState::PLAYING;
    switch (ePhase) {
      case kNewGame:
        if (!bClicked) {
          if (platform.GetFrameCount() >= 5 && OnMenu()) ClickOnMenu(NewGamePoint());
          return;
        }
        // The faery's welcome answered, its lessons skipped: the village is saved from then on.
        if (!bPlaying || !welcome.Answered([&](TPoint p) { backend.Click(p); }, *pGame)) return;
        ePhase = kPlayingNew;
        iSince = platform.GetFrameCount();
        return;
      case kPlayingNew:
        // The village plays a moment, is saved and left.
        if (platform.GetFrameCount() - iSince < 30) return;
        Send("save");
        sSaved = SaveBytes();
        if (sSaved.empty()) return Fail("the new game was not saved:\n" + ReadLog());
        Send("quit");
        ePhase = kFirstContinue;
        bClicked = false;
        return;
      case kFirstContinue:
      case kThirdContinue: {
        if (!bClicked) {
          if (OnMenu()) ClickOnMenu(ContinuePoint());
          return;
        }
        // Once the village is built, before its first frame of play: saved again, and counted.
        if (!bSavedOnLoad && pWindow && pWindow->GetLoadingStep() == MGGameWindow::kStageFirstFrame) {
          bSavedOnLoad = true;
          Send("save");
          (ePhase == kFirstContinue ? sFirstLoad : sThirdLoad) = SaveBytes();
          (ePhase == kFirstContinue ? mFirstCounts : mThirdCounts) = CountByClass();
        }
        if (!bPlaying) return;
        if (ePhase == kThirdContinue) {
          ePhase = kDone;
          windowManager.GetScript()->DoLuaString("QuitGame()");
          return;
        }
        uVillagers = HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER);
        Send("quit");
        ePhase = kSecondContinue;
        bClicked = false;
        return;
      }
      case kSecondContinue: {
        if (!bClicked) {
          if (OnMenu()) ClickOnMenu(ContinuePoint());
          return;
        }
        if (!bLeft) {
          if (!pWindow || !pGame || pWindow->GetLoadingStep() != MGGameWindow::kStageInit || pGame->IsLevelLoaded()) {
            if (pWindow && pWindow->GetLoadingStep() < MGGameWindow::kStageInit) {
              return Fail("the save was read whole before the game could be left");
            }
            return;
          }
          // Between two parts of the reading nothing built waits for what encloses it: the game may go then.
          bPendingBetweenParts = bPendingBetweenParts || !GetPendingObjects().empty();
          // Each part of the reading builds more of the village.
          size_t uObjects = 0;
          for (const auto& entry : CountByClass()) uObjects += entry.second;
          if (uLastObjects > 0 && uObjects > uLastObjects) ++iReadingFrames;
          uLastObjects = uObjects;
          // Between two parts of the reading, once it has gone on over two frames (or at once, were something left
          // waiting): the player leaves.
          if (iReadingFrames < 2 && !bPendingBetweenParts) return;
          uVillagersAtLeaving = HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER);
          bLeft = true;
          Send("quit");
          return;
        }
        if (!OnMenu()) return;
        bGameAfter = MGGame::GetInstance() != nullptr || MGIGame::Get() != nullptr;
        bWindowAfter = MGGameWindow::GetInstance() != nullptr || MGIGameWindow::Get() != nullptr;
        bRegistryAfter = HX2DObjectManager::GetInstance() != nullptr;
        bPendingAfter = !GetPendingObjects().empty();
        bHooksAfter = MGITutorial::Get() || MGIBottomHUD::Get() || MGITaskList::Get() || MGIQuestInterface::Get() ||
                      MGITips::Get();
        sFileAfter = SaveBytes();
        ePhase = kThirdContinue;
        bClicked = false;
        return;
      }
      case kDone:
        return;
    }
  });
  GameMain(&platform, "");
  ASSERT_TRUE(sFailed.empty()) << sFailed;
  ASSERT_EQ(ePhase, kDone) << "the run stopped at phase " << ePhase << "\n" << ReadLog();

  // The second Continue was left in the middle of its reading, which had gone on over two frames: some villagers
  // built, others still to come.
  ASSERT_GT(uVillagers, 2u);
  EXPECT_GE(uVillagersAtLeaving, 1u);
  EXPECT_LT(uVillagersAtLeaving, uVillagers);
  EXPECT_FALSE(bPendingBetweenParts);
  // Nothing of that game stayed: no game, no window, no registry of its objects (nor its timers), nothing waiting
  // to be claimed, no hook; its save untouched.
  EXPECT_FALSE(bGameAfter);
  EXPECT_FALSE(bWindowAfter);
  EXPECT_FALSE(bRegistryAfter);
  EXPECT_FALSE(bPendingAfter);
  EXPECT_FALSE(bHooksAfter);
  EXPECT_EQ(sFileAfter, sFirstLoad);
  // The next Continue built the village the first one did: saved again once loaded, the same bytes.
  ASSERT_FALSE(sFirstLoad.empty());
  EXPECT_EQ(sThirdLoad, sFirstLoad);
  EXPECT_EQ(mThirdCounts, mFirstCounts);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}
