// Walks: planning on the walkable area, the walker's steps and its exact arrival, the unreachable destination,
// the straight walk, the HUD texts, the save blocks and the sample village's paths.
#include <gtest/gtest.h>

#include "engine/core/HX2DErrorCodeManager.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/core/MGLabels.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/ai/BrainFixture.h"

namespace {

// Points of the garden's graph (BrainFixture.h).
const TVec2 kMeadowCorner(-350.f, -280.f);  // top left of the meadow
const TVec2 kGardenCorner(350.f, -280.f);   // top right of the garden, behind the wall
const TVec2 kGate(0.f, -150.f);             // the middle of the gate
const TVec2 kPond(0.f, 100.f);              // on no zone

} // namespace

class MoveTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    // Walks begun in play plan as they start (one begun while the village loads waits for its first step).
    Game().m_eGameState = GameState::PLAYING;
  }

  template <class TWalk, class TDesc>
  TWalk* Load(const str& sTable) {
    auto table = Table(sTable);
    TDesc desc;
    EXPECT_EQ(TWalk::LoadFromLua(table.get(), &desc, TVec2()), 0);
    auto* pWalk = new TWalk();
    if (pWalk->Create(&desc) != 0) {
      delete pWalk;
      return nullptr;
    }
    return pWalk;
  }

  // A creature with a brain that runs the walk alone.
  struct SoloBrain : MGBrain {
    using MGBrain::MGBrain;
    ErrorCodeID UpdateIntentions(float fDt) override {
      MGAction* pAction = GetCurrentIntention();
      if (!pAction) return 0;
      if (pAction->Update(fDt) != 0) return 1;
      if (pAction->IsFinished()) return pAction->SetDone();
      return 0;
    }
  };
  TestCreature* Walk(MGAction* pWalk, const TVec2& vFrom, float fSpeed = 100.f) {
    auto* pCreature = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "walker", vFrom, fSpeed);
    pCreature->GiveBrain<SoloBrain>("walker brain", 0x1100);
    m_iStartResult = pCreature->GetTestBrain()->SetIntention(pWalk);
    return pCreature;
  }

  ErrorCodeID m_iStartResult = -1;
};

TEST_F(MoveTest, AWalkFollowsThePlannedPathAndEndsExactlyOnItsDestination) {
  MGMove* pMove = CreateMove(true, "loc_garden", kGardenCorner);
  ASSERT_NE(pMove, nullptr);
  std::list<TVec2> lPlanned;
  ASSERT_TRUE(MGGraph::GetInstance()->IsAtteignable(kMeadowCorner, kGardenCorner, lPlanned));
  TestCreature* pWalker = Walk(pMove, kMeadowCorner, 120.f);
  ASSERT_EQ(m_iStartResult, 0) << ReadLog();
  EXPECT_EQ(pMove->GetWaypoints(), lPlanned);
  ASSERT_EQ(lPlanned.size(), 2u);
  EXPECT_EQ(lPlanned.front().x, kGate.x);
  EXPECT_EQ(lPlanned.front().y, kGate.y);

  // Every step stays on the walkable area, and the walker crosses into the garden through the gate (it heads
  // for the corner as soon as it sees it, so it need not touch the gate's middle).
  bool bThroughGate = false;
  int iFrames = 0;
  TVec2 vLast = pWalker->GetPosition();
  while (!pMove->IsFinished() && iFrames < 1000) {
    ASSERT_TRUE(RunFrames(1, 33.f));
    ++iFrames;
    const TVec2& p = pWalker->GetPosition();
    ASSERT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(p)) << p.x << ", " << p.y;
    if (vLast.x < 0.f && p.x >= 0.f) {
      const float fCrossY = vLast.y + (p.y - vLast.y) * (0.f - vLast.x) / (p.x - vLast.x);
      bThroughGate = fCrossY >= -200.f && fCrossY <= -100.f;
    }
    vLast = p;
  }
  EXPECT_TRUE(bThroughGate);
  EXPECT_EQ(pWalker->GetPosition().x, kGardenCorner.x);
  EXPECT_EQ(pWalker->GetPosition().y, kGardenCorner.y);
  EXPECT_EQ(pWalker->GetDirection().x, 0.f);
  EXPECT_EQ(pWalker->GetDirection().y, 0.f);
  ASSERT_TRUE(RunFrames(1, 33.f));
  EXPECT_EQ(pMove->GetState(), ActionState::DONE);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(MoveTest, AnUnreachableDestinationIsError23AndTheWalkerStays) {
  MGMove* pMove = CreateMove(false, "", kPond);
  TestCreature* pWalker = Walk(pMove, kMeadowCorner);
  EXPECT_EQ(m_iStartResult, 1);
  EXPECT_EQ(ErrorCount(23), 1);
  EXPECT_NE(ReadLog().find("\"pGraph->IsAtteignable( pOwner->GetPosition(), m_vDestination, lWaypoints )\""),
            str::npos)
      << ReadLog();
  ASSERT_TRUE(RunFrames(10, 33.f));
  EXPECT_EQ(pWalker->GetPosition().x, kMeadowCorner.x);
  EXPECT_EQ(pWalker->GetPosition().y, kMeadowCorner.y);
}

