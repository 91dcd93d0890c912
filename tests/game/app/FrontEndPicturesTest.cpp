// The front end's screens, drawn by SDL (offscreen) through the real program on a steady clock, against their
// committed pictures: the main menu at the first start, then the tribe choice, the options, the score, the away
// report and the credits, each opened from the menu of a player with one tribe.
//
// To make the pictures again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='FrontEndPicturesTest.*', look at each tests/data/game/front_*.png and commit them.
#include <gtest/gtest.h>

#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class FrontEndPicturesTest : public NewGameTest {};

// A screen of the front end: its layout, opened over the menu, and the frame it is pictured at after its opening
// (the credits scroll past their pause first).
struct Screen {
  const char* sOpen;
  const char* sClose;
  const char* sReference;
  int iFrames;
};

} // namespace

TEST_F(FrontEndPicturesTest, EachScreenLooksAsItsReference) {
  const Screen kScreens[] = {
      {"", "", "main_menu.png", 10},
      {"DoModal('scripts/choosetribe.lua')", "CloseWindow()", "front_tribe_choice.png", 4},
      {"DoModal('scripts/options.lua')", "CancelOptions() CloseWindow()", "front_options.png", 4},
      {"DoModal('scripts/score.lua')", "CloseWindow()", "front_score.png", 4},
      {"DoModal('scripts/awayreport.lua')", "CloseWindow()", "front_away_report.png", 4},
      {"SwapToModal('scripts/credits.lua')", "SwapToModal('scripts/mainmenu.lua')", "front_credits.png", 150},
  };
  std::vector<Shot> vShots(std::size(kScreens));
  for (size_t i = 0; i < vShots.size(); ++i) ASSERT_TRUE(NewShot(kScreens[i].sReference, vShots[i]));

  auto pBackend = std::make_unique<SteadyBackend>(lw::CreateSdlBackend());
  SteadyBackend* pSteady = pBackend.get();
  str sError;
  if (!pBackend->Init(lw::BackendOptions(), sError)) GTEST_SKIP() << "no SDL video here: " << sError;
  TPlatform platform(std::move(pBackend), 2000);
  TWindowManager windowManager;
  size_t iScreen = 0;
  int iOpenedAt = -1;
  platform.AddFrameCallback([&](uint32_t) {
    const int iFrame = platform.GetFrameCount();
    TScript* pScript = windowManager.GetScript();
    if (iFrame == 0) {
      g_pRandom->Seed(kSeed);
      TLuaParticleSystem::ResetSeedSequence(kSeed);
    }
    if (iFrame < 10) return;
    if (iScreen == vShots.size()) {
      pScript->DoLuaString("QuitGame()");
      return;
    }
    const Screen& screen = kScreens[iScreen];
    if (iOpenedAt < 0) {
      pScript->DoLuaString(screen.sOpen);
      iOpenedAt = iFrame;
    } else if (iFrame == iOpenedAt + screen.iFrames) {
      pSteady->CaptureThisFrame(vShots[iScreen].m_sNative);
    } else if (iFrame == iOpenedAt + screen.iFrames + 1) {
      // Back to the menu for the next one; after the first start's picture the player has a tribe.
      if (iScreen == 0) FoundTribe();
      pScript->DoLuaString(screen.sClose);
      ++iScreen;
      iOpenedAt = -1;
    }
  });
  GameMain(&platform, "");
  ASSERT_EQ(iScreen, vShots.size()) << ReadLog();
  for (const Shot& shot : vShots) {
    SCOPED_TRACE(shot.m_sReference);
    ExpectLooksLike(shot);
  }
}
