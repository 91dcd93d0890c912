// A village left through the game's own question ("back to the menu", which saves it) and continued after the
// program has started again, through the real program and SDL (offscreen): the village continued looks as it did
// before it was left (the view, the decor, the bought node's look, the message on the information panel, the task
// list), once the away report is closed; and saved again at once, it gives the same bytes. The village left is
// compared with a committed picture; the continued one, taken once the away report is closed, with the one left.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='SavedVillageAcceptanceTest.*', look at tests/data/game/saved_village.png and commit it.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGSettings.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGInformationWindow.h"
#include "sdk/core/TWallClock.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

// The quit choice's "back to the menu" button, in the middle of its face.
const TPoint kMenuChoice(362 + 150, 336 + 25);
NewGamePace ContinuePace() {
  NewGamePace pace;
  pace.bContinue = true;
  return pace;
}
const NewGamePace kContinue = ContinuePace();

class SavedVillageAcceptanceTest : public NewGameTest {
 protected:
  void SetUp() override {
    NewGameTest::SetUp();
    // A player with a profile, whose village has a save file of its own.
    m_onEveryFrame = [this](uint32_t uFrame) {
      if (uFrame == 5 && MGSettings::GetInstance()->GetNumTribes() == 0) Run("CreateNewTribe('Saver')");
      // Once the saved village is loaded, before its first frame has moved anything: saved again.
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      if (m_bSaveOnLoad && pWindow && pWindow->GetLoadingStep() == MGGameWindow::kStageFirstFrame) {
        m_bSaveOnLoad = false;
        Run("SendMessage('save')");
        m_sSavedOnLoad = SaveBytes();
      }
    };
    // One fixed day: both saves carry the same dates and no time passes away from the village.
    lw::SetWallClock(static_cast<std::time_t>(1797249600));
    RemoveSaves();
  }
  void TearDown() override {
    RemoveSaves();
    lw::ResetWallClock();
    NewGameTest::TearDown();
  }
  bool m_bSaveOnLoad = false;
  str m_sSavedOnLoad;

  static void Run(const char* sLua) { ASSERT_TRUE(TWindowManager::GetInstance()->GetScript()->DoLuaString(sLua)) << sLua; }

  // The animated decor (the pennants by the sandpit) plays from the start of the level before leaving and from
  // the load after "Continue", and no save keeps how far an animation has gone: each of them is started again from
  // its first frame on the frame of either picture, which then shows both at the same step.
  static void RestartDecorAnimations() {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_ANIMATED_OBJECT)) {
      auto* pDecor = dynamic_cast<MGAnimatedObject*>(entry.second);
      if (!pDecor || !pDecor->IsVisible()) continue;
      if (auto* pAnimation = dynamic_cast<HX2DAnimatedImage*>(pDecor->GetImage())) pAnimation->Play();
    }
  }
  // The guide faery flies where she likes and flees the pointer, which the two runs leave at different places (the
  // away report's button is clicked in the second): she is out of both pictures, her place compared in the saves'
  // bytes instead. Shows or hides her.
  static void ShowGuideFaery(bool bShown) {
    if (MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance()) pFaery->SetEnabled(bShown);
  }
  static bool OnMenu() {
    TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
    return pTop && pTop->GetLayoutPath() == "scripts/mainmenu.lua";
  }
};

} // namespace

