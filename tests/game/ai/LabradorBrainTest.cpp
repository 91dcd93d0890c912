// The dog's mind: the weighted choice among the work nobody took, its wander under scripted draws, the cycle of a
// walk, a bark now and then and a wait, and a dog that may not think.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include "game/ai/actions/MGAnim.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGLabradorBrain.h"
#include "sdk/core/TRandom.h"
#include "tests/game/world/CreatureFixture.h"

namespace {

// The draws of one choice with nothing to fetch and no work to lead to, for a dog standing at vFrom: y first, then
// x, again while the point (pulled onto the walkable area) is out of its reach, then the bark's chance.
struct WanderDraws {
  bool bReached = false;
  TVec2 vTarget;
  bool bBark = false;
};
WanderDraws DrawsOf(uint32_t uSeed, const TVec2& vFrom) {
  TRandom random;
  random.Seed(uSeed);
  WanderDraws draws;
  for (int i = 0; i < MGLabradorBrain::kWanderTries && !draws.bReached; ++i) {
    const int iY = random.RandRange(MGLabradorBrain::kWanderMinY, MGLabradorBrain::kWanderMaxY);
    const int iX = random.RandRange(MGLabradorBrain::kWanderMinX, MGLabradorBrain::kWanderMaxX);
    draws.vTarget = MGGraph::GetInstance()->GetClosestPositionInThePath(
        TVec2(static_cast<float>(iX), static_cast<float>(iY)));
    std::list<TVec2> lWay;
    draws.bReached = MGGraph::GetInstance()->IsAtteignable(vFrom, draws.vTarget, lWay);
  }
  draws.bBark = random.RandFloat() < MGLabradorBrain::kBarkChance;
  return draws;
}
// A seed whose choice reaches a point (or not) and barks (or not).
uint32_t SeedFor(bool bReached, bool bBark, const TVec2& vFrom) {
  for (uint32_t uSeed = 1;; ++uSeed) {
    const WanderDraws draws = DrawsOf(uSeed, vFrom);
    if (draws.bReached == bReached && draws.bBark == bBark) return uSeed;
  }
}

// A script's new orders for the dog: a walk in two legs.
MGLabradorBrain* s_pOrderedBrain = nullptr;
int SendTheDogOnInTwoLegs(lua_State*) {
  std::list<MGAction*> lLegs{CreateMove(true, "", TVec2(-150.f, -250.f)), CreateMove(true, "", TVec2(-300.f, -250.f))};
  s_pOrderedBrain->SetIntentions(lLegs);
  return 0;
}

} // namespace

class LabradorBrainTest : public CreatureTest {};

TEST_F(LabradorBrainTest, TheWeightedChoiceTakesTheCandidateWhoseWeightTheDrawFallsIn) {
  const struct {
    std::vector<float> vWeights;
    float fDraw;
    int iChosen;
  } cases[] = {
      {{3.f, 1.f}, 0.f, 0},    {{3.f, 1.f}, 0.5f, 0}, {{3.f, 1.f}, 0.74f, 0}, {{3.f, 1.f}, 0.76f, 1},
      {{3.f, 1.f}, 0.999f, 1}, {{1.f, 3.f}, 0.24f, 0}, {{1.f, 3.f}, 0.26f, 1}, {{1.f, 1.f, 1.f}, 0.5f, 1},
      // Weights that sum to nothing: the draw is 0, and the first candidate is taken.
      {{0.f, 0.f}, 0.7f, 0},   {{0.f, 2.f}, 0.f, 0},  {{}, 0.3f, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MGLabradorBrain::PickWeighted(c.vWeights, c.fDraw), c.iChosen) << c.vWeights.size() << " " << c.fDraw;
  // Over the draws of a whole range, a weight 3 against 1 is taken three times as often.
  int iFirst = 0;
  for (int i = 0; i < 1000; ++i) iFirst += MGLabradorBrain::PickWeighted({3.f, 1.f}, (i + 0.5f) / 1000.f) == 0;
  EXPECT_EQ(iFirst, 750);
}

TEST_F(LabradorBrainTest, WithNothingToFetchTheDogWandersToThePointItDrawsThenMayBarkAndWaits) {
  // The garden's single tile is a small part of the wander's range: most points drawn lie out of reach.
  const TVec2 vFrom(-150.f, -150.f);
  const struct {
    bool bReached, bBark;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    const uint32_t uSeed = SeedFor(c.bReached, c.bBark, vFrom);
    const WanderDraws draws = DrawsOf(uSeed, vFrom);
    MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150 }");
    ASSERT_TRUE(pDog);
    g_pRandom->Seed(uSeed);
    ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();

    const std::list<MGAction*>& lQueue = pDog->GetBrain()->GetIntentions();
    ASSERT_EQ(lQueue.size(), 1u + c.bReached + c.bBark) << c.bReached << c.bBark;
    auto itAction = lQueue.begin();
    if (c.bReached) {
      auto* pMove = dynamic_cast<MGMove*>(*itAction++);
      ASSERT_TRUE(pMove);
      EXPECT_EQ(pMove->GetDestination().x, draws.vTarget.x);
      EXPECT_EQ(pMove->GetDestination().y, draws.vTarget.y);
      EXPECT_EQ(pMove->GetState(), ActionState::IN_PROGRESS);
    }
    if (c.bBark) {
      auto* pBark = dynamic_cast<MGAnim*>(*itAction++);
      ASSERT_TRUE(pBark);
      EXPECT_EQ(pBark->GetAnimation(), Animation::BARK);
      EXPECT_FALSE(pBark->UsesTimer());
    }
    auto* pWait = dynamic_cast<MGAnim*>(*itAction);
    ASSERT_TRUE(pWait);
    EXPECT_EQ(pWait->GetAnimation(), Animation::WAIT_FACE);
    ASSERT_TRUE(pWait->UsesTimer());
    EXPECT_FLOAT_EQ(pWait->GetTimer()->GetLength(), MGLabradorBrain::kWaitTime);
    EXPECT_EQ(lQueue.front()->GetState(), ActionState::IN_PROGRESS) << "the first of the cycle starts";
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pDog->GetID()), 0);
  }
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(LabradorBrainTest, ADogThatMayNotThinkEndsItsCycleAndStartsNoOther) {
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150 }");
  ASSERT_TRUE(pDog);
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_EQ(pDog->GetBrain()->DisableThink(true), 0);
  // Across the map at 100 a second, then five seconds of waiting: a minute is enough for any wander.
  ASSERT_TRUE(RunFrames(600, 100.f)) << ReadLog();
  EXPECT_EQ(pDog->GetBrain()->GetCurrentIntention(), nullptr);
  for (const MGAction* pAction : pDog->GetBrain()->GetIntentions())
    EXPECT_EQ(pAction->GetState(), ActionState::DONE);
  const TVec2 vStill = pDog->GetPosition();
  ASSERT_TRUE(RunFrames(50, 100.f));
  EXPECT_EQ(pDog->GetPosition().x, vStill.x);
  EXPECT_EQ(pDog->GetPosition().y, vStill.y);

  ASSERT_EQ(pDog->GetBrain()->DisableThink(false), 0);
  ASSERT_TRUE(RunFrames(1, 100.f));
  EXPECT_NE(pDog->GetBrain()->GetCurrentIntention(), nullptr) << "it chooses again";
}

