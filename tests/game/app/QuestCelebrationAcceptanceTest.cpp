// A finished job celebrated, through the real program: "New game" from the main menu, Fernia and Willowen put to
// the first harvest at the strawberry patch; once both pick there, the element is completed. Both leave the job,
// take the success pose with the end emoticon, and the victory sparks fly around them; drawn by SDL (offscreen)
// the patch looks as the committed picture shows.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='QuestCelebrationAcceptanceTest.*', look at tests/data/game/quest_celebration.png, and commit it.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/ai/HX2DAction.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/MGAction.h"
#include "game/ai/MGCharacterBrain.h"
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGSource.h"
#include "game/world/MGAnimation.h"
#include "game/world/MGCharacter.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class QuestCelebrationAcceptanceTest : public NewGameTest {};

TEST_F(QuestCelebrationAcceptanceTest, VillagersCelebrateTheFirstHarvestWithTheVictoryEffect) {
  const str sReference = "quest_celebration.png";
  const str sShot = "user:" + sReference;
  str sShotNative;
  ASSERT_TRUE(lw::ResolvePath(sShot, sShotNative));
  TFile::DeleteFile(sShot);
  const char* const kHarvesters[] = {"Fernia", "Willowen"};
  struct Seen {
    bool bPicking = false, bJobLeft = false, bPose = false, bEmoticon = false, bEffect = false;
  };
  std::map<str, Seen> seen;
  SteadyBackend* pBackend = nullptr;
  int iCompletedAt = -1;
  bool bElementCompleted = false, bError = false;
  TRect shotPart;
  str sFailure;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    auto* pElement = dynamic_cast<MGQuestElement*>(
        HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, "QE01_strawberries"));
    if (!pElement) {
      sFailure = "the sample has no QE01_strawberries";
      return true;
    }
    std::vector<MGCharacter*> vHarvesters;
    for (const char* sName : kHarvesters) {
      auto* pVillager = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
      if (!pVillager || !pVillager->GetBrain()) {
        sFailure = str(sName) + " is missing";
        return true;
      }
      vHarvesters.push_back(pVillager);
    }
    // Each is pressed, carried over the patch and let go there, the second beside the first (let go on her, she
    // would only chat with her).
    const TPoint patch = MGBackground::GetInstance()->WorldToScreen(pElement->GetSource()->GetPosition());
    for (int i = 0; i < 2; ++i) {
      const int iStep = iFrame - 2 - 10 * i;
      const TPoint feet = MGBackground::GetInstance()->WorldToScreen(vHarvesters[i]->GetPosition());
      if (iStep == 0) {
        pBackend->Mouse(TEvent::kMouseMove, TPoint(feet.x, feet.y - 20));
        pBackend->Mouse(TEvent::kMouseDown, TPoint(feet.x, feet.y - 20));
      }
      if (iStep == 2) pBackend->Mouse(TEvent::kMouseMove, TPoint(patch.x + 40 * i, patch.y - 10));
      if (iStep == 4) pBackend->Mouse(TEvent::kMouseUp, TPoint(patch.x + 40 * i, patch.y - 10));
    }
    if (iCompletedAt < 0) {
      bool bAllPicking = true;
      for (MGCharacter* pVillager : vHarvesters) {
        const MGAction* pAction = pVillager->GetBrain()->GetCurrentIntention();
        const bool bPicking = pAction && pAction->GetType() == ActionType::GATHER &&
                              pAction->GetState() == ActionState::IN_PROGRESS && pElement->IsUser(pVillager);
        seen[pVillager->GetName()].bPicking = seen[pVillager->GetName()].bPicking || bPicking;
        // The sparks of the drop itself are out first, so that those seen next are the celebration's.
        bAllPicking = bAllPicking && bPicking && !MGGame::HasFXInstance(pVillager, "fx/victoire.lua");
      }
      if (!bAllPicking) return iFrame > 900;
      if (!pScript->DoLuaString("CompleteQuestElement(\"QE01_strawberries\", true)")) {
        sFailure = "the element could not be completed";
        return true;
      }
      iCompletedAt = iFrame;
      bElementCompleted = pElement->IsCompleted();
      for (MGCharacter* pVillager : vHarvesters) {
        Seen& s = seen[pVillager->GetName()];
        s.bJobLeft = !pElement->IsUser(pVillager);
        s.bPose = (pVillager->GetCurrentAnim() & Animation::WAIT_SUCCESS) != 0;
        s.bEffect = MGGame::HasFXInstance(pVillager, "fx/victoire.lua");
        s.bEmoticon = pVillager->GetEmoticone().GetCurrentEmoticon().m_sImageFileName.find("end") != str::npos;
      }
      return false;
    }
    // The sparks thrown up a third of a second before, the notes just out.
    if (iFrame == iCompletedAt + 20) {
      HideWhatMovesByItself(false);
      shotPart = ScreenPartAround((vHarvesters[0]->GetPosition() + vHarvesters[1]->GetPosition()) * 0.5f, 256, 256);
      pBackend->CaptureThisFrame(sShotNative);
    }
    return iFrame == iCompletedAt + 21;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  ASSERT_EQ(sFailure, "") << ReadLog();
  ASSERT_GE(iCompletedAt, 0) << "the two never picked at the patch together, their drop's sparks out\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_TRUE(bElementCompleted);
  for (const char* sName : kHarvesters) {
    SCOPED_TRACE(sName);
    const Seen& s = seen[sName];
    EXPECT_TRUE(s.bPicking);
    EXPECT_TRUE(s.bJobLeft);
    EXPECT_TRUE(s.bPose);
    EXPECT_TRUE(s.bEmoticon);
    EXPECT_TRUE(s.bEffect);
  }
  ExpectLooksLike(sShot, sShotNative, sReference, shotPart);
}

} // namespace
