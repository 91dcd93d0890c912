// The village's food work through the real program: "New game" from the main menu loads the sample village. A
// villager whose table holds a gathering at the berry bush and then a deposit is added as the level's villagers
// are, and runs the cycle; and the player drops Fernia on the bush with the pointer, and she takes the job and
// runs it. Either way the bush's stock falls while she picks, she carries what it lost, the reservoir and the food
// gathered rise by what she brings, and the bush grows back. Then, the reserve low, idle villagers are asked to
// gather and show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGRegenerableSource.h"
#include "game/world/MGFoodStock.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/DropByHand.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

// Mossy joins the village beside the bush with her errand written in her table, in the order she runs it.
const char* const kMossy =
    "Character{ type = 'gnome', name = 'Mossy', positionX = 650, positionY = 700, moral = 100, color = 0,"
    "  metiers = { nature = { level = 0, gauge = 0 }, exploration = { level = 0, gauge = 0 },"
    "              knowledge = { level = 0, gauge = 0 }, music = { level = 0, gauge = 0 } },"
    "  Gather{ state = 1, source = 'LD_berry_bush', collectTime = 3, gather_factor = 2, label = 'act_gather' },"
    "  Deposite{ state = 3, stock = 'id_stock_nourriture_drop', label = 'act_deposit' },"
    "}";

class WorkCycleAcceptanceTest : public NewGameTest {};

} // namespace

TEST_F(WorkCycleAcceptanceTest, AVillagerGathersAtTheBushAndBringsTheFoodToTheReservoir) {
  enum Stage { JOIN, PICKING, CARRYING, REGROWING, LOW_FOOD, WARNED, DONE } eStage = JOIN;
  float fBushStart = 0.f, fBushLowest = 0.f, fCarried = 0.f, fReservoirBefore = 0.f, fReservoirAfter = 0.f;
  double dCumulatedBefore = 0.0, dCumulatedAfter = 0.0;
  int iWarned = 0, iWarnedShowing = 0, iWaitedForWarning = 0;
  bool bError = false;
  str sFailure;
  const bool bStarted = PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int) {
    MGGame* pGame = MGGame::GetInstance();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    auto* pBush = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::GetObjectByName("LD_berry_bush"));
    MGFoodStock* pReservoir = MGGame::GetReservoirStock();
    if (!pBush || !pReservoir) {
      sFailure = "the village has no berry bush or no reservoir";
      return true;
    }
    auto* pMossy = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObjectByName("Mossy"));
    switch (eStage) {
      case JOIN:
        fBushStart = fBushLowest = pBush->GetCurrentStock();
        TWindowManager::GetInstance()->GetScript()->DoLuaString(kMossy);
        eStage = PICKING;
        return false;
      case PICKING:
        if (!pMossy) {
          sFailure = "Mossy never joined";
          return true;
        }
        fBushLowest = std::min(fBushLowest, pBush->GetCurrentStock());
        if (pMossy->GetTransportFood() > 0.f) {
          // Done picking: she carries what the bush gave her.
          fCarried = pMossy->GetTransportFood();
          fReservoirBefore = pReservoir->GetCurrentStock();
          dCumulatedBefore = pGame->GetCumulatedFood();
          eStage = CARRYING;
        }
        return false;
      case CARRYING:
        // The frame before she puts it down (a hungry villager may take a meal from the reservoir meanwhile).
        if (pMossy->GetTransportFood() > 0.f) {
          fReservoirBefore = pReservoir->GetCurrentStock();
          dCumulatedBefore = pGame->GetCumulatedFood();
          return false;
        }
        fReservoirAfter = pReservoir->GetCurrentStock();
        dCumulatedAfter = pGame->GetCumulatedFood();
        eStage = REGROWING;
        return false;
      case REGROWING:
        // The bush grows back to where it started.
        if (pBush->GetCurrentStock() < fBushStart) return false;
        eStage = LOW_FOOD;
        return false;
      case LOW_FOOD:
        TWindowManager::GetInstance()->GetScript()->DoLuaString("GainFood(-GetFoodReserveValue())");
        eStage = WARNED;
        return false;
      case WARNED: {
        iWarned = iWarnedShowing = 0;
        std::vector<HX2DObject*> vBrains;
        HX2DObjectManager::GetObjectList(Class::MG_CHARACTER_BRAIN, vBrains);
        for (HX2DObject* pObject : vBrains) {
          auto* pBrain = static_cast<MGCharacterBrain*>(pObject);
          if (!pBrain->IsAutoRecolt()) continue;
          ++iWarned;
          auto* pVillager = static_cast<MGCharacter*>(pBrain->GetOwner());
          const str& sPicture = pVillager->GetEmoticone().GetCurrentEmoticon().m_sImageFileName;
          if (sPicture.find("gather") != str::npos) ++iWarnedShowing;
        }
        // The game's frames come at their own pace: the warning may not have run yet.
        if (iWarned == 0 && ++iWaitedForWarning < 100) return false;
        eStage = DONE;
        return true;
      }
      case DONE:
        return true;
    }
    return true;
  }, nullptr, NewGamePace{20000});
  ASSERT_TRUE(bStarted);
  const int iPlayed = m_iPlayingFrames;
  ASSERT_GE(iPlayed, 0) << "the game never played\n" << ReadLog();
  ASSERT_EQ(sFailure, "");
  ASSERT_EQ(eStage, DONE) << "stopped at stage " << eStage << " after " << iPlayed << " frames\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();

  // She picked what the bush lost, a whole period's worth, and brought all of it in.
  EXPECT_GT(fCarried, 0.f);
  EXPECT_LT(fBushLowest, fBushStart);
  EXPECT_NEAR(fReservoirAfter - fReservoirBefore, fCarried, 0.05f * fCarried);
  EXPECT_NEAR(dCumulatedAfter - dCumulatedBefore, fCarried, 1e-3);
  // Below the start quantity, idle villagers are sent gathering, each showing it.
  EXPECT_GE(iWarned, 1);
  EXPECT_EQ(iWarnedShowing, iWarned);
}


