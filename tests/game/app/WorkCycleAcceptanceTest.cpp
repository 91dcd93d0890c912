// The village's food work through the real program: "New game" from the main menu loads the sample village, a
// villager whose table holds a gathering at the berry bush and then a deposit is added as the level's villagers
// are, and she runs the cycle: the bush's stock falls while she picks, she carries what it lost, the reservoir
// and the food gathered rise by what she brings, and the bush grows back. Then, the reserve emptied by a script,
// idle villagers are asked to gather and show it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/MGCharacterBrain.h"
#include "game/app/MGMain.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGFoodStock.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"

namespace {

// Mossy joins the village beside the bush with her errand written in her table, in the order she runs it.
const char* const kMossy =
    "Character{ type = 'gnome', name = 'Mossy', positionX = 650, positionY = 700, moral = 100, color = 0,"
    "  metiers = { nature = { level = 0, gauge = 0 }, exploration = { level = 0, gauge = 0 },"
    "              knowledge = { level = 0, gauge = 0 }, music = { level = 0, gauge = 0 } },"
    "  Gather{ state = 1, source = 'LD_berry_bush', collectTime = 3, gather_factor = 2, label = 'act_gather' },"
    "  Deposite{ state = 3, stock = 'id_stock_nourriture_drop', label = 'act_deposit' },"
    "}";

class WorkCycleAcceptanceTest : public FreshRunTest {
 protected:
  // A new game of the sample village from the main menu; onPlaying(n) runs at each frame once the game plays (n
  // from 0) and answers true when it has seen enough.
  int PlayNewGame(int iMaxFrames, const std::function<bool(int)>& onPlaying) {
    auto pBackend = std::make_unique<lw::HeadlessBackend>();
    lw::HeadlessBackend* pHeadless = pBackend.get();
    str sError;
    if (!pBackend->Init(lw::BackendOptions(), sError)) return -1;
    const TPoint kNewGame(362 + 150, 250 + 28);  // a fresh player has no save: the first button
    TPlatform platform(std::move(pBackend), iMaxFrames);
    TWindowManager windowManager;
    int iPlayingFrames = -1;
    platform.AddFrameCallback([&](uint32_t) {
      if (platform.GetFrameCount() == 5) {
        TEvent down(TEvent::kMouseDown);
        down.point = kNewGame;
        TEvent up(TEvent::kMouseUp);
        up.point = kNewGame;
        pHeadless->InjectEvent(down);
        pHeadless->InjectEvent(up);
      }
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      MGGame* pGame = MGGame::GetInstance();
      if (iPlayingFrames < 0 && pWindow && pGame && pWindow->GetLoadingStep() == 0 &&
          pGame->GetGameState() == GameState::PLAYING)
        iPlayingFrames = 0;
      if (iPlayingFrames < 0) return;
      if (onPlaying(iPlayingFrames++)) windowManager.GetScript()->DoLuaString("QuitGame()");
    });
    GameMain(&platform, "");
    return iPlayingFrames;
  }
};

} // namespace

// Waits for the sources' code and the sample village's sources and stocks (slice src).
TEST_F(WorkCycleAcceptanceTest, AVillagerGathersAtTheBushAndBringsTheFoodToTheReservoir) {
  enum Stage { JOIN, PICKING, CARRYING, REGROWING, LOW_FOOD, WARNED, DONE } eStage = JOIN;
  float fBushStart = 0.f, fBushLowest = 0.f, fCarried = 0.f, fReservoirBefore = 0.f, fReservoirAfter = 0.f;
  double dCumulatedBefore = 0.0, dCumulatedAfter = 0.0;
  int iWarned = 0, iWarnedShowing = 0, iWaitedForWarning = 0;
  bool bError = false;
  str sFailure;
  const int iPlayed = PlayNewGame(20000, [&](int) {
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
  });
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
