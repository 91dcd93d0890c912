// Following: the walk along a remembered path and a trail, the follow action's trail, its end, a followed object
// that leaves the world, and the pet that trails its owner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/actions/MGFollow.h"
#include "game/ai/brains/MGPetBrain.h"
#include "tests/game/ai/BrainFixture.h"

namespace {

MGFollowPathMemory Memory(std::vector<TVec2> vPath, std::vector<TVec2> vTrail) {
  MGFollowPathMemory memory;
  memory.m_lWaypoints.assign(vPath);
  memory.m_lFollowedObjectWaypoints.assign(vTrail);
  return memory;
}

} // namespace

class FollowTest : public BrainTest {};

TEST_F(FollowTest, ThePathMemoryWalksExactlyOneStepAlongPathThenTrail) {
  struct Case {
    const char* sWhat;
    std::vector<TVec2> vPath, vTrail;
    TVec2 vFrom;
    float fSpeed, fDt;
    TVec2 vExpected;
    size_t uPathLeft, uTrailLeft;
  } cases[] = {
      {"5 pixels along the trail", {}, {{10.f, 0.f}, {20.f, 0.f}}, {0.f, 0.f}, 100.f, 50.f, {5.f, 0.f}, 0, 2},
      {"past the path's only point onto the way to the trail", {{3.f, 0.f}}, {{7.f, 0.f}}, {0.f, 0.f}, 100.f, 50.f,
       {5.f, 0.f}, 0, 1},
      {"round a corner of the trail", {}, {{3.f, 0.f}, {3.f, 10.f}}, {0.f, 0.f}, 100.f, 50.f, {3.f, 2.f}, 0, 1},
      {"never past the last trail point", {}, {{3.f, 0.f}}, {0.f, 0.f}, 100.f, 50.f, {3.f, 0.f}, 0, 1},
      {"the path alone ends on its point", {{3.f, 0.f}}, {}, {0.f, 0.f}, 100.f, 50.f, {3.f, 0.f}, 1, 0},
      {"a paused frame away from the point", {}, {{10.f, 0.f}}, {0.f, 0.f}, 100.f, 0.f, {0.f, 0.f}, 0, 1},
      // On the point with nothing to walk: the way back has no length, and the walker stays on the point.
      {"a paused frame on the point", {}, {{10.f, 0.f}, {20.f, 0.f}}, {10.f, 0.f}, 100.f, 0.f, {10.f, 0.f}, 0, 2},
      {"nothing to walk", {}, {}, {4.f, 4.f}, 100.f, 50.f, {4.f, 4.f}, 0, 0},
  };
  for (const Case& c : cases) {
    MGFollowPathMemory memory = Memory(c.vPath, c.vTrail);
    const TVec2 v = memory.GetNextPosition(c.vFrom, c.fSpeed, c.fDt);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.sWhat;
    EXPECT_NEAR(v.x, c.vExpected.x, 1e-4f) << c.sWhat;
    EXPECT_NEAR(v.y, c.vExpected.y, 1e-4f) << c.sWhat;
    EXPECT_EQ(memory.m_lWaypoints.size(), c.uPathLeft) << c.sWhat;
    EXPECT_EQ(memory.m_lFollowedObjectWaypoints.size(), c.uTrailLeft) << c.sWhat;
  }
  EXPECT_EQ(ReadLog(), "");
}

// A list made after another has gone takes that list's room, and starts empty whatever the other held or had
// consumed from its front.
TEST_F(FollowTest, APointListInTheRoomOfOneThatWentStartsEmpty) {
  const TVec2* pGoneRoom = nullptr;
  {
    MGFollowPathMemory::PointList gone;
    gone.assign(std::vector<TVec2>{{1.f, 1.f}, {2.f, 2.f}, {3.f, 3.f}});
    pGoneRoom = &gone.front();
    gone.pop_front();
  }
  MGFollowPathMemory::PointList list;
  EXPECT_TRUE(list.empty());
  list.push_back(TVec2(7.f, 7.f));
  EXPECT_EQ(&list.front(), pGoneRoom) << "the room of the list that went was not taken";
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), TVec2(7.f, 7.f));
}

class FollowActionTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    m_pOwner = AddWalker<TestVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -250.f), 90.f);
    m_pPet = AddWalker<TestCreature>(Class::MG_ANIMAL, "Fernia's jerboa", TVec2(-300.f, -150.f), 0.f);
  }

  MGFollow* StartFollow() {
    MGFollow* pFollow = CreateFollow(m_pOwner);
    EXPECT_NE(pFollow, nullptr);
    pFollow->SetOwner(m_pPet);
    EXPECT_EQ(pFollow->SetInProgress(), 0);
    return pFollow;
  }

  TestVillager* m_pOwner = nullptr;
  TestCreature* m_pPet = nullptr;
};

TEST_F(FollowActionTest, ATrailPointIsRecordedOnceMoreThan100MsHavePassed) {
  MGFollow* pFollow = StartFollow();
  EXPECT_EQ(pFollow->GetPathMemory().m_lWaypoints.size(), 1u);  // straight to where the owner stands
  ASSERT_EQ(pFollow->Update(100.f), 0);
  EXPECT_EQ(pFollow->GetPathMemory().m_lFollowedObjectWaypoints.size(), 0u);
  ASSERT_EQ(pFollow->Update(100.f), 0);
  EXPECT_EQ(pFollow->GetPathMemory().m_lFollowedObjectWaypoints.size(), 1u);
  ASSERT_EQ(pFollow->Update(60.f), 0);
  ASSERT_EQ(pFollow->Update(41.f), 0);
  EXPECT_EQ(pFollow->GetPathMemory().m_lFollowedObjectWaypoints.size(), 2u);
  // The follower walks at the followed object's speed.
  const TVec2 v = pFollow->GetFollowPosition(100.f);
  EXPECT_NEAR((v - m_pPet->GetPosition()).Length(), m_pOwner->GetSpeed() * 0.1f, 1e-3f);
  HX2DObjectManager::UnRegisterObject(pFollow->GetID());
}

TEST_F(FollowActionTest, AFollowEndsWithin50Pixels) {
  MGFollow* pFollow = StartFollow();
  struct Case {
    float fDistance;
    bool bFinished;
  } cases[] = {{100.f, false}, {50.f, false}, {49.f, true}, {0.f, true}};
  for (const Case& c : cases) {
    m_pPet->SetPosition(m_pOwner->GetPosition() + TVec2(0.f, c.fDistance), false);
    EXPECT_EQ(pFollow->IsFinished(), c.bFinished) << c.fDistance;
  }
  HX2DObjectManager::UnRegisterObject(pFollow->GetID());
}

TEST_F(FollowActionTest, AFollowedObjectThatLeavesTheWorldEndsTheFollow) {
  MGFollow* pFollow = StartFollow();
  ASSERT_EQ(pFollow->GetFollowedObject(), m_pOwner);
  const TVec2 vPet = m_pPet->GetPosition();
  HX2DObjectManager::UnRegisterObject(m_pOwner->GetID());
  m_pOwner = nullptr;
  EXPECT_EQ(pFollow->GetFollowedObject(), nullptr);
  EXPECT_EQ(pFollow->Update(150.f), 0);
  EXPECT_TRUE(pFollow->IsFinished());
  EXPECT_EQ(pFollow->GetFollowPosition(16.f).x, vPet.x);
  // Nothing left to copy it from.
  MGFollowDesc desc;
  EXPECT_EQ(pFollow->Description(&desc), 1);
  EXPECT_EQ(ErrorCount(12), 1);
  HX2DObjectManager::UnRegisterObject(pFollow->GetID());
}

TEST_F(FollowActionTest, AFollowWritesNothingIntoItsOwnersSave) {
  MGFollow* pFollow = StartFollow();
  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*pFollow, &result), "");
  EXPECT_EQ(result, 0);
  HX2DObjectManager::UnRegisterObject(pFollow->GetID());
}