// The player drops Fernia on the berry bush: she takes the village's gathering job, picks at the bush from one of
// its places, the bush losing what its work step gives (less its regrowth) and changing its picture at its keys,
// carries all she picked to the granary and puts it in, and the bush grows back. The reserve then set below the
// level's start quantity, idle villagers are asked to gather and show it.
TEST_F(WorkCycleAcceptanceTest, FerniaDroppedOnTheBushGathersAndBringsTheFoodIn) {
  enum Stage { SETTLE, DROP, TO_BUSH, PICKING, CARRYING, REGROWING, AT_START_QUANTITY, BELOW, DONE } eStage = SETTLE;
  std::unique_ptr<DropByHand> pHand;
  str sFailure;
  bool bError = false;
  TVec2 vPutDown, vPickedFrom;
  str sJob;
  // Each game frame of picking: the food she took, the bush's change, the game time it covered, her work rate,
  // and the bush's stock percent and picture key after it.
  struct Step {
    float fTaken, fBushChange, fMs, fRate, fPercent, fKey;
  };
  std::vector<Step> vSteps;
  float fLastGathered = 0.f, fLastBush = 0.f, fLastTimeLeft = 0.f, fPeriodRate = 0.f, fCollectTime = 0.f;
  float fFactor = 0.f;
  float fCarried = 0.f, fStartKey = -1.f, fRegrownKey = -1.f;
  float fReservoirBefore = 0.f, fReserveBefore = 0.f, fReservoirAfter = 0.f, fReserveAfter = 0.f;
  double dCumulatedBefore = 0.0, dCumulatedAfter = 0.0;
  bool bOthersAtTheReservoir = false, bStillCarrying = true;
  int iBushPositionsInUse = -1;
  float fRegrowFrom = 0.f, fRegrowTo = 0.f;
  uint32_t uRegrowStart = 0, uRegrowEnd = 0;
  // The idle-food warning: who was asked at the start quantity, and below it.
  int iFrameOfStage = 0, iRequired = 0, iGathering = 0;
  std::vector<str> vAsked, vAskedNotIdle, vAskedNotShowing;
  // Who went gathering from one frame to the next at the start quantity: a villager released in the same frames
  // as another is asked must not hide it.
  std::map<const MGCharacterBrain*, bool> mWasGathering;
  std::set<str> sAskedAtStart;
  std::vector<const MGCharacterBrain*> vWereAsked;
  SteadyBackend* pBackend = nullptr;
  const bool bStarted = PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int iFrame) {
    MGGame* pGame = MGGame::GetInstance();
    bError = bError || MGGameWindow::GetInstance()->HasError();
    auto* pFernia = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObjectByName("Fernia"));
    auto* pBush = dynamic_cast<MGRegenerableSource*>(HX2DObjectManager::GetObjectByName("LD_berry_bush"));
    MGFoodStock* pReservoir = MGGame::GetReservoirStock();
    if (!pFernia || !pBush || !pReservoir) {
      sFailure = "the village has no Fernia, no berry bush or no granary";
      return true;
    }
    MGCharacterBrain* pBrain = pFernia->GetBrain();
    auto* pGather = dynamic_cast<MGGather*>(pBrain->GetCurrentIntention());
    std::vector<HX2DObject*> vBrains;
    HX2DObjectManager::GetObjectList(Class::MG_CHARACTER_BRAIN, vBrains);
    switch (eStage) {
      case SETTLE:
        // Nobody gets hungry while she works: the granary changes by what she brings only.
        if (iFrame == 0) {
          for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
            auto* pVillager = static_cast<MGCharacter*>(entry.second);
            pVillager->SetHunger(pVillager->GetHunger() + 100.f);
          }
        }
        // Fernia waves, then walks to the green.
        if (!pBrain->GetIntentions().empty() || iFrame < 240) return false;
        // The bush and the green in view.
        MGBackground::GetInstance()->SetViewPoint(400.f, 600.f);
        pHand = std::make_unique<DropByHand>(
            [pBackend](int iType, const TPoint& point) { pBackend->Mouse(iType, point); }, pFernia, [pBush] {
              const TPoint foot = MGBackground::GetInstance()->WorldToScreen(pBush->GetPosition());
              return TPoint(foot.x, foot.y - 40);
            });
        eStage = DROP;
        return false;
      case DROP:
        if (!pHand->Frame()) {
          if (pHand->Tries() <= 10) return false;
          sFailure = "Fernia could not be taken in hand";
          return true;
        }
        vPutDown = pFernia->GetPosition();
        sJob = pBrain->GetCurrentQuest() ? pBrain->GetCurrentQuest()->GetName() : "";
        eStage = TO_BUSH;
        return false;
      case TO_BUSH:
        if (!pGather) {
          if (iFrame < 3000) return false;
          sFailure = lw::Format("she never began picking (put down at %g, %g, job '%s')", vPutDown.x, vPutDown.y,
                                sJob.c_str());
          return true;
        }
        vPickedFrom = pFernia->GetPosition();
        fPeriodRate = pFernia->GetWorkEfficiency(pGather->GetCompetenceUsed(), false) * pGather->GetGatherFactor();
        fCollectTime = pGather->GetCollectTimer()->GetLength();
        fFactor = pGame->GetGatherFactor() * pGame->GetGatherFactorEvent() * pGame->GetGatherFactorCollec();
        // The bush a little above its middle picture's key, so that her picking takes it below: half of what she
        // takes less what grows back meanwhile.
        pBush->SetCurrentStock(0.67f * 40.f + 0.5f * fCollectTime * (fPeriodRate - 40.f / 120.f));
        fLastBush = pBush->GetCurrentStock();
        fLastGathered = pGather->GetFoodGathered();
        fLastTimeLeft = pGather->GetCollectTimer()->GetTimeLeft();
        fStartKey = pBush->GetCurrentKey();
        eStage = PICKING;
        return false;
      case PICKING:
        if (pGather) {
          const float fTimeLeft = pGather->GetCollectTimer()->GetTimeLeft();
          // A game frame has passed (the last one, cut short by the timer's end, is left out).
          if (fTimeLeft != fLastTimeLeft && fTimeLeft > 0.f) {
            vSteps.push_back({pGather->GetFoodGathered() - fLastGathered, pBush->GetCurrentStock() - fLastBush,
                              (fLastTimeLeft - fTimeLeft) * 1000.f,
                              pFernia->GetWorkEfficiency(pGather->GetCompetenceUsed(), false) *
                                  pGather->GetGatherFactor(),
                              pBush->GetStockPercent(), pBush->GetCurrentKey()});
          }
          fLastTimeLeft = fTimeLeft;
          fLastGathered = pGather->GetFoodGathered();
          fLastBush = pBush->GetCurrentStock();
          return false;
        }
        fCarried = pFernia->GetTransportFood();
        fRegrowFrom = pBush->GetCurrentStock();
        uRegrowStart = pBackend->NowMs();
        eStage = CARRYING;
        return false;
      case CARRYING:
        if (pFernia->GetTransportFood() > 0.f) {
          // Nobody works at the bush now: every place she took there is free again.
          iBushPositionsInUse = 0;
          for (const SourcePosition& position : pBush->GetActionPositions())
            iBushPositionsInUse += position.m_iUseCount;
          for (const SourcePosition& position : pBush->GetDropPositions()) iBushPositionsInUse += position.m_iUseCount;
          // The frame before she puts it down.
          fReservoirBefore = pReservoir->GetCurrentStock();
          fReserveBefore = pGame->GetFoodReserveValue();
          dCumulatedBefore = pGame->GetCumulatedFood();
          if (iFrame < 12000) return false;
          sFailure = "she never put the food in";
          return true;
        }
        fReservoirAfter = pReservoir->GetCurrentStock();
        fReserveAfter = pGame->GetFoodReserveValue();
        dCumulatedAfter = pGame->GetCumulatedFood();
        for (const auto& user : pReservoir->GetUsers()) bOthersAtTheReservoir |= user.second != pFernia;
        bStillCarrying = pFernia->GetTransportFood() != 0.f;
        fRegrowTo = pBush->GetCurrentStock();
        uRegrowEnd = pBackend->NowMs();
        eStage = REGROWING;
        return false;
      case REGROWING:
        if (pBush->GetCurrentKey() < fStartKey) {
          if (iFrame < 19000) return false;
          sFailure = "the bush never grew back";
          return true;
        }
        fRegrownKey = pBush->GetCurrentKey();
        // At the start quantity exactly, nobody is asked.
        pReservoir->SetCurrentStock(static_cast<float>(pGame->GetFoodRecoltingStart()));
        for (HX2DObject* pObject : vBrains) {
          const auto* pOther = static_cast<const MGCharacterBrain*>(pObject);
          mWasGathering[pOther] = pOther->IsAutoRecolt();
        }
        iFrameOfStage = iFrame;
        eStage = AT_START_QUANTITY;
        return false;
      case AT_START_QUANTITY:
        for (HX2DObject* pObject : vBrains) {
          auto* pOther = static_cast<MGCharacterBrain*>(pObject);
          const bool bGathering = pOther->IsAutoRecolt();
          if (bGathering && !mWasGathering[pOther])
            sAskedAtStart.insert(static_cast<MGCharacter*>(pOther->GetOwner())->GetName());
          mWasGathering[pOther] = bGathering;
        }
        if (iFrame < iFrameOfStage + 30) return false;
        // Just below it, the share of the villagers the level asks for gathers: Fernia is one of them already.
        pReservoir->SetCurrentStock(static_cast<float>(pGame->GetFoodRecoltingStart()) - 0.5f);
        iGathering = 0;
        for (HX2DObject* pObject : vBrains) {
          auto* pOther = static_cast<MGCharacterBrain*>(pObject);
          if (pOther->IsRecolting()) ++iGathering;
          else if (!pOther->GetCurrentQuest() && !pOther->GetQuestToLoad() && pOther->CanThink())
            vWereAsked.push_back(pOther);  // the idle ones, those asked first
        }
        iRequired = std::max(1, static_cast<int>(vBrains.size() * pGame->GetRecoltingPercentage()));
        iFrameOfStage = iFrame;
        eStage = BELOW;
        return false;
      case BELOW: {
        vAsked.clear();
        vAskedNotIdle.clear();
        vAskedNotShowing.clear();
        std::unique_ptr<TLuaTable> pVariants(
            TWindowManager::GetInstance()->GetScript()->GetGlobalTable("emote_action_collecte"));
        const str sPicture = pVariants ? pVariants->GetString(1, "") : "";
        for (HX2DObject* pObject : vBrains) {
          auto* pOther = static_cast<MGCharacterBrain*>(pObject);
          if (!pOther->IsAutoRecolt()) continue;
          auto* pVillager = static_cast<MGCharacter*>(pOther->GetOwner());
          vAsked.push_back(pVillager->GetName());
          if (std::find(vWereAsked.begin(), vWereAsked.end(), pOther) == vWereAsked.end())
            vAskedNotIdle.push_back(pVillager->GetName());
          if (sPicture.empty() || pVillager->GetEmoticone().GetCurrentEmoticon().m_sImageFileName != sPicture)
            vAskedNotShowing.push_back(pVillager->GetName());
        }
        // The game's frames come at their own pace: the warning may not have run yet.
        if (vAsked.empty() && iFrame < iFrameOfStage + 30) return false;
        eStage = DONE;
        return true;
      }
      case DONE:
        return true;
    }
    return true;
  }, &pBackend, NewGamePace{20000});
  ASSERT_TRUE(bStarted);
  const int iPlayed = m_iPlayingFrames;
  ASSERT_GE(iPlayed, 0) << "the game never played\n" << ReadLog();
  ASSERT_EQ(sFailure, "") << ReadLog();
  ASSERT_EQ(eStage, DONE) << "stopped at stage " << eStage << " after " << iPlayed << " frames\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // The bush's places in the level (its drop positions are places to work from too).
  const std::vector<TVec2> vBushDrops = {{610.f, 665.f}, {690.f, 665.f}};
  const std::vector<TVec2> vBushPlaces = {{580.f, 640.f}, {720.f, 640.f}, {650.f, 680.f}, {590.f, 570.f},
                                          {610.f, 665.f}, {690.f, 665.f}};

  // Dropped on the bush, she is set down on one of its drop positions with the village's gathering job, and picks
  // from one of its places.
  EXPECT_TRUE(IsOneOf(vPutDown, vBushDrops)) << vPutDown.x << ", " << vPutDown.y;
  EXPECT_EQ(sJob, "QE_gather_food");
  EXPECT_TRUE(IsOneOf(vPickedFrom, vBushPlaces)) << vPickedFrom.x << ", " << vPickedFrom.y;

  // Each frame the bush gives her its work step (the frame's time, her rate, the gathering factors) and grows
  // back its regrowth meanwhile; its picture is the one of the highest key its stock reaches.
  ASSERT_GE(vSteps.size(), 10u);
  const float fGrowth = 40.f / (120.f * 1000.f);
  float fTaken = 0.f;
  for (const Step& step : vSteps) {
    EXPECT_NEAR(step.fTaken, step.fMs * 0.001f * step.fRate * fFactor, 1e-4f);
    EXPECT_NEAR(step.fBushChange, -step.fTaken + step.fMs * fGrowth, 1e-4f);
    // The picture is chosen before the frame's regrowth.
    const float fPercent = step.fPercent - step.fMs * fGrowth / 40.f * 100.f;
    const float fExpectedKey = fPercent >= 67.f ? 67.f : fPercent >= 34.f ? 34.f : 0.f;
    EXPECT_EQ(step.fKey, fExpectedKey) << step.fPercent;
    fTaken += step.fTaken;
  }
  EXPECT_EQ(fStartKey, 67.f);
  EXPECT_EQ(vSteps.back().fKey, 34.f);
  // She carries the whole period's picking (the frame that ended it included).
  EXPECT_GT(fCarried, fTaken);
  EXPECT_NEAR(fCarried, fCollectTime * fPeriodRate * fFactor, 0.1f * fPeriodRate * fFactor);

  // Put in: the granary, the reserve and the food gathered rise by what she carried, and she carries nothing.
  EXPECT_FALSE(bOthersAtTheReservoir);
  EXPECT_FALSE(bStillCarrying);
  EXPECT_NEAR(fReservoirAfter - fReservoirBefore, fCarried, 1e-4f);
  EXPECT_NEAR(fReserveAfter - fReserveBefore, fCarried, 1e-4f);
  EXPECT_NEAR(dCumulatedAfter - dCumulatedBefore, fCarried, 1e-4);

  // Left alone, the bush grows back at its pace and takes back its first picture.
  EXPECT_EQ(iBushPositionsInUse, 0);
  EXPECT_NEAR(fRegrowTo - fRegrowFrom, (uRegrowEnd - uRegrowStart) * fGrowth, 2.f * 48.f * fGrowth);
  EXPECT_EQ(fRegrownKey, 67.f);

  // The idle-food warning: nobody at the start quantity; below it, the idle villagers the share asks for, each
  // showing the gathering emoticon.
  EXPECT_TRUE(sAskedAtStart.empty()) << *sAskedAtStart.begin();
  EXPECT_GE(iGathering, 1);
  EXPECT_EQ(static_cast<int>(vAsked.size()), std::max(0, iRequired - iGathering));
  EXPECT_TRUE(vAskedNotIdle.empty()) << vAskedNotIdle.front();
  EXPECT_TRUE(vAskedNotShowing.empty()) << vAskedNotShowing.front();
}
