// The action constructors, called from a level or save script as a villager's table nests them.
#include <gtest/gtest.h>

#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindActions.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/DecorFixture.h"

namespace {

class BindActionsTest : public WithTheGame<DecorTest> {
 protected:
  void SetUp() override {
    WithTheGame<DecorTest>::SetUp();
    ASSERT_EQ(MGRegisterActionGlobals(Script()->GetState()), 0);
  }
  void TearDown() override {
    ClearPendingObjects();
    WithTheGame<DecorTest>::TearDown();
  }

  void RunLevel(const str& sLua) {
    ASSERT_TRUE(Script()->DoLuaString(sLua + "\ngScriptEnded = true")) << m_sScriptErrors;
    EXPECT_EQ(EvalNumber("gScriptEnded and 1 or 0"), 1.0);
    Script()->DoLuaString("gScriptEnded = nil");
  }

  static std::vector<MGAction*> Pending() {
    std::vector<MGAction*> v;
    for (HX2DBase* p : GetPendingObjects()) v.push_back(dynamic_cast<MGAction*>(p));
    return v;
  }
};

} // namespace

TEST_F(BindActionsTest, EachConstructorLeavesItsActionOnThePendingList) {
  RunLevel(R"(
    gHandle = Anim{ state = 1, animation = 1024, use_timer = true, animTime = 2 }
    Move{ state = 3, destinationX = 120, destinationY = 760, location = "loc_hearth_green" }
    NotPathMove{}
    SocialAnim{ animation = 67108872, partner_name = "Willowen" }
    DepositObject{ depositx = 5, deposity = 6 }
    Flee{ destinationX = -300, destinationY = 800 }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_EQ(ReadLog(), "");
  EXPECT_EQ(EvalNumber("type(gHandle) == 'userdata' and 1 or 0"), 1.0);

  std::vector<MGAction*> v = Pending();
  ASSERT_EQ(v.size(), 6u);
  const ClassID classes[] = {Class::MG_ANIM, Class::MG_MOVE, Class::MG_NOT_PATH_MOVE,
                             Class::MG_ANIM, Class::MG_DEPOSIT_OBJECT, Class::MG_FLEE};
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_NE(v[i], nullptr) << i;
    EXPECT_EQ(HX2DObjectManager::GetClassFromID(v[i]->GetID()), classes[i]) << i;
    // Registered, never updated by the registry, kept in their queue once done.
    EXPECT_EQ(HX2DObjectManager::GetObjectByID(v[i]->GetID()), v[i]) << i;
    EXPECT_TRUE(v[i]->IsKeptWhenDone()) << i;
  }
  EXPECT_EQ(v[0]->GetState(), ActionState::IN_PROGRESS);
  EXPECT_EQ(v[1]->GetState(), ActionState::HIDDEN);
  EXPECT_EQ(v[2]->GetState(), ActionState::NONE);
  EXPECT_EQ(v[0]->GetName(), "Anim_0");
  EXPECT_EQ(v[3]->GetName(), "Anim_1");
  EXPECT_EQ(static_cast<MGMove*>(v[1])->GetDestination(), TVec2(120.f, 760.f));
  EXPECT_EQ(static_cast<MGNotPathMove*>(v[2])->GetDestination(), TVec2(0.f, 0.f));
  EXPECT_EQ(static_cast<MGSocialAnim*>(v[3])->GetPartnerName(), "Willowen");
  EXPECT_EQ(static_cast<MGFlee*>(v[5])->GetType(), ActionType::FLEE);
  EXPECT_TRUE(HX2DObjectManager::m_mUpdateMap[Class::MG_MOVE].empty());

  // Whatever no villager claims goes with the script, out of the registry too.
  const ObjectID moveID = v[1]->GetID();
  ClearPendingObjects();
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(moveID), nullptr);
}

TEST_F(BindActionsTest, AFailedConstructorLeavesNothingAndStopsTheGameWindow) {
  const str sMoveID = std::to_string(Class::MG_MOVE << 8);
  RunLevel("Move{}\n"
           "NotPathMove{ id = " + sMoveID + " + 1 }\n"
           "Anim{ id = " + sMoveID + " + 2 }\n"
           "DepositObject{ id = " + sMoveID + " + 3 }\n"
           "Move{ name = 'Action-Move_0' }\n");
  EXPECT_EQ(m_Host.m_iWindowErrors, 4);
  EXPECT_EQ(ErrorCount(17), 3);
  ASSERT_EQ(Pending().size(), 1u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_MOVE), 1u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_NOT_PATH_MOVE), 0u);
}

