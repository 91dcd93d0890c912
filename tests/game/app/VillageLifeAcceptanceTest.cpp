// The village's idle life drawn, through the real program: "New game" from the main menu, and the villagers left
// to themselves pair up and chat. (The ten minutes the village lives on its own are the
// village_lives_ten_minutes_on_its_own scenario's.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class VillageLifeAcceptanceTest : public NewGameTest {
 protected:
  static NewGamePace TenMinutes() {
    NewGamePace pace;
    pace.iMaxFrames = 20000;
    pace.bFastest = true;
    return pace;
  }
};

} // namespace

// With nothing asked of them, the villagers of a new game wait a while, pair up, walk to each other and chat, one
// answering the other, gaining moral. Drawn by SDL (offscreen), the first pair to reach each other and speak stands
// face to face on the green, one of them talking, as the committed picture shows (the other villagers and the
// creatures are left out of it: their own days are not this test's).
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='VillageLifeAcceptanceTest.IdleVillagersPairUpAndChat', look at
// tests/data/game/village_discussion.png, and commit it.
TEST_F(VillageLifeAcceptanceTest, IdleVillagersPairUpAndChat) {
  const str sReference = "village_discussion.png";
  Shot shot;
  ASSERT_TRUE(NewShot(sReference, shot));
  std::map<str, float> mMoralAtStart;
  str sFirstTalker, sPartner;
  float fTalkerMoral = 0.f;
  bool bPictured = false, bError = false;
  std::vector<MGAnimatedObject*> vHidden;
  TRect shotPart;
  SteadyBackend* pBackend = nullptr;
  bool bSdl = true;
  const auto inTalk = [](const MGCharacterBrain* pBrain) {
    const MGAction* pAction = pBrain ? pBrain->GetCurrentIntention() : nullptr;
    return pAction && pAction->GetType() == ActionType::DISCUSS && pAction->GetState() == ActionState::IN_PROGRESS;
  };
  const auto speaking = [](const MGCharacter* pVillager) {
    return (pVillager->GetCurrentAnim() & (Animation::TALK | Animation::LAUGH)) != 0;
  };
  const auto watch =
      [&](int iFrame) {
        const float fTime = PlayedGameTime();
        bError = bError || MGGameWindow::GetInstance()->HasError();
        for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
          auto* pVillager = dynamic_cast<MGCharacter*>(entry.second);
          if (!pVillager || !pVillager->GetBrain()) continue;
          if (iFrame == 0) mMoralAtStart[pVillager->GetName()] = pVillager->GetMoral();
          MGCharacterBrain* pBrain = pVillager->GetBrain();
          const MGCharacterBrain* pPartnerBrain = pBrain->GetPartnerBrain();
          if (!sFirstTalker.empty() || !inTalk(pBrain) || !inTalk(pPartnerBrain) ||
              pPartnerBrain->GetPartnerBrain() != pBrain)
            continue;
          auto* pPartner = dynamic_cast<MGCharacter*>(pPartnerBrain->GetOwner());
          if (!pPartner || (!speaking(pVillager) && !speaking(pPartner))) continue;
          // Side by side, as the player sees two villagers face each other best.
          const TVec2 vApart = pPartner->GetPosition() - pVillager->GetPosition();
          if (std::fabs(vApart.x) <= std::fabs(vApart.y)) continue;
          sFirstTalker = pVillager->GetName();
          sPartner = pPartner->GetName();
          shotPart = ScreenPartAround((pVillager->GetPosition() + pPartner->GetPosition()) * 0.5f, 256, 192);
          if (bSdl) {
            vHidden = HideWhatMovesByItself(true);
            for (MGCharacter* pShown : {pVillager, pPartner}) {
              pShown->SetVisible(true);
              if (pShown->GetAnimal()) pShown->GetAnimal()->SetVisible(true);
            }
            pBackend->CaptureThisFrame(shot.m_sNative);
          }
        }
        if (!sFirstTalker.empty() && !bPictured) {
          bPictured = true;
          return false;
        }
        if (bPictured) {
          for (MGAnimatedObject* pHidden : vHidden) pHidden->SetVisible(true);
          vHidden.clear();
          // Seen again to the end of the chat.
          auto* pTalker = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sFirstTalker));
          fTalkerMoral = pTalker ? pTalker->GetMoral() : 0.f;
          const MGAction* pAction = pTalker ? pTalker->GetBrain()->GetCurrentIntention() : nullptr;
          return !pAction || pAction->GetType() != ActionType::DISCUSS || fTime > 120000.f;
        }
        return bError || fTime > 120000.f;
      };
  // SDL draws offscreen for the picture; without it the village lives headless all the same.
  if (!PlayNewGame(lw::CreateSdlBackend(), watch, &pBackend, TenMinutes())) {
    bSdl = false;
    ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), watch, &pBackend, TenMinutes()));
  }
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  ASSERT_NE(sFirstTalker, "") << "nobody chatted within two minutes";
  EXPECT_NE(sPartner, sFirstTalker);
  EXPECT_GT(fTalkerMoral, mMoralAtStart[sFirstTalker]) << sFirstTalker;
  if (bSdl) ExpectLooksLike(shot, shotPart);
}