// A walk read back from a save in progress: the level lays some of its ground only once the whole save has run (a
// bridge mended in the saved game), so the walk plans at its first step, not as it is read. One to the garden goes
// there; one to ground that never came is the unreachable error at that step, and its walker stays.
TEST_F(MoveTest, AWalkResumedFromASavePlansAtItsFirstStep) {
  struct Case {
    const char* sWalker;
    const char* sDestination;
    TVec2 vEnd;
    int iErrors;
  };
  const Case kCases[] = {{"garden walker", "destinationX = 350, destinationY = -280", kGardenCorner, 0},
                         {"pond walker", "destinationX = 0, destinationY = 100", kMeadowCorner, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWalker);
    MGMove* pMove = KeepUntilTheEnd(Load<MGMove, MGMoveDesc>(lw::Format("{ state = 1, %s }", c.sDestination)));
    ASSERT_NE(pMove, nullptr);
    auto* pWalker = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, c.sWalker, kMeadowCorner, 300.f);
    pMove->SetOwner(pWalker);
    const int iBefore = ErrorCount(23);
    ASSERT_EQ(pMove->RetrieveInProgressStatus(), 0);
    EXPECT_TRUE(pMove->GetWaypoints().empty()) << "nothing is planned as the save is read";
    EXPECT_EQ(ErrorCount(23), iBefore);
    for (int i = 0; i < 300 && !pMove->IsFinished(); ++i) MGMove::StepOwner(pWalker, pMove, 16.f);
    EXPECT_EQ(ErrorCount(23), iBefore + c.iErrors);
    EXPECT_EQ(pWalker->GetPosition().x, c.vEnd.x);
    EXPECT_EQ(pWalker->GetPosition().y, c.vEnd.y);
  }
}

// A walk begun while the village loads (the time away hands a villager a job and sends her to it) plans at its first
// step, like one the save resumes: by then the level has laid its ground again and the villager stands where the
// loading left her (the time away puts her at the job's drop place). Here she is sent from the pond, where no way
// starts, and put on the meadow before her first step: she gets to the garden, and nothing is reported.
TEST_F(MoveTest, AWalkBegunWhileTheVillageLoadsPlansAtItsFirstStep) {
  Game().m_eGameState = GameState::LOADING;
  MGMove* pMove = CreateMove(true, "loc_garden", kGardenCorner);
  ASSERT_NE(pMove, nullptr);
  TestCreature* pWalker = Walk(pMove, TVec2(-200.f, 100.f), 300.f);
  EXPECT_EQ(m_iStartResult, 0) << ReadLog();
  EXPECT_TRUE(pMove->GetWaypoints().empty()) << "nothing is planned while the village loads";
  pWalker->SetPosition(kMeadowCorner, false);

  Game().m_eGameState = GameState::PLAYING;
  for (int i = 0; i < 300 && !pMove->IsFinished(); ++i) ASSERT_TRUE(RunFrames(1, 16.f)) << ReadLog();
  EXPECT_EQ(pWalker->GetPosition().x, kGardenCorner.x);
  EXPECT_EQ(pWalker->GetPosition().y, kGardenCorner.y);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(MoveTest, AWalkerAlreadyThereIsDoneAtOnce) {
  MGMove* pMove = CreateMove(false, "", kMeadowCorner);
  Walk(pMove, kMeadowCorner);
  ASSERT_EQ(m_iStartResult, 0);
  EXPECT_TRUE(pMove->GetWaypoints().empty());
  TVec2 vNext(1.f, 1.f);
  pMove->GetNextPosition(vNext);
  EXPECT_EQ(vNext.x, kMeadowCorner.x);
  EXPECT_TRUE(pMove->IsFinished());
}

TEST_F(MoveTest, AStraightWalkCrossesWallsAndWater) {
  auto* pWalk = Load<MGNotPathMove, MGNotPathMoveDesc>("{ destinationX = 300, destinationY = 200 }");
  ASSERT_NE(pWalk, nullptr);
  TestCreature* pBee = Walk(pWalk, kMeadowCorner, 1000.f);
  ASSERT_EQ(m_iStartResult, 0);
  TVec2 vNext;
  pWalk->GetNextPosition(vNext);
  EXPECT_EQ(vNext.x, 300.f);
  EXPECT_EQ(vNext.y, 200.f);
  // The straight walk is the bee's own to fly (the villager's step keeps to the paths): put it there.
  pBee->SetPosition(TVec2(300.f, 200.f), false);
  EXPECT_TRUE(pWalk->IsFinished());

  // Its class is its own.
  auto table = Table("{ id = " + std::to_string(Class::MG_MOVE << 8) + " }");
  MGNotPathMoveDesc desc;
  ASSERT_EQ(MGNotPathMove::LoadFromLua(table.get(), &desc, TVec2()), 0);
  MGNotPathMove wrong;
  EXPECT_EQ(wrong.Create(&desc), 1);
  EXPECT_NE(ReadLog().find("\"HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_NOT_PATH_MOVE\""), str::npos);
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(desc.m_ObjectID), nullptr);
}