// A follow is made in the block an ended one left, even when the heap would hand that block to someone else first,
// and starts as a new one would, whatever the ended one had come to (its trail, its path, its owner, its state).
TEST_F(FollowActionTest, AFollowMadeWhereAnotherEndedStartsAfresh) {
  MGFollow* pEnded = StartFollow();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pEnded->Update(101.f), 0);
  ASSERT_EQ(pEnded->GetPathMemory().m_lFollowedObjectWaypoints.size(), 3u);
  const void* pEndedBlock = pEnded;
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pEnded->GetID()), 0);
  void* pHeapsNext = ::operator new(sizeof(MGFollow));
  MGFollow* pNew = CreateFollow(m_pOwner);
  ::operator delete(pHeapsNext);
  ASSERT_NE(pNew, nullptr);
  if (MGAction::kKeepsDeletedBlocks) {
    EXPECT_EQ(static_cast<const void*>(pNew), pEndedBlock) << "the ended follow's block was not reused";
  }
  EXPECT_EQ(pNew->GetState(), ActionState::NONE);
  EXPECT_EQ(pNew->GetOwner(), nullptr);
  EXPECT_EQ(pNew->GetFollowedObject(), m_pOwner);
  EXPECT_TRUE(pNew->GetPathMemory().m_lWaypoints.empty());
  EXPECT_TRUE(pNew->GetPathMemory().m_lFollowedObjectWaypoints.empty());
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(pNew->GetID()), pNew);
  EXPECT_EQ(HX2DObjectManager::UnRegisterObject(pNew->GetID()), 0);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(FollowActionTest, ThePetTrailsItsOwnerOnceItIsMoreThan55PixelsAway) {
  auto* pBrain = m_pPet->GiveBrain<MGPetBrain>("Brain of Fernia's jerboa", Class::MG_PET_BRAIN << 8);
  ASSERT_EQ(m_pPet->m_iBrainCreateResult, 0);
  pBrain->SetFollowedObject(m_pOwner);
  struct Case {
    float fDistance;
    bool bFollows;
  } cases[] = {{55.f, false}, {56.f, true}};
  for (const Case& c : cases) {
    pBrain->ResetIntentions(false);
    m_pPet->SetPosition(m_pOwner->GetPosition() + TVec2(0.f, c.fDistance), false);
    ASSERT_EQ(pBrain->Update(16.f), 0);
    MGAction* pAction = pBrain->GetCurrentIntention();
    EXPECT_EQ(pAction != nullptr, c.bFollows) << c.fDistance;
    if (pAction) {
      EXPECT_EQ(pAction->GetType(), ActionType::FOLLOW);
    }
  }

  // The owner walks away along the meadow; the pet follows its trail with the owner's speed and stops once close.
  pBrain->ResetIntentions(false);
  m_pPet->SetPosition(TVec2(-300.f, -150.f), false);
  m_pOwner->SetPosition(TVec2(-300.f, -250.f), false);
  auto* pOwnerBrain = m_pOwner->GiveBrain<MGCharacterBrain>("Brain of Fernia", Class::MG_CHARACTER_BRAIN << 8);
  ASSERT_EQ(pOwnerBrain->SetIntention(CreateMove(false, "", TVec2(-100.f, -250.f))), 0);
  int iFrames = 0;
  bool bFollowed = false;
  for (; iFrames < 200; ++iFrames) {
    ASSERT_TRUE(RunFrames(1, 33.f)) << ReadLog();
    // The pet's frame: it stands on the follow's point.
    if (MGFollow* pFollow = dynamic_cast<MGFollow*>(pBrain->GetCurrentIntention())) {
      bFollowed = true;
      m_pPet->SetPosition(pFollow->GetFollowPosition(33.f), false);
    }
  }
  EXPECT_TRUE(bFollowed);
  EXPECT_EQ(m_pOwner->GetPosition().x, -100.f);
  EXPECT_LT((m_pPet->GetPosition() - m_pOwner->GetPosition()).LengthSquared(), 2500.f);
  EXPECT_EQ(pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(ReadLog(), "");
}
