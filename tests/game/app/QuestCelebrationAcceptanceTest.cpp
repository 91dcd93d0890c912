// A finished job celebrated, through the real program: "New game" from the main menu, Fernia and Willowen put to
// the first harvest at the strawberry patch; once both pick there, the element is completed. Both leave the job,
// take the success pose with the end emoticon, and the victory sparks fly around them; drawn by SDL (offscreen)
// the patch looks as the committed picture shows.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='QuestCelebrationAcceptanceTest.*', look at tests/data/game/quest_celebration.png, and commit it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/ai/HX2DAction.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimation.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGSource.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

const char* const kHarvesters[] = {"Fernia", "Willowen"};

class QuestCelebrationAcceptanceTest : public NewGameTest {
 protected:
  struct Seen {
    bool bPicking = false, bJobLeft = false, bPose = false, bEmoticon = false, bEffect = false;
  };

  // The new game on that backend up to the celebration; onCelebrating runs at its 20th frame, with both
  // harvesters, when the sparks thrown up a third of a second before fly and the notes are just out. False when
  // the backend cannot start.
  bool PlayCelebration(std::unique_ptr<lw::IBackend> pInner,
                       const std::function<void(SteadyBackend*, const std::vector<MGCharacter*>&)>& onCelebrating) {
    SteadyBackend* pBackend = nullptr;
    return PlayNewGame(std::move(pInner), [&](int iFrame) {
        TScript* pScript = TWindowManager::GetInstance()->GetScript();
        m_bError = m_bError || MGGameWindow::GetInstance()->HasError();
        auto* pElement = dynamic_cast<MGQuestElement*>(
            HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, "QE01_strawberries"));
        if (!pElement) {
          m_sFailure = "the sample has no QE01_strawberries";
          return true;
        }
        std::vector<MGCharacter*> vHarvesters;
        for (const char* sName : kHarvesters) {
          auto* pVillager = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
          if (!pVillager || !pVillager->GetBrain()) {
            m_sFailure = str(sName) + " is missing";
            return true;
          }
          vHarvesters.push_back(pVillager);
        }
        // Each is pressed, carried over the patch and let go there, the second on the patch beside the first, on
        // the side she left free: the patch puts each on a drop place of her own. (Let go on the first, the second
        // would join her job from where she is put down and walk to a work place of the patch instead.)
        const TPoint patch = MGBackground::GetInstance()->WorldToScreen(pElement->GetSource()->GetPosition());
        const TPoint first = MGBackground::GetInstance()->WorldToScreen(vHarvesters[0]->GetPosition());
        for (int i = 0; i < 2; ++i) {
          const int iStep = iFrame - 2 - 10 * i;
          const TPoint feet = MGBackground::GetInstance()->WorldToScreen(vHarvesters[i]->GetPosition());
          const int iSide = i == 0 ? 0 : (first.x >= patch.x ? -40 : 40);
          if (iStep == 0) {
            pBackend->Mouse(TEvent::kMouseMove, TPoint(feet.x, feet.y - 20));
            pBackend->Mouse(TEvent::kMouseDown, TPoint(feet.x, feet.y - 20));
          }
          if (iStep == 2) pBackend->Mouse(TEvent::kMouseMove, TPoint(patch.x + iSide, patch.y - 10));
          if (iStep == 4) pBackend->Mouse(TEvent::kMouseUp, TPoint(patch.x + iSide, patch.y - 10));
        }
        if (m_iCompletedAt < 0) {
          bool bAllPicking = true;
          for (MGCharacter* pVillager : vHarvesters) {
            const MGAction* pAction = pVillager->GetBrain()->GetCurrentIntention();
            const bool bPicking = pAction && pAction->GetType() == ActionType::GATHER &&
                                  pAction->GetState() == ActionState::IN_PROGRESS && pElement->IsUser(pVillager);
            m_mSeen[pVillager->GetName()].bPicking = m_mSeen[pVillager->GetName()].bPicking || bPicking;
            // The sparks of the drop itself are out first, so that those seen next are the celebration's.
            bAllPicking = bAllPicking && bPicking && !MGSoundBook::Get().HasFXInstance(pVillager, "fx/victoire.lua");
          }
          if (!bAllPicking) return iFrame > 900;
          if (!pScript->DoLuaString("CompleteQuestElement(\"QE01_strawberries\", true)")) {
            m_sFailure = "the element could not be completed";
            return true;
          }
          m_iCompletedAt = iFrame;
          m_bElementCompleted = pElement->IsCompleted();
          const TVec2 vApart = vHarvesters[0]->GetPosition() - vHarvesters[1]->GetPosition();
          m_fApart = std::sqrt(vApart.x * vApart.x + vApart.y * vApart.y);
          for (MGCharacter* pVillager : vHarvesters) {
            Seen& s = m_mSeen[pVillager->GetName()];
            s.bJobLeft = !pElement->IsUser(pVillager);
            s.bPose = (pVillager->GetCurrentAnim() & Animation::WAIT_SUCCESS) != 0;
            s.bEffect = MGSoundBook::Get().HasFXInstance(pVillager, "fx/victoire.lua");
            s.bEmoticon = pVillager->GetEmoticon().GetCurrentEmoticon().m_sImageFileName ==
                          MGEmoticon::Choose("emoticon_end", 0).m_sImageFileName;
          }
          return false;
        }
        if (iFrame == m_iCompletedAt + 20) onCelebrating(pBackend, vHarvesters);
        return iFrame == m_iCompletedAt + 21;
    }, &pBackend);
  }

  // What happened to each harvester as the element completed.
  void ExpectCelebrated() {
    ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
    ASSERT_EQ(m_sFailure, "") << ReadLog();
    ASSERT_GE(m_iCompletedAt, 0) << "the two never picked at the patch together, their drop's sparks out\n"
                                 << ReadLog();
    EXPECT_FALSE(m_bError) << ReadLog();
    EXPECT_TRUE(m_bElementCompleted);
    // Each on a place of her own, never drawn over the other (a villager is about 50 wide).
    EXPECT_GE(m_fApart, 50.f);
    for (const char* sName : kHarvesters) {
      SCOPED_TRACE(sName);
      const Seen& s = m_mSeen[sName];
      EXPECT_TRUE(s.bPicking);
      EXPECT_TRUE(s.bJobLeft);
      EXPECT_TRUE(s.bPose);
      EXPECT_TRUE(s.bEmoticon);
      EXPECT_TRUE(s.bEffect);
    }
  }

  std::map<str, Seen> m_mSeen;
  int m_iCompletedAt = -1;
  float m_fApart = 0.f;
  bool m_bElementCompleted = false, m_bError = false;
  str m_sFailure;
};