TEST_F(MoveTest, OneStepLandsExactlyOnTheNextPointWithinReach) {
  struct Case {
    TVec2 vFrom;
    float fSpeed, fDt;
    TVec2 vExpected;
    bool bStopped;
  } cases[] = {
      {{-300.f, -250.f}, 100.f, 50.f, {-295.f, -250.f}, false},        // 5 pixels of 100
      {{-203.f, -250.f}, 100.f, 50.f, {-200.f, -250.f}, true},         // 3 left: on it, stopped
      {{-205.f, -250.f}, 100.f, 50.f, {-200.f, -250.f}, true},         // exactly one step
      {{-300.f, -250.f}, 100.f, 0.f, {-300.f, -250.f}, false},         // paused frame
      {{-200.f, -250.f}, 100.f, 50.f, {-200.f, -250.f}, true},         // on it already
  };
  for (const Case& c : cases) {
    MGMove* pMove = CreateMove(false, "", TVec2(-200.f, -250.f));
    TestCreature* pWalker = Walk(pMove, c.vFrom, c.fSpeed);
    ASSERT_EQ(m_iStartResult, 0);
    MGMove::StepOwner(pWalker, pMove, c.fDt);
    EXPECT_EQ(pWalker->GetPosition().x, c.vExpected.x) << c.vFrom.x << " " << c.fDt;
    EXPECT_EQ(pWalker->GetPosition().y, c.vExpected.y) << c.vFrom.x << " " << c.fDt;
    EXPECT_EQ(pWalker->GetDirection().x == 0.f, c.bStopped) << c.vFrom.x << " " << c.fDt;
    HX2DObjectManager::UnRegisterObject(pWalker->GetID());
  }
  // A speed that is not a number moves nobody, and never to the map's origin.
  MGMove* pMove = CreateMove(false, "", TVec2(-200.f, -250.f));
  TestCreature* pWalker = Walk(pMove, TVec2(-300.f, -250.f), std::numeric_limits<float>::quiet_NaN());
  MGMove::StepOwner(pWalker, pMove, 50.f);
  EXPECT_EQ(pWalker->GetPosition().x, -300.f);
}

TEST_F(MoveTest, WaypointsArePassedWhileTheNextOneCanBeWalkedStraight) {
  std::list<TVec2> lPath = {kGate, kGardenCorner};
  // On the meadow side of the wall: the gate first.
  EXPECT_EQ(MGAction::GetNextWaypoint(lPath, kMeadowCorner).x, kGate.x);
  EXPECT_EQ(lPath.size(), 2u);
  // Standing on the gate: it is behind.
  EXPECT_EQ(MGAction::GetNextWaypoint(lPath, kGate).x, kGardenCorner.x);
  EXPECT_EQ(lPath.size(), 1u);
  // The last point stays, whatever.
  EXPECT_EQ(MGAction::GetNextWaypoint(lPath, kGardenCorner).x, kGardenCorner.x);
  EXPECT_EQ(lPath.size(), 1u);
  // Standing on the first point drops it even when the second cannot be walked to straight.
  std::list<TVec2> lBlocked = {kMeadowCorner, kPond};
  EXPECT_EQ(MGAction::GetNextWaypoint(lBlocked, kMeadowCorner).y, kPond.y);
  // A point in sight of the second: straight on.
  std::list<TVec2> lOpen = {TVec2(-200.f, -200.f), TVec2(-100.f, -100.f)};
  EXPECT_EQ(MGAction::GetNextWaypoint(lOpen, TVec2(-300.f, -250.f)).x, -100.f);
  std::list<TVec2> lEmpty;
  EXPECT_EQ(MGAction::GetNextWaypoint(lEmpty, kGate).y, kGate.y);
}

