// Walks on the sample village's own walkable areas: Fernia's walk from her place to the Hearth Green, and runs to
// the places frightened villagers flee to.
#include <gtest/gtest.h>

#include "game/ai/actions/MGFlee.h"
#include "tests/game/ai/BrainFixture.h"

namespace {

const TPoint kTiles[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}};
const TVec2 kFernia(60.f, 880.f);
// On the green, south-east of the great oak.
const TVec2 kHearthGreen(170.f, 820.f);
// The level's FleePositions (package/map.lua).
const TVec2 kFleePositions[] = {{-300.f, 800.f}, {-250.f, 1000.f}, {-450.f, 900.f},
                                {300.f, 1060.f},  {600.f, 900.f},   {900.f, 1000.f}};

} // namespace

class SampleVillageWalkTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    // Walks begun in play plan as they start (one begun while the village loads waits for its first step).
    Game().m_eGameState = GameState::PLAYING;
    for (const TPoint& tile : kTiles) {
      const str sPath = lw::Format("backgrounds/graph/g_%d_%d.xml", tile.x, tile.y);
      TXmlNode doc;
      str sError;
      ASSERT_TRUE(TXmlNode::ParseFile(sPath, doc, &sError)) << sError;
      TXmlNode graph = doc.GetChild("root").GetChild("graph");
      ASSERT_EQ(MGGraph::GetInstance()->AddPaths(&graph, tile), 0) << sPath << "\n" << ReadLog();
    }
  }

  // Runs frames until the walk is done (at most a minute of game time); false when it never ends.
  bool WalkToTheEnd(TestVillager* pWalker, MGAction* pWalk, std::vector<TVec2>* pTrack) {
    for (int i = 0; i < 1800; ++i) {
      if (!RunFrames(1, 33.f)) return false;
      if (pTrack) pTrack->push_back(pWalker->GetPosition());
      if (pWalker->GetTestBrain()->GetIntentions().empty()) return true;
    }
    return false;
  }
};

TEST_F(SampleVillageWalkTest, FerniaWalksThePlannedWaypointsToTheHearthGreen) {
  ASSERT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(kHearthGreen));
  std::list<TVec2> lPlanned;
  ASSERT_TRUE(MGGraph::GetInstance()->IsAtteignable(kFernia, kHearthGreen, lPlanned));

  auto* pFernia = AddWalker<TestVillager>(Class::MG_CHARACTER, "Fernia", kFernia, 60.f);
  auto* pBrain = pFernia->GiveBrain<MGCharacterBrain>("Brain of Fernia", Class::MG_CHARACTER_BRAIN << 8);
  MGMove* pMove = CreateMove(true, "loc_hearth_green", kHearthGreen);
  ASSERT_EQ(pBrain->SetIntention(pMove), 0) << ReadLog();
  EXPECT_EQ(pMove->GetWaypoints(), lPlanned);

  std::vector<TVec2> vTrack;
  ASSERT_TRUE(WalkToTheEnd(pFernia, pMove, &vTrack)) << ReadLog();
  EXPECT_EQ(pFernia->GetPosition(), kHearthGreen);
  // She passed every planned point on the way, or in sight of the next one, and never left the paths.
  for (const TVec2& p : vTrack) EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(p)) << p.x << ", " << p.y;
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(SampleVillageWalkTest, AFrightenedVillagerRunsToEveryFleePosition) {
  auto* pVillager = AddWalker<TestVillager>(Class::MG_CHARACTER, "Nettle", kFernia, 150.f);
  auto* pBrain = pVillager->GiveBrain<MGCharacterBrain>("Brain of Nettle", Class::MG_CHARACTER_BRAIN << 8);
  for (const TVec2& vFlee : kFleePositions) {
    ASSERT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(vFlee)) << vFlee.x << ", " << vFlee.y;
    const TVec2 vFrom = pVillager->GetPosition();
    std::list<TVec2> lPlanned;
    ASSERT_TRUE(MGGraph::GetInstance()->IsAtteignable(vFrom, vFlee, lPlanned));
    MGFlee* pFlee = CreateFlee("act_flee", vFlee);
    ASSERT_EQ(pBrain->SetIntention(pFlee), 0) << ReadLog();
    EXPECT_EQ(pFlee->GetWaypoints(), lPlanned);
    EXPECT_TRUE(pBrain->HasActionOfType(static_cast<int>(ActionType::FLEE)));
    ASSERT_TRUE(WalkToTheEnd(pVillager, pFlee, nullptr)) << vFlee.x << ", " << vFlee.y << "\n" << ReadLog();
    EXPECT_EQ(pVillager->GetPosition(), vFlee);
  }
  EXPECT_EQ(ReadLog(), "");
}

// The stage's north side runs along a line of the graph's lookup grid (map y 980). A villager standing beside the
// stage who is sent to its far side walks along that side, on the edge of the ground north of it: each of her steps
// must be found on that ground, or she is pulled back to the stage's corner frame after frame and walks in place
// there. The walks seen stuck in play (to talk to a villager west of the stage) and their way back.
TEST_F(SampleVillageWalkTest, AVillagerBesideTheStageWalksRoundIt) {
  // The level's (config/config.cfg): how far a step pulled back onto the paths lands inside them.
  MGGraph::GetInstance()->SetSecureDistance(12.f);
  const struct Walk {
    TVec2 vFrom, vTo;
  } walks[] = {
      {{380.f, 1000.f}, {-218.f, 999.7f}},   // from its east side to the far west of the village
      {{380.f, 1000.f}, {285.f, 1015.1f}},   // to its west side, just round it
      {{-218.f, 999.7f}, {380.f, 1000.f}},   // and back
      {{285.f, 1015.1f}, {380.f, 1000.f}},
      {{330.f, 980.f}, {-218.f, 999.7f}},    // from its north side, standing on it
  };
  auto* pVillager = AddWalker<TestVillager>(Class::MG_CHARACTER, "Lark", walks[0].vFrom, 60.f);
  auto* pBrain = pVillager->GiveBrain<MGCharacterBrain>("Brain of Lark", Class::MG_CHARACTER_BRAIN << 8);
  for (const Walk& walk : walks) {
    SCOPED_TRACE(testing::Message() << walk.vFrom.x << ", " << walk.vFrom.y << " to " << walk.vTo.x << ", "
                                    << walk.vTo.y);
    ASSERT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(walk.vFrom));
    pVillager->SetPosition(walk.vFrom, true);
    MGMove* pMove = CreateMove(false, "act_discuss", walk.vTo);
    ASSERT_EQ(pBrain->SetIntention(pMove), 0) << ReadLog();
    std::vector<TVec2> vTrack;
    EXPECT_TRUE(WalkToTheEnd(pVillager, pMove, &vTrack))
        << "stuck at " << pVillager->GetPosition().x << ", " << pVillager->GetPosition().y;
    EXPECT_EQ(pVillager->GetPosition(), walk.vTo);
    for (const TVec2& p : vTrack) EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(p)) << p.x << ", " << p.y;
    pBrain->ResetIntentions(true);
  }
  EXPECT_EQ(ReadLog(), "");
}