TEST_F(QuestCelebrationAcceptanceTest, VillagersCelebrateTheFirstHarvestWithTheVictoryEffect) {
  const str sReference = "quest_celebration.png";
  Shot shot;
  ASSERT_TRUE(NewShot(sReference, shot));
  TRect shotPart;
  const auto picture = [&](SteadyBackend* pBackend, const std::vector<MGCharacter*>& vHarvesters) {
    HideWhatMovesByItself(false);
    shotPart = ScreenPartAround((vHarvesters[0]->GetPosition() + vHarvesters[1]->GetPosition()) * 0.5f, 256, 256);
    pBackend->CaptureThisFrame(shot.m_sNative);
  };
  const bool bStarted = PlayCelebration(lw::CreateSdlBackend(), picture);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ExpectCelebrated();
  ExpectLooksLike(shot, shotPart);
}

// Without a display too: the end emoticon is drawn over each celebrating villager's head.
TEST_F(QuestCelebrationAcceptanceTest, TheEndEmoticonIsDrawnOverEachCelebratingVillager) {
  auto pHeadless = std::make_unique<lw::HeadlessBackend>();
  lw::RecordingRenderDevice* pRecorder = pHeadless->GetRecorder();
  int iEmoticonsDrawn = -1;
  ASSERT_TRUE(PlayCelebration(std::move(pHeadless), [&](SteadyBackend*, const std::vector<MGCharacter*>&) {
    // What the frame before drew.
    iEmoticonsDrawn = 0;
    for (const auto& quad : pRecorder->GetQuads())
      if (quad.m_sTexture.find("emoticons/end.png") != str::npos) ++iEmoticonsDrawn;
  }));
  ExpectCelebrated();
  EXPECT_EQ(iEmoticonsDrawn, 2);
}

} // namespace