TEST_F(MoveTest, TheHudTextOfAWalk) {
  struct Case {
    const char* sLabel;
    const char* sLocation;
    str sExpected;
  } cases[] = {
      {"", "", MGLabels::Get("moving", "")},
      {"", "loc_garden", MGLabels::Get("moving_to", "") + " " + MGLabels::Get("loc_garden", "")},
      {"act_stroll", "", MGLabels::Get("act_stroll", "")},
      {"act_stroll", "loc_garden", MGLabels::Get("act_stroll", "") + " " + MGLabels::Get("loc_garden", "")},
  };
  for (const Case& c : cases) {
    auto* pMove = KeepUntilTheEnd(
        Load<MGMove, MGMoveDesc>(lw::Format("{ label = '%s', location = '%s' }", c.sLabel, c.sLocation)));
    ASSERT_NE(pMove, nullptr);
    EXPECT_EQ(pMove->GetLabel(), c.sExpected) << c.sLabel << "/" << c.sLocation;
    auto* pStraight = KeepUntilTheEnd(
        Load<MGNotPathMove, MGNotPathMoveDesc>(lw::Format("{ label = '%s', location = '%s' }", c.sLabel, c.sLocation)));
    EXPECT_EQ(pStraight->GetLabel(), c.sExpected) << c.sLabel << "/" << c.sLocation;
  }
}

// A place is named inside the walk's sentence by its form for a sentence when the string table gives one: the
// granary's name stands as a title elsewhere ("The granary basket"). A name without such a form is kept as written.
TEST_F(MoveTest, AWalkNamesItsPlaceAsItReadsInASentence) {
  std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
  str sError;
  ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
  TPlatform platform(std::move(pBackend), 0);
  WriteUserFile("user:strings_walk.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings lang=\"en\">"
                "<s id=\"moving_to\">On the way to</s><s id=\"act_carry\">Carrying food to</s>"
                "<s id=\"LD_granary\">The granary basket</s>"
                "<s id=\"LD_granary_in_sentence\">the granary basket</s>"
                "<s id=\"loc_hearth_green\">the Hearth Green</s></strings>");
  ASSERT_TRUE(platform.GetStringTable()->LoadStringTable("user:strings_walk.xml"));
  const struct {
    const char* sLabel;
    const char* sLocation;
    const char* sExpected;
  } kCases[] = {
      {"", "LD_granary", "On the way to the granary basket"},
      {"act_carry", "LD_granary", "Carrying food to the granary basket"},
      {"", "loc_hearth_green", "On the way to the Hearth Green"},
  };
  for (const auto& c : kCases) {
    auto* pMove = KeepUntilTheEnd(
        Load<MGMove, MGMoveDesc>(lw::Format("{ label = '%s', location = '%s' }", c.sLabel, c.sLocation)));
    ASSERT_NE(pMove, nullptr);
    EXPECT_EQ(pMove->GetLabel(), c.sExpected) << c.sLabel << "/" << c.sLocation;
  }
}

TEST_F(MoveTest, AFleeRunsAlongThePathsToAFleePosition) {
  MGFlee* pFlee = CreateFlee("act_flee", kGardenCorner);
  ASSERT_NE(pFlee, nullptr);
  EXPECT_EQ(pFlee->GetType(), ActionType::FLEE);
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(pFlee->GetID()), Class::MG_FLEE);
  EXPECT_EQ(pFlee->GetLabelKey(), "act_flee");
  TestCreature* pWalker = Walk(pFlee, kMeadowCorner, 300.f);
  ASSERT_EQ(m_iStartResult, 0);
  EXPECT_EQ(pFlee->GetWaypoints().size(), 2u);
  ASSERT_TRUE(RunFrames(200, 16.f));
  EXPECT_EQ(pWalker->GetPosition().x, kGardenCorner.x);
  EXPECT_EQ(pWalker->GetPosition().y, kGardenCorner.y);
  EXPECT_EQ(pFlee->GetState(), ActionState::DONE);
}