// At most 255 actions of one kind live at once: the next walk is refused, and no walk is lost.
TEST_F(BindActionsTest, TheTwoHundredFiftySixthWalkIsRefused) {
  RunLevel("for i = 1, 256 do Move{ destinationX = i } end");
  EXPECT_EQ(Pending().size(), 255u);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_MOVE), 255u);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_EQ(ErrorCount(25), 1);
  // A brain's own walk is refused the same way, and reported.
  EXPECT_EQ(CreateMove(false, "", TVec2()), nullptr);
  ClearPendingObjects();
  // Once an id is free again the walk is made; no brain takes it here, so it leaves the registry with the test.
  MGMove* pMade = CreateMove(false, "", TVec2());
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(HX2DObjectManager::UnRegisterObject(pMade->GetID()), 0);
}

// A saved queue is a run of these calls: each block, run again, builds an action that saves the same bytes.
TEST_F(BindActionsTest, SavedBlocksRunBackThroughTheirConstructors) {
  RunLevel(R"(
    Anim{ state = 1, animation = 1024, use_timer = true, animTime = 2, animLeftTime = 0.3333333, label = 'a "b"' }
    Move{ state = 3, destinationX = 120.1234567, destinationY = 760, XpImproved = 2, XpValue = 0.5,
          callback_done = 'F_done' }
    NotPathMove{ destinationX = -5, destinationY = 5 }
    SocialAnim{ animation = 67108872, partner_name = 'Willowen', use_timer = true, animTime = 1.5 }
    DepositObject{ depositx = 5.5, deposity = -6.25, stay_where_dropped = false }
    Flee{ destinationX = -300, destinationY = 800, ratio_bonus_feerie = 1.1 }
  )");
  str sFirst;
  for (MGAction* p : Pending()) {
    ErrorCodeID result = 1;
    sFirst += SaveToText(*p, &result);
    EXPECT_EQ(result, 0);
  }
  ClearPendingObjects();
  // The blocks are nested constructor calls of a table: as items of a table they run in order.
  RunLevel("gSaved = {\n" + sFirst + "}");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  str sAgain;
  for (MGAction* p : Pending()) {
    ErrorCodeID result = 1;
    sAgain += SaveToText(*p, &result);
  }
  EXPECT_EQ(sAgain, sFirst);
  EXPECT_NE(sFirst.find("Anim\n{\nstate = 1,\n"), str::npos) << sFirst;
  EXPECT_NE(sFirst.find("animation = \"67108872\",\n"), str::npos) << sFirst;
}

TEST_F(BindActionsTest, WithTheGameClosedTheConstructorsOnlyWarn) {
  CloseWorldNow();
  RunLevel("Move{} Anim{}");
  EXPECT_TRUE(GetPendingObjects().empty());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  EXPECT_NE(ReadLog().find("no game running"), str::npos);
}

// A conversation and a dance from a level: each needs what it is about (a meeting point, a source); one that lacks
// it is refused before anything is made and stops the game window's work.
TEST_F(BindActionsTest, AConversationNeedsItsMeetingPointAndADanceItsSource) {
  RunLevel(R"(
    Discuss{ destinationX = 10, destinationY = 20, discuss_timer_length = 5, laugh_percentage = 0.3 }
    Discuss{ destinationX = 10 }
    Dance{ danceTime = 4 }
    Dance{ interaction = "LD_nowhere", danceTime = 4 }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 3);
  EXPECT_EQ(ErrorCount(ERROR_MISSING_PARAMETER), 2);
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 1);
  std::vector<MGAction*> v = Pending();
  ASSERT_EQ(v.size(), 1u);
  const auto* pDiscuss = dynamic_cast<const MGDiscuss*>(v[0]);
  ASSERT_NE(pDiscuss, nullptr);
  EXPECT_EQ(pDiscuss->GetDestination(), TVec2(10.f, 20.f));
  EXPECT_FLOAT_EQ(pDiscuss->GetLaughPercentage(), 0.3f);
  EXPECT_TRUE(pDiscuss->IsKeptWhenDone());
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_DANCE), 0u);
}
