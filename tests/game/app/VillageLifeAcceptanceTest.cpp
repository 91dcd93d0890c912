// The village lives on its own, through the real program: "New game" from the main menu loads the sample village
// through the game window's stages; at the first frame of play a script sends two villagers gathering food, one
// training and two dancing (the banquet's dance, switched on for them), and at minute 3 takes food out of the
// reserve; then ten minutes of game time go by with no input. Nobody may get stuck (the same place and the same
// running intention for 60 s while not waiting at a job and not on a running timer), no class may pass its 255
// objects, no error may be reported; the hungry villagers eat and go back to their job, the idle ones are sent
// gathering when food runs short, pair up and chat, and the dancers dance.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/app/MGMain.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/core/MGSettings.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

// What the level's script does at the first frame of play: the jobs, and the food taken away at minute 3.
const char kStartingJobs[] = R"(
  ForceQuestElement("QE_gather_food", "Pip")
  ForceQuestElement("QE_gather_food", "Burdock")
  ForceQuestElement("QE_train_nature", "Trill")
  SetQuestElementActivated("QE_banquet_dance", true)
  ForceQuestElement("QE_banquet_dance", "Lark")
  ForceQuestElement("QE_banquet_dance", "Pebble")
)";
const char kShortOfFood[] = "GainFood(-GetFoodReserveValue())";

// Whether the villager is on a timer that may hold it still: work, a dance, a conversation, a meal, an idle wait, a
// wait at its job.
bool IsLegitimatelyStill(MGCharacter* pVillager) {
  MGCharacterBrain* pBrain = pVillager->GetBrain();
  if (!pBrain) return false;
  if (pBrain->IsStandby()) return true;
  if (!pBrain->GetWaitTimer()->IsPaused() && pBrain->GetWaitTimer()->GetTimeLeft() > 0.f) return true;
  const MGAction* pAction = pBrain->GetCurrentIntention();
  if (!pAction) return false;
  switch (pAction->GetType()) {
    case ActionType::MOVE:
    case ActionType::FLEE:
    case ActionType::IMPOSSIBLE_ACTION:
      return false;
    case ActionType::DISCUSS:
      // A conversation holds the pair only while its time runs; past it, only the last sentences end it.
      return dynamic_cast<const MGDiscuss*>(pAction) && dynamic_cast<const MGDiscuss*>(pAction)->GetTimer() &&
             dynamic_cast<const MGDiscuss*>(pAction)->GetTimer()->GetTimeLeft() > 0.f;
    default:
      // Work, dances, conversations, meals and animations all end by a timer or the object they work on.
      return true;
  }
}

struct Watch {
  TVec2 vPosition;
  ObjectID currentID = INVALID_OBJECT_ID;
  float fStillSince = 0.f;
};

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

TEST_F(VillageLifeAcceptanceTest, TheVillageLivesTenMinutesOnItsOwn) {
  const float kTenMinutes = 600000.f;
  std::map<str, Watch> watches;
  std::set<str> eaten, talked, danced, gatheredWhenShort;
  str sFailure;
  bool bShortOfFood = false;
  ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int iFrame) {
    const float fTime = PlayedGameTime();
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    if (iFrame == 0 && !pScript->DoLuaString(kStartingJobs)) {
      sFailure = "the starting jobs could not be given";
      return true;
    }
    if (!bShortOfFood && fTime >= 180000.f) {
      bShortOfFood = true;
      pScript->DoLuaString(kShortOfFood);
    }
    if (MGGameWindow::GetInstance()->HasError()) {
      sFailure = "an error was reported";
      return true;
    }
    for (const Class::Registration& r : Class::kRegistrations) {
      if (HX2DObjectManager::GetObjectCount(r.id) > 255) {
        sFailure = str("the class ") + r.name + " holds more than 255 objects";
        return true;
      }
    }
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
      auto* pVillager = dynamic_cast<MGCharacter*>(entry.second);
      if (!pVillager || !pVillager->GetBrain()) continue;
      MGCharacterBrain* pBrain = pVillager->GetBrain();
      const MGAction* pAction = pBrain->GetCurrentIntention();
      if (pAction && pAction->GetType() == ActionType::EAT) eaten.insert(pVillager->GetName());
      if (pAction && pAction->GetType() == ActionType::DISCUSS) talked.insert(pVillager->GetName());
      if (pAction && pAction->GetType() == ActionType::DANCE && pVillager->GetCurrentAnim() == Animation::DANCE)
        danced.insert(pVillager->GetName());
      if (bShortOfFood && pBrain->IsAutoRecolt()) gatheredWhenShort.insert(pVillager->GetName());

      Watch& w = watches[pVillager->GetName()];
      const ObjectID currentID = pAction ? pAction->GetID() : INVALID_OBJECT_ID;
      const TVec2 vNow = pVillager->GetPosition();
      if (vNow.x != w.vPosition.x || vNow.y != w.vPosition.y || currentID != w.currentID ||
          IsLegitimatelyStill(pVillager)) {
        w.vPosition = vNow;
        w.currentID = currentID;
        w.fStillSince = fTime;
      } else if (fTime - w.fStillSince >= 60000.f) {
        sFailure = pVillager->GetName() + " has been stuck for 60 s";
        return true;
      }
    }
    return fTime >= kTenMinutes;
  }, nullptr, TenMinutes()));
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_EQ(sFailure, "") << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // Nettle starts half fed: she eats within the ten minutes.
  EXPECT_TRUE(eaten.count("Nettle"));
  EXPECT_FALSE(talked.empty());
  EXPECT_TRUE(danced.count("Lark"));
  EXPECT_TRUE(danced.count("Pebble"));
  EXPECT_FALSE(gatheredWhenShort.empty());
}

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
