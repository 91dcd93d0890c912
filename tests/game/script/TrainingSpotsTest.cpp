// The sample village's training spots in a new game: a villager sent to one from the green trains there round
// after round, each new round started from one of the spot's own working places.
#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "tests/game/core/GameFixture.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

class TrainingSpotsTest : public SampleVillageTest {
 protected:
  void SetUp() override {
    SampleVillageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  }
};

bool IsOneOf(const TVec2& v, const SourcePositionList& lPositions) {
  for (const SourcePosition& position : lPositions)
    if (position.m_vPosition.x == v.x && position.m_vPosition.y == v.y) return true;
  return false;
}

// The spots that take no drop: a new round walks to one of their working places, never to the spot's middle.
// The standing stones stand in a hole of the walkable ground: a villager sent to their middle could never get
// there, and the game's frame would fail with the walk.
TEST_F(TrainingSpotsTest, EachNewRoundStartsAtOneOfTheSpotsWorkingPlaces) {
  const struct {
    const char* sElement;
    const char* sSpot;
  } cases[] = {
      {"QE_train_knowledge", "LD_standing_stones"},
      {"QE_train_exploration", "LD_lookout"},
      {"QE_train_music", "LD_echo_rock"},
  };
  const char* const kVillagers[] = {"Burdock", "Pip", "Lark"};
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    SCOPED_TRACE(cases[i].sElement);
    auto* pVillager = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, kVillagers[i]));
    auto* pSpot = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, cases[i].sSpot));
    ASSERT_NE(pVillager, nullptr);
    ASSERT_NE(pSpot, nullptr);
    ASSERT_FALSE(pSpot->GetActionPositions().empty());
    ASSERT_FALSE(pSpot->UsesDropPosition());
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("ForceQuestElement('%s', '%s')", cases[i].sElement, kVillagers[i])))
        << ReadLog();
    ASSERT_NE(pVillager->GetBrain()->GetCurrentQuest(), nullptr) << ReadLog();
    bool bAtPlace = false;
    // A round takes a few seconds of work, a walk across the green a few more.
    for (int iFrame = 0; iFrame < 600 && !bAtPlace; ++iFrame) {
      ASSERT_EQ(Frame(100), 0) << ReadLog();
      bAtPlace = IsOneOf(pVillager->GetPosition(), pSpot->GetActionPositions());
    }
    EXPECT_TRUE(bAtPlace) << pVillager->GetPosition().x << ", " << pVillager->GetPosition().y;
    EXPECT_NE(pVillager->GetBrain()->GetCurrentQuest(), nullptr);
  }
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

} // namespace