TEST_F(SavedVillageAcceptanceTest, AVillageLeftAndContinuedLooksAndSavesAsLeft) {
  Shot before, after;
  ASSERT_TRUE(NewShot("saved_village.png", before));
  after = before;
  after.m_sPath = "user:saved_village_continued.png";
  ASSERT_TRUE(lw::ResolvePath(after.m_sPath, after.m_sNative));
  TFile::DeleteFile(after.m_sPath);

  // The new game: a node bought, a message kept in the save, a task; its picture; then Escape's question and
  // "back to the menu".
  SteadyBackend* pBackend = nullptr;
  str sLeft;
  int iLeftAt = -1;
  bool bPanelShown = false;
  std::vector<MGAnimatedObject*> vHidden;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame == 5) {
      Run("GainFeerie(100) ReachKnowledgeTreeNode('KN_nature_1', COMPETENCE_NATURE) "
          "DisplayInformation('quest_element_end_text', 'backgrounds/dialog/vignette_fee', 'Q01_first_harvest', 12, "
          "'', true) PushBackTask('Q01_first_harvest', 'saved_task')");
    }
    if (iFrame == 60) {
      MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
      bPanelShown = pPanel && pPanel->GetState() == MGInformationWindow::kShown;
      vHidden = HideWhatMovesByItself(true);
      ShowGuideFaery(false);
      RestartDecorAnimations();
      pBackend->CaptureThisFrame(before.m_sNative);
    }
    if (iFrame == 61) {
      for (MGAnimatedObject* p : vHidden) p->SetVisible(true);
      ShowGuideFaery(true);
      Run("F_quit_ig()");
    }
    if (iFrame == 64) pBackend->Click(kMenuChoice);
    if (iLeftAt < 0 && iFrame > 64 && OnMenu()) {
      iLeftAt = iFrame;
      sLeft = SaveBytes();
    }
    return iLeftAt >= 0 || iFrame > 400;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  ASSERT_TRUE(bPanelShown);
  ASSERT_GE(iLeftAt, 0) << "the game never went back to the menu\n" << ReadLog();
  ASSERT_GT(sLeft.size(), 2000u) << "leaving saved nothing\n" << ReadLog();
  EXPECT_NE(sLeft.find("\nInformationWindows\n{\nCurrentInformationWindow = \n{\ntype = 0,\n"), str::npos);
  ExpectLooksLike(before);

  // The program again, "Continue" (over a save the menu's "New game" starts over): saved once loaded, the same
  // bytes. The away report comes first on a continued game; once the player has closed it with its button and the
  // panel's message has slid in again, the village looks as it was left: the same picture.
  m_bSaveOnLoad = true;
  bPanelShown = false;
  int iReportClosedAt = -1;
  int iCapturedAt = -1;
  PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
    if (pTop && pTop->GetLayoutPath() == "scripts/awayreport.lua") {
      if (TWindow* pOk = pTop->GetChildWindow("ok")) {
        const TRect rect = pOk->GetScreenRect();
        pBackend->Click(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
      }
      return iFrame > 400;
    }
    if (iReportClosedAt < 0) iReportClosedAt = iFrame;
    MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
    const bool bShown = pPanel && pPanel->GetState() == MGInformationWindow::kShown &&
                        pPanel->GetCurrent().m_sBufferText == "quest_element_end_text";
    // As long after the report has gone as the village was played before its picture: nothing of the report is
    // left, and the task list has slid in again.
    if (iCapturedAt < 0 && bShown && iFrame >= iReportClosedAt + 60) {
      bPanelShown = true;
      HideWhatMovesByItself(true);
      ShowGuideFaery(false);
      RestartDecorAnimations();
      pBackend->CaptureThisFrame(after.m_sNative);
      iCapturedAt = iFrame;
    }
    return (iCapturedAt >= 0 && iFrame > iCapturedAt) || iFrame > 400;
  }, &pBackend, kContinue);
  ASSERT_GE(m_iPlayingFrames, 0) << "the saved game never played\n" << ReadLog();
  EXPECT_TRUE(bPanelShown) << "the panel's message never came back once the away report was closed";
  ASSERT_FALSE(m_bSaveOnLoad) << "the saved village was never loaded";
  const str sContinued = m_sSavedOnLoad;
  // Everything comes back as it was left: the villagers' and creatures' animations, the panel's message (sliding in
  // again, it is already the one a save keeps).
  EXPECT_EQ(sContinued, sLeft);
  // The continued village against the village left, both pictures taken with the animated decor on its first frame.
  {
    str sBeforeBytes, sAfterBytes, sError;
    ASSERT_TRUE(TFile::ReadAll(before.m_sPath, sBeforeBytes)) << "no picture of the village left was saved";
    ASSERT_TRUE(TFile::ReadAll(after.m_sPath, sAfterBytes)) << "no picture of the continued village was saved";
    lw::TImageData left, continued;
    ASSERT_TRUE(lw::TImageData::Decode(sBeforeBytes, left, &sError)) << sError;
    ASSERT_TRUE(lw::TImageData::Decode(sAfterBytes, continued, &sError)) << sError;
    ASSERT_EQ(continued.m_iWidth, left.m_iWidth);
    ASSERT_EQ(continued.m_iHeight, left.m_iHeight);
    // Both pictures come from the same renderer, on the same machine, in the same run of the tests, from a village
    // that should be in the same state: what may differ is rounding alone, a step or two of a channel here and
    // there. A pixel more than 8 steps away in a channel is something drawn differently (a pennant at another step of its
    // waving is hundreds of them), so none may be.
    const PictureDifference diff =
        MeasurePictureDifference(continued.m_vPixels.data(), continued.m_iWidth * 4, left.m_vPixels.data(),
                                 left.m_iWidth * 4, left.m_iWidth, left.m_iHeight, 8);
    EXPECT_EQ(diff.m_iFarPixels, 0) << after.m_sNative << " against " << before.m_sNative;
    EXPECT_LT(diff.m_fMeanPerChannel, 0.05) << after.m_sNative << " against " << before.m_sNative;
  }

  // And once more: continued and saved at once, the village gives the same bytes.
  m_bSaveOnLoad = true;
  PlayNewGame(lw::CreateSdlBackend(), [&](int) { return true; }, &pBackend, kContinue);
  ASSERT_FALSE(m_bSaveOnLoad) << "the saved village was never loaded again";
  EXPECT_EQ(m_sSavedOnLoad, sContinued);
}