TEST_F(LabradorBrainTest, ACaressDropsTheCycleAndTheDogChoosesAgainOnceItIsOver) {
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150 }");
  ASSERT_TRUE(pDog);
  ASSERT_TRUE(RunFrames(1, 100.f));
  ASSERT_EQ(pDog->GetBrain()->SetCaressed(), 0);
  ASSERT_EQ(pDog->GetBrain()->GetIntentions().size(), 1u);
  auto* pCaress = dynamic_cast<MGAnim*>(pDog->GetBrain()->GetCurrentIntention());
  ASSERT_TRUE(pCaress);
  EXPECT_EQ(pCaress->GetAnimation(), Animation::CARESSED);
  EXPECT_FLOAT_EQ(pCaress->GetTimer()->GetLength(), MGLabradorBrain::kCaressTime);
  ASSERT_TRUE(RunFrames(16, 100.f)) << ReadLog();
  MGAction* pNext = pDog->GetBrain()->GetCurrentIntention();
  ASSERT_TRUE(pNext);
  EXPECT_EQ(pNext->GetType(), ActionType::MOVE);
}

// The function called on arrival may give the dog other orders, here a walk in two legs: the brain goes on with the
// queue the script left, the first leg under way and the second waiting, and ends the walk it had no more.
TEST_F(LabradorBrainTest, AnArrivalCallbackThatGivesTheDogNewOrdersLeavesThemAsTheScriptSetThem) {
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }");
  ASSERT_TRUE(pDog);
  s_pOrderedBrain = pDog->GetBrain();
  lua_pushcfunction(Script()->GetState(), &SendTheDogOnInTwoLegs);
  lua_setglobal(Script()->GetState(), "SendTheDogOnInTwoLegs");
  ASSERT_TRUE(Script()->DoLuaString(
      "gArrivals = 0 function OnArrival() gArrivals = gArrivals + 1 SendTheDogOnInTwoLegs() end"));
  ASSERT_EQ(pDog->GetBrain()->SetIntention(CreateMove(true, "", TVec2(-50.f, -150.f))), 0);
  pDog->GetBrain()->SetCallbackEndMove("OnArrival");

  for (int i = 0; i < 40 && EvalNumber("gArrivals") == 0; ++i) ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_EQ(EvalNumber("gArrivals"), 1.0);
  const std::list<MGAction*>& lQueue = pDog->GetBrain()->GetIntentions();
  ASSERT_EQ(lQueue.size(), 2u);
  EXPECT_EQ(lQueue.front()->GetState(), ActionState::IN_PROGRESS);
  EXPECT_EQ(lQueue.back()->GetState(), ActionState::HIDDEN) << "the second leg waits for the first";
  // Both legs in turn, and no second call.
  ASSERT_TRUE(RunFrames(60, 100.f)) << ReadLog();
  EXPECT_EQ(pDog->GetPosition().x, -300.f);
  EXPECT_EQ(pDog->GetPosition().y, -250.f);
  EXPECT_EQ(EvalNumber("gArrivals"), 1.0);
  EXPECT_EQ(ReadLog(), "");
  s_pOrderedBrain = nullptr;
}

// An arrival callback that cannot be run is reported with the dog's failure, and the dog still names it: nothing
// else was asked of it meanwhile.
TEST_F(LabradorBrainTest, AnArrivalCallbackThatFailsIsReportedAndStaysNamed) {
  MGLabrador* pDog = MakeLabrador("{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }");
  ASSERT_TRUE(pDog);
  ASSERT_EQ(pDog->GetBrain()->SetIntention(CreateMove(true, "", TVec2(-100.f, -150.f))), 0);
  pDog->GetBrain()->SetCallbackEndMove("NoSuchFunction");
  bool bFailed = false;
  for (int i = 0; i < 20 && !bFailed; ++i) bFailed = !RunFrames(1, 100.f);
  ASSERT_TRUE(bFailed) << "the dog arrived without a word";
  EXPECT_NE(ReadLog().find("HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackEndMove )"),
            str::npos)
      << ReadLog();
  EXPECT_EQ(pDog->GetBrain()->GetCallbackEndMove(), "NoSuchFunction");
}
