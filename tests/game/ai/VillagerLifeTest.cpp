// What a villager's brain does of its own accord around its job: fear of a spirit, the social moment the player
// starts, music against a spirit, the idle wait and the conversations between idle villagers, the wait at a job
// short of hands, and what of it is saved.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGSource.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/ai/BrainFixture.h"

namespace {

// A brain that does nothing: what a spirit's brain is to the villagers around it (its owner's position).
class StillBrain : public MGBrain {
 public:
  using MGBrain::MGBrain;
  ErrorCodeID UpdateIntentions(float) override { return 0; }
};

// The steps the brain asks of the tutorial, in order.
class StepLog : public MGITutorial {
 public:
  ErrorCodeID Update(float) override { return 0; }
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str&) override {
    m_vSteps.push_back(sName);
    return 0;
  }
  bool TutorialCallbackIsDone(const str&) override { return false; }
  int Count(const str& sName) const { return static_cast<int>(std::count(m_vSteps.begin(), m_vSteps.end(), sName)); }
  std::vector<str> m_vSteps;
};

// A job that takes two villagers at once, named as the test likes.
class TwoHandedJob : public MGQuestElement {
 public:
  TwoHandedJob(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
    m_iNumberCharacterNeeded = 2;
    m_iMaxUsers = 2;
  }
};

// A job whose work condition is the test's script function.
class ConditionalJob : public MGQuestElement {
 public:
  ConditionalJob(const str& sName, ObjectID id, int iNeeded, const str& sCondition) {
    m_sName = sName;
    m_ObjectID = id;
    m_iNumberCharacterNeeded = iNeeded;
    m_iMaxUsers = 2;
    m_sWorkBeginCondition = sCondition;
  }
};

// A job for one, whose work is a walk to vTo.
class WalkingJob : public MGQuestElement {
 public:
  WalkingJob(const str& sName, ObjectID id, const TVec2& vTo) {
    m_sName = sName;
    m_ObjectID = id;
    m_iNumberCharacterNeeded = 1;
    m_iMaxUsers = 1;
    m_lActions.push_back(CreateMove(false, "", vTo));
  }
};

// The brain the script function TakeOffJob takes off its job.
MGCharacterBrain* g_pBrainToTakeOff = nullptr;

int TakeOffJob(lua_State*) {
  if (g_pBrainToTakeOff) g_pBrainToTakeOff->UnloadQuestElement(true);
  return 0;
}

bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

// The garden of the brain tests (a meadow, map x -400..0, y -300..0, beside a walled garden x 0..400), villagers
// that stand still unless they walk, and the village's tuning.
class VillagerLifeTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
    Script()->DoLuaString(
        "wait_low_limit = 3 wait_high_limit = 3 discuss_distance = 40 discuss_length = 5 laugh_percentage = 0.1 "
        "G_socialize_time = 4 musician_xp_on_spirit = 2.5 "
        "for _, n in ipairs({ 'PlayMusicSound', 'F_play_music_begin', 'F_play_music_stop', 'PlayInspectFX', "
        "                     'KillInspectFX' }) do "
        "  _G[n] = function(...) return note(n, ...) end "
        "end");
    m_pSteps = new StepLog();
    Game().m_pTutorial.reset(m_pSteps);
  }
  void TearDown() override {
    MGCharacter::sm_vLeftFleePositions.clear();
    MGCharacter::sm_vRightFleePositions.clear();
    BrainTest::TearDown();
  }

  struct Villager {
    TestVillager* pBody;
    MGCharacterBrain* pBrain;
  };
  Villager AddVillager(const str& sName, const TVec2& vAt) {
    auto* pBody = AddWalker<TestVillager>(Class::MG_CHARACTER, sName, vAt);
    auto* pBrain =
        pBody->GiveBrain<MGCharacterBrain>("Brain of " + sName, HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER_BRAIN));
    pBody->SetCharacterBrain(pBrain);
    EXPECT_EQ(pBody->m_iBrainCreateResult, 0) << ReadLog();
    // A table without wait keys leaves the wait running and already over (a level's villagers pair up at once);
    // here each villager starts its own wait on its first frame.
    pBrain->ResetWaitTimer();
    return {pBody, pBrain};
  }

  TestCreature* AddSpirit(const TVec2& vAt) {
    const str sName = lw::Format("spirit %d", m_iSpirits++);
    auto* pSpirit = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, sName, vAt);
    pSpirit->GiveBrain<StillBrain>("Brain of " + sName, HX2DObjectManager::GetAvailableID(Class::MG_SPIRIT_BRAIN));
    return pSpirit;
  }

  static const MGAnim* FirstAnim(const MGBrain* pBrain) {
    return pBrain->GetIntentions().empty() ? nullptr : dynamic_cast<const MGAnim*>(pBrain->GetIntentions().front());
  }

  StepLog* m_pSteps = nullptr;  // the game's
  int m_iSpirits = 0;
};

// The frightened villager looks at the spirit: sideways when it stands more than 30 to one side, up or down when
// more than 30 above or below, and, closer than that, along the larger offset.
TEST_F(VillagerLifeTest, AFrightenedVillagerFacesTheNearestSpirit) {
  const TVec2 vSpirit(-200.f, -150.f);
  AddSpirit(vSpirit);
  // A second spirit further off is not the one it looks at.
  AddSpirit(TVec2(350.f, -50.f));
  struct Case {
    TVec2 d;  // the villager's offset from the spirit
    Animation::AnimationID eFacing;
  } cases[] = {
      {{-100.f, 0.f}, Animation::RIGHT},
      {{100.f, 0.f}, Animation::LEFT},
      {{0.f, -100.f}, Animation::FACE},
      {{0.f, 100.f}, Animation::BACK},
      {{-100.f, -100.f}, Animation::RIGHT | Animation::FACE},
      {{100.f, 60.f}, Animation::LEFT | Animation::BACK},
      {{10.f, -20.f}, Animation::FACE},
      {{-10.f, 20.f}, Animation::BACK},
      {{-20.f, 10.f}, Animation::RIGHT},
      {{20.f, -10.f}, Animation::LEFT},
  };
  int i = 0;
  for (const Case& c : cases) {
    Villager v = AddVillager(lw::Format("Scared%d", i++), vSpirit + c.d);
    ASSERT_EQ(v.pBrain->SetScared(), 0) << ReadLog();
    const MGAnim* pAnim = FirstAnim(v.pBrain);
    ASSERT_NE(pAnim, nullptr);
    EXPECT_EQ(pAnim->GetAnimation(), Animation::SCARED | c.eFacing) << c.d.x << ", " << c.d.y;
    EXPECT_EQ(pAnim->GetLabelKey(), "scared");
    EXPECT_EQ(pAnim->GetState(), ActionState::IN_PROGRESS);
  }
}

// The flight goes to a free flee position of the villager's side of the map (left of x = -135), never one a villager
// stands on; with none free, or with no spirit about, the villager is only frightened where it stands.
TEST_F(VillagerLifeTest, AFrightenedVillagerRunsToAFreeFleePositionOnItsSide) {
  MGCharacter::sm_vLeftFleePositions = {TVec2(-350.f, -280.f), TVec2(-380.f, -20.f)};
  MGCharacter::sm_vRightFleePositions = {TVec2(-100.f, -20.f)};
  AddSpirit(TVec2(-200.f, -200.f));
  // Someone already stands on the second left position.
  AddVillager("Idler", TVec2(-380.f, -20.f));
  struct Case {
    float x;
    bool bFlees;
    TVec2 vTo;
  } cases[] = {{-136.f, true, TVec2(-350.f, -280.f)}, {-135.f, true, TVec2(-100.f, -20.f)}};
  int i = 0;
  for (const Case& c : cases) {
    Villager v = AddVillager(lw::Format("Runner%d", i++), TVec2(c.x, -150.f));
    ASSERT_EQ(v.pBrain->SetScared(), 0) << ReadLog();
    ASSERT_EQ(v.pBrain->GetIntentions().size(), 2u);
    const auto* pFlee = dynamic_cast<const MGFlee*>(v.pBrain->GetIntentions().back());
    ASSERT_NE(pFlee, nullptr);
    EXPECT_EQ(pFlee->GetDestination().x, c.vTo.x) << c.x;
    EXPECT_EQ(pFlee->GetDestination().y, c.vTo.y) << c.x;
    EXPECT_EQ(pFlee->GetState(), ActionState::HIDDEN);
  }
  // Nowhere free on the right.
  AddVillager("Blocker", TVec2(-100.f, -20.f));
  Villager stuck = AddVillager("Stuck", TVec2(-50.f, -150.f));
  ASSERT_EQ(stuck.pBrain->SetScared(), 0);
  EXPECT_EQ(stuck.pBrain->GetIntentions().size(), 1u);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(VillagerLifeTest, WithNoSpiritAboutTheFrightFacesThePlayer) {
  Villager v = AddVillager("Alone", TVec2(-200.f, -150.f));
  ASSERT_EQ(v.pBrain->SetScared(), 0) << ReadLog();
  ASSERT_NE(FirstAnim(v.pBrain), nullptr);
  EXPECT_EQ(FirstAnim(v.pBrain)->GetAnimation(), Animation::SCARED | Animation::FACE);
  EXPECT_EQ(v.pBrain->GetIntentions().size(), 1u);
}

// The social moment's animation follows the villager's pet kind, not the competences' numbering.
TEST_F(VillagerLifeTest, TheSocialMomentPlaysTheAnimationOfThePetKind) {
  Villager partner = AddVillager("Willowen", TVec2(-300.f, -100.f));
  struct Case {
    int eKind;
    Animation::AnimationID eAnim;
    const char* sLabel;
  } cases[] = {
      {1, Animation::NATURE_SOCIAL, "nature_social"},
      {2, Animation::MUSIC_SOCIAL, "music_social"},
      {3, Animation::KNOWLEDGE_SOCIAL, "knowledge_social"},
      {4, Animation::EXPLORATION_SOCIAL, "exploration_social"},
      {5, Animation::MASTER_SOCIAL, "master_social"},
  };
  Villager v = AddVillager("Fernia", TVec2(-300.f, -250.f));
  for (const Case& c : cases) {
    ASSERT_EQ(v.pBrain->Socialize(c.eKind, "Willowen", partner.pBody->GetPosition()), 0) << ReadLog();
    ASSERT_EQ(v.pBrain->GetIntentions().size(), 2u);
    const auto* pMove = dynamic_cast<const MGMove*>(v.pBrain->GetIntentions().front());
    const auto* pAnim = dynamic_cast<const MGSocialAnim*>(v.pBrain->GetIntentions().back());
    ASSERT_NE(pMove, nullptr);
    ASSERT_NE(pAnim, nullptr);
    EXPECT_EQ(pAnim->GetAnimation() & ~Animation::FACING_MASK, c.eAnim) << c.eKind;
    EXPECT_EQ(pAnim->GetLabelKey(), c.sLabel);
    EXPECT_EQ(pAnim->GetPartnerName(), "Willowen");
    ASSERT_NE(pAnim->GetTimer(), nullptr);
    EXPECT_EQ(pAnim->GetTimer()->GetLength(), 4.f);
    // It faces the partner from the meeting point, 40 from the partner.
    const TVec2 M = pMove->GetDestination();
    const TVec2 T = partner.pBody->GetPosition();
    EXPECT_NEAR(std::hypot(M.x - T.x, M.y - T.y), 40.f, 0.01f);
    const Animation::AnimationID eFacing =
        (M.x < T.x ? Animation::RIGHT : Animation::LEFT) | (M.y < T.y ? Animation::FACE : Animation::BACK);
    EXPECT_EQ(pAnim->GetAnimation() & Animation::FACING_MASK, eFacing);
  }
  // No pet, or the spirit's: nothing is started, the queue stays as it was.
  for (int eKind : {0, 6}) {
    EXPECT_EQ(v.pBrain->Socialize(eKind, "Willowen", partner.pBody->GetPosition()), 1);
    EXPECT_EQ(v.pBrain->GetIntentions().size(), 2u);
  }
  EXPECT_EQ(ErrorCount(ERROR_WRONG_VALUE), 2);
}

// A partner standing on its zone's own waypoint leaves no direction to meet it from: the meeting point is the
// partner's place, never a point made of NaN.
TEST_F(VillagerLifeTest, ASocialMomentOnAZonesWaypointMeetsOnTheSpot) {
  HX2DZone* pZone = nullptr;
  ASSERT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(TVec2(-200.f, -150.f), &pZone));
  const TVec2 vWaypoint = MGGraph::ConvertToMapPosition(pZone->m_Waypoint);
  Villager v = AddVillager("Fernia", TVec2(-300.f, -250.f));
  // Both draws choose the direction (1, 1); with the partner on the waypoint, C - T is (0, 0) whatever A is.
  Script()->DoLuaString("discuss_distance = 0");
  Villager w = AddVillager("Willowen", vWaypoint);
  ASSERT_EQ(w.pBrain->Socialize(1, "Fernia", vWaypoint), 0) << ReadLog();
  const auto* pMove = dynamic_cast<const MGMove*>(w.pBrain->GetIntentions().front());
  ASSERT_NE(pMove, nullptr);
  EXPECT_TRUE(IsFinite(pMove->GetDestination()));
  (void)v;
}

// Music against a spirit: one looping animation toward the spirit that trains music, with the music's callbacks;
// the villager counts as busy against the spirit until its queue is reset.
TEST_F(VillagerLifeTest, AMusicianPlaysAtTheSpiritUntilReset) {
  Villager v = AddVillager("Pebble", TVec2(-200.f, -150.f));
  ClearJournal();
  ASSERT_EQ(v.pBrain->AttackSpirit(TVec2(-100.f, -250.f)), 0) << ReadLog();
  ASSERT_EQ(v.pBrain->GetIntentions().size(), 1u);
  const MGAnim* pAnim = FirstAnim(v.pBrain);
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(pAnim->GetAnimation(), Animation::MUSIC | Animation::RIGHT | Animation::BACK);
  EXPECT_EQ(pAnim->GetLabelKey(), "attack_spirit");
  EXPECT_EQ(pAnim->GetXpImproved(), 4);
  EXPECT_FALSE(pAnim->UsesTimer());
  EXPECT_TRUE(v.pBrain->IsAttackingSpirit());
  EXPECT_NE(Journal().find("PlayMusicSound,Pebble;"), str::npos) << Journal();
  EXPECT_EQ(m_pSteps->Count("TUTO_spirit_drop"), 1);
  ASSERT_TRUE(RunFrames(20, 100.f));
  EXPECT_EQ(v.pBrain->GetCurrentIntention(), pAnim);
  ClearJournal();
  ASSERT_EQ(v.pBrain->ResetIntentions(false), 0);
  EXPECT_EQ(Journal(), "F_play_music_stop,Pebble;");
}

// Two idle villagers: the first whose wait ends pairs with the other, whose wait still runs; the other, having a
// partner, neither counts down nor looks for anyone. The meeting point is discuss_distance from the partner, toward
// the one that found it.
TEST_F(VillagerLifeTest, TheFirstWhoseWaitEndsPairsWithAWaitingVillager) {
  Villager a = AddVillager("Fernia", TVec2(-300.f, -150.f));
  Villager b = AddVillager("Willowen", TVec2(-100.f, -150.f));
  // Both start a wait of 3 s on the first frame; Fernia, updated first, finds hers over first.
  ASSERT_TRUE(RunFrames(1, 125.f));
  EXPECT_FALSE(a.pBrain->GetWaitTimer()->IsPaused());
  ASSERT_TRUE(RunFrames(23, 125.f));
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), nullptr);
  ASSERT_TRUE(RunFrames(1, 125.f)) << ReadLog();
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), b.pBrain);
  EXPECT_EQ(b.pBrain->GetPartnerBrain(), a.pBrain);
  const float fPartnerWait = b.pBrain->GetWaitTimer()->GetTimeLeft();
  EXPECT_GT(fPartnerWait, 0.f);
  ASSERT_EQ(a.pBrain->GetIntentions().size(), 2u);
  const auto* pWalk = dynamic_cast<const MGMove*>(a.pBrain->GetIntentions().front());
  const auto* pTalk = dynamic_cast<const MGDiscuss*>(a.pBrain->GetIntentions().back());
  ASSERT_NE(pWalk, nullptr);
  ASSERT_NE(pTalk, nullptr);
  EXPECT_EQ(pWalk->GetLabelKey(), "going_to_discuss");
  EXPECT_EQ(pTalk->GetDestination().x, -140.f);
  EXPECT_EQ(pTalk->GetDestination().y, -150.f);
  EXPECT_TRUE(b.pBrain->GetIntentions().empty());
  ASSERT_TRUE(RunFrames(1, 125.f));
  EXPECT_EQ(b.pBrain->GetWaitTimer()->GetTimeLeft(), fPartnerWait);
}

// The nearest meeting point wins, and two villagers on one spot meet on that spot.
TEST_F(VillagerLifeTest, APartnerIsChosenByItsMeetingPointAndOneSpotIsNoDirection) {
  Villager a = AddVillager("Fernia", TVec2(-200.f, -150.f));
  Villager far = AddVillager("Pip", TVec2(-380.f, -150.f));
  Villager same = AddVillager("Willowen", TVec2(-200.f, -150.f));
  // Nobody waits yet.
  ASSERT_EQ(a.pBrain->FindDiscussionPartner(), 0);
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), nullptr);
  far.pBrain->StartWaitTimer();
  same.pBrain->StartWaitTimer();
  ASSERT_EQ(a.pBrain->FindDiscussionPartner(), 0) << ReadLog();
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), same.pBrain);
  ASSERT_FALSE(a.pBrain->GetIntentions().empty());
  const auto* pTalk = dynamic_cast<const MGDiscuss*>(a.pBrain->GetIntentions().back());
  ASSERT_NE(pTalk, nullptr);
  EXPECT_TRUE(IsFinite(pTalk->GetDestination()));
  EXPECT_EQ(pTalk->GetDestination().x, -200.f);
  EXPECT_EQ(pTalk->GetDestination().y, -150.f);
  // On the spot already: no walk, the conversation runs at once.
  EXPECT_EQ(a.pBrain->GetIntentions().size(), 1u);
}

// Frames of 125 ms until the villager's running intention is a conversation; false when none starts in 10 s.
#define RUN_UNTIL_TALKING(pBrain)                                                          \
  [&] {                                                                                    \
    for (int i = 0; i < 80; ++i) {                                                         \
      if (!RunFrames(1, 125.f)) return false;                                              \
      const MGAction* pNow = (pBrain)->GetCurrentIntention();                              \
      if (pNow && pNow->GetType() == ActionType::DISCUSS) return true;                     \
    }                                                                                      \
    return false;                                                                          \
  }()

// A conversation on the frame clock: the one that found its partner walks over and starts the partner's side at
// the partner's place; both gain moral while it lasts, both end once its time is up, each forgetting the other.
TEST_F(VillagerLifeTest, AConversationRunsItsTimeOnBothSidesAndReleasesThePartners) {
  MGTuning::Get()->m_fDiscussMoralIncrease = 2.f;
  Villager a = AddVillager("Fernia", TVec2(-300.f, -150.f));
  Villager b = AddVillager("Willowen", TVec2(-100.f, -150.f));
  a.pBody->SetMoral(50.f);
  b.pBody->SetMoral(50.f);
  ASSERT_TRUE(RUN_UNTIL_TALKING(b.pBrain)) << ReadLog();
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), b.pBrain);
  EXPECT_EQ(b.pBody->GetPosition().x, -100.f);
  EXPECT_EQ(a.pBody->GetPosition().x, -140.f);
  EXPECT_TRUE(b.pBrain->GetWaitTimer()->IsPaused());
  // 5 s of talk.
  ASSERT_TRUE(RunFrames(36, 125.f)) << ReadLog();
  EXPECT_NE(a.pBrain->GetCurrentIntention(), nullptr);
  EXPECT_NE(b.pBrain->GetCurrentIntention(), nullptr);
  ASSERT_TRUE(RunFrames(6, 125.f)) << ReadLog();
  EXPECT_EQ(a.pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(b.pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), nullptr);
  EXPECT_EQ(b.pBrain->GetPartnerBrain(), nullptr);
  EXPECT_NEAR(a.pBody->GetMoral(), 60.f, 0.3f);
  EXPECT_NEAR(b.pBody->GetMoral(), 60.f, 0.3f);
  EXPECT_EQ(ReadLog(), "");
}

// Either side's reset ends the conversation for both.
TEST_F(VillagerLifeTest, PickingUpOneTalkerSendsTheOtherBackToWaiting) {
  Villager a = AddVillager("Fernia", TVec2(-300.f, -150.f));
  Villager b = AddVillager("Willowen", TVec2(-100.f, -150.f));
  ASSERT_TRUE(RUN_UNTIL_TALKING(b.pBrain)) << ReadLog();
  ASSERT_EQ(a.pBrain->ResetIntentions(true), 0);
  EXPECT_EQ(a.pBrain->GetPartnerBrain(), nullptr);
  EXPECT_EQ(b.pBrain->GetPartnerBrain(), nullptr);
  EXPECT_TRUE(b.pBrain->GetIntentions().empty());
  ASSERT_TRUE(RunFrames(2, 125.f));
  EXPECT_FALSE(b.pBrain->GetWaitTimer()->IsPaused());
}

// A conversation ends on one side only: the other side may still name a villager that has let it go. Whichever
// villager goes first, nobody keeps naming it.
TEST_F(VillagerLifeTest, AVillagerThatGoesIsForgottenByWhoeverStillNamesIt) {
  for (bool bMutual : {false, true}) {
    Villager a = AddVillager("Fernia", TVec2(-300.f, -150.f));
    Villager b = AddVillager("Willowen", TVec2(-100.f, -150.f));
    b.pBrain->SetPartnerBrain(a.pBrain);
    if (bMutual) a.pBrain->SetPartnerBrain(b.pBrain);
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(a.pBody->GetID()), 0) << bMutual;
    EXPECT_EQ(b.pBrain->GetPartnerBrain(), nullptr) << bMutual;
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(b.pBody->GetID()), 0) << bMutual;
  }
  EXPECT_EQ(ReadLog(), "");
}

// A conversation a level writes for a villager with nobody to talk to lasts its time and ends.
TEST_F(VillagerLifeTest, AConversationWithNobodyEndsWithItsTime) {
  auto table = Table("{ state = 1, destinationX = -300, destinationY = -150, discuss_timer_length = 2, "
                     "discuss_timer_time_left = 2 }");
  MGDiscussDesc desc;
  ASSERT_EQ(MGDiscuss::LoadFromLua(table.get(), &desc), 0);
  auto* pDiscuss = new MGDiscuss();
  ASSERT_EQ(pDiscuss->Create(&desc), 0) << ReadLog();
  auto* pBody = AddWalker<TestVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -150.f));
  auto* pBrain = pBody->GiveBrain<MGCharacterBrain>("Brain of Fernia", 0x0E00, {pDiscuss});
  pBody->SetCharacterBrain(pBrain);
  ASSERT_TRUE(RunFrames(15, 125.f)) << ReadLog();
  EXPECT_EQ(pBrain->GetCurrentIntention(), pDiscuss);
  ASSERT_TRUE(RunFrames(2, 125.f)) << ReadLog();
  EXPECT_EQ(pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(ReadLog(), "");
}

// Conversations are made in the blocks ended ones left: one made where another ended starts as a new one would,
// whatever the ended one had come to (its time run out, its villager, its state).
TEST_F(VillagerLifeTest, AConversationMadeWhereAnotherEndedStartsAfresh) {
  auto table = Table("{ state = 1, destinationX = -300, destinationY = -150, discuss_timer_length = 2, "
                     "discuss_timer_time_left = 2, laugh_percentage = 0.9 }");
  MGDiscussDesc desc;
  ASSERT_EQ(MGDiscuss::LoadFromLua(table.get(), &desc), 0);
  auto* pEnded = new MGDiscuss();
  ASSERT_EQ(pEnded->Create(&desc), 0) << ReadLog();
  auto* pBody = AddWalker<TestVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -150.f));
  auto* pBrain = pBody->GiveBrain<MGCharacterBrain>("Brain of Fernia", 0x0E00, {pEnded});
  pBody->SetCharacterBrain(pBrain);
  ASSERT_TRUE(RunFrames(17, 125.f)) << ReadLog();
  ASSERT_EQ(pBrain->GetCurrentIntention(), nullptr) << "the conversation did not end";
  const void* pEndedBlock = pEnded;

  MGDiscuss* pNew = CreateDiscuss("discussing", 5.f, 0.25f, TVec2(40.f, 60.f));
  ASSERT_NE(pNew, nullptr);
  if (MGAction::kKeepsDeletedBlocks) {
    EXPECT_EQ(static_cast<const void*>(pNew), pEndedBlock) << "the ended conversation's block was not reused";
  }
  EXPECT_EQ(pNew->GetState(), ActionState::NONE);
  EXPECT_EQ(pNew->GetOwner(), nullptr);
  EXPECT_EQ(pNew->GetDestination(), TVec2(40.f, 60.f));
  EXPECT_EQ(pNew->GetLaughPercentage(), 0.25f);
  EXPECT_FALSE(pNew->IsTalkingFlag());
  EXPECT_FALSE(pNew->IsLaughingFlag());
  EXPECT_EQ(pNew->GetTimer()->GetLength(), 5.f);
  EXPECT_EQ(pNew->GetTimer()->GetTimeLeft(), 5.f);
  EXPECT_TRUE(pNew->GetTimer()->IsPaused());
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(pNew->GetID()), pNew);
  EXPECT_EQ(HX2DObjectManager::UnRegisterObject(pNew->GetID()), 0);
  EXPECT_EQ(ReadLog(), "");
}

// A conversation needs both coordinates of its meeting point.
TEST_F(VillagerLifeTest, AConversationWithoutItsMeetingPointIsRefused) {
  for (const char* sTable : {"{ destinationX = 4 }", "{ destinationY = 4 }"}) {
    auto table = Table(sTable);
    MGDiscussDesc desc;
    EXPECT_EQ(MGDiscuss::LoadFromLua(table.get(), &desc), 1) << sTable;
  }
  EXPECT_EQ(ErrorCount(ERROR_MISSING_PARAMETER), 2);
  // A conversation is never written into a save.
  MGDiscuss* pDiscuss = CreateDiscuss("discussing", 5.f, 0.1f, TVec2(-10.f, -10.f));
  ASSERT_NE(pDiscuss, nullptr);
  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*pDiscuss, &result), "");
  EXPECT_EQ(result, 0);
  HX2DObjectManager::UnRegisterObject(pDiscuss->GetID());
}

// Short of hands at its job, a villager says so at once, then every 10 seconds, each time with the tutorial's
// reminder; it waits looking over the job meanwhile, never churning through animations.
TEST_F(VillagerLifeTest, AVillagerShortOfHandsRemindsEveryTenSeconds) {
  auto* pJob = new TwoHandedJob("QE_bridge", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
  Villager v = AddVillager("Burdock", TVec2(-200.f, -150.f));
  ASSERT_EQ(v.pBrain->LoadQuestElementOnDrop(pJob, false), 0) << ReadLog();
  EXPECT_TRUE(v.pBrain->IsStandby());
  EXPECT_FALSE(v.pBrain->CanThink());
  EXPECT_EQ(m_pSteps->Count("TUTO_drop_villager"), 1);
  ASSERT_TRUE(RunFrames(1, 125.f)) << ReadLog();
  EXPECT_EQ(m_pSteps->Count("TUTO_visual_pop_check"), 1);
  const MGAction* pWait = v.pBrain->GetCurrentIntention();
  ASSERT_NE(pWait, nullptr);
  const ObjectID waitID = pWait->GetID();
  ASSERT_TRUE(RunFrames(79, 125.f)) << ReadLog();
  EXPECT_EQ(m_pSteps->Count("TUTO_visual_pop_check"), 1);
  ASSERT_TRUE(RunFrames(1, 125.f));
  EXPECT_EQ(m_pSteps->Count("TUTO_visual_pop_check"), 2);
  ASSERT_TRUE(RunFrames(80, 125.f));
  EXPECT_EQ(m_pSteps->Count("TUTO_visual_pop_check"), 3);
  EXPECT_TRUE(v.pBrain->IsStandby());
  // The looping wait is the one it began with.
  ASSERT_NE(v.pBrain->GetCurrentIntention(), nullptr);
  EXPECT_EQ(v.pBrain->GetCurrentIntention()->GetID(), waitID);
  const auto* pAnim = dynamic_cast<const MGAnim*>(v.pBrain->GetCurrentIntention());
  ASSERT_NE(pAnim, nullptr);
  EXPECT_EQ(pAnim->GetAnimation() & ~Animation::FACING_MASK, Animation::INSPECT);
  EXPECT_EQ(ReadLog(), "");
  // Picked up, it leaves the job; the next wait starts with its reminder at once.
  ASSERT_EQ(v.pBrain->ResetIntentions(true), 0);
  EXPECT_FALSE(v.pBrain->IsStandby());
  EXPECT_EQ(v.pBrain->GetCurrentQuestElement(), nullptr);
  ASSERT_EQ(v.pBrain->LoadQuestElementOnDrop(pJob, false), 0);
  ASSERT_TRUE(RunFrames(1, 125.f));
  EXPECT_EQ(m_pSteps->Count("TUTO_visual_pop_check"), 4);
}

// The work condition is a script, and one may take the villager off the very job she is being given: she is left
// without it (never on standby for a job she does not hold, never with a job that forgot her) and lives on.
TEST_F(VillagerLifeTest, AWorkConditionThatTakesTheVillagerOffTheJobLeavesHerFree) {
  lua_register(Script()->GetState(), "TakeOffJob", &TakeOffJob);
  ASSERT_TRUE(Script()->DoLuaString("function F_take_off() TakeOffJob() return true end"));
  for (int iNeeded : {1, 2}) {
    SCOPED_TRACE(iNeeded);
    auto* pJob = new ConditionalJob(lw::Format("QE_fickle_%d", iNeeded),
                                    HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT), iNeeded, "F_take_off");
    ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
    Villager v = AddVillager(lw::Format("Burdock%d", iNeeded), TVec2(-200.f, -150.f));
    g_pBrainToTakeOff = v.pBrain;
    for (bool bDropped : {true, false}) {
      SCOPED_TRACE(bDropped);
      ASSERT_EQ(bDropped ? v.pBrain->LoadQuestElementOnDrop(pJob, false)
                         : v.pBrain->LoadQuestElement(pJob, false, false),
                0)
          << ReadLog();
      EXPECT_EQ(v.pBrain->GetCurrentQuestElement(), nullptr);
      EXPECT_FALSE(v.pBrain->IsStandby());
      EXPECT_TRUE(v.pBrain->CanThink());
      EXPECT_EQ(pJob->GetNumberOfUsers(), 0);
      ASSERT_TRUE(RunFrames(8, 125.f)) << ReadLog();
    }
    g_pBrainToTakeOff = nullptr;
  }
}

// A job taken while the village loads (the time away hands it) starts with a walk that plans at its first step. No
// way from where the villager stands then stops nobody's game: off the walkable ground she is put on its nearest
// point and walks on; with no way even from there she gives up the walk and the job, and stands idle. A warning
// says which.
TEST_F(VillagerLifeTest, AWalkThatFindsNoWayAtItsFirstStepNeverStopsTheGame) {
  struct Case {
    const char* sWhat;
    TVec2 vFrom;
    TVec2 vTo;
    bool bWalks;
    const char* sWarning;
  };
  const Case cases[] = {
      {"from the pond to the meadow", TVec2(-200.f, 100.f), TVec2(-100.f, -250.f), true, "stood off the walkable ground"},
      {"from the meadow to the pond", TVec2(-300.f, -250.f), TVec2(-200.f, 100.f), false, "finds no way"},
  };
  int iCase = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhat);
    Game().m_eGameState = GameState::LOADING;
    auto* pJob = new WalkingJob(lw::Format("QE_far_%d", iCase),
                                HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT), c.vTo);
    ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
    Villager v = AddVillager(lw::Format("Lark%d", iCase++), c.vFrom);
    ASSERT_EQ(v.pBrain->LoadQuestElement(pJob, false, true), 0) << ReadLog();
    auto* pWalk = dynamic_cast<MGMove*>(v.pBrain->GetCurrentIntention());
    ASSERT_NE(pWalk, nullptr);

    Game().m_eGameState = GameState::PLAYING;
    ASSERT_TRUE(RunFrames(1, 16.f)) << ReadLog();
    EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
    EXPECT_NE(ReadLog().find(c.sWarning), str::npos) << ReadLog();
    if (c.bWalks) {
      EXPECT_EQ(ReadLog().find("finds no way"), str::npos) << ReadLog();
      EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(v.pBody->GetPosition()));
      EXPECT_EQ(v.pBrain->GetCurrentIntention(), pWalk);
      EXPECT_EQ(v.pBrain->GetCurrentQuestElement(), pJob);
      for (int i = 0; i < 300 && !pWalk->IsFinished(); ++i) ASSERT_TRUE(RunFrames(1, 16.f)) << ReadLog();
      EXPECT_EQ(v.pBody->GetPosition().x, c.vTo.x);
      EXPECT_EQ(v.pBody->GetPosition().y, c.vTo.y);
    } else {
      EXPECT_TRUE(v.pBrain->GetIntentions().empty());
      EXPECT_EQ(v.pBrain->GetCurrentQuestElement(), nullptr);
      EXPECT_EQ(pJob->GetNumberOfUsers(), 0);
      EXPECT_EQ(v.pBody->GetPosition().x, c.vFrom.x);
      EXPECT_EQ(v.pBody->GetPosition().y, c.vFrom.y);
    }
  }
}

// A second helper lets the job begin: both leave standby with the victory pose, the one already waiting on its
// next frame.
TEST_F(VillagerLifeTest, ASecondHelperLetsBothBegin) {
  auto* pJob = new TwoHandedJob("QE_bridge", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
  Villager first = AddVillager("Burdock", TVec2(-200.f, -150.f));
  Villager second = AddVillager("Pebble", TVec2(-220.f, -150.f));
  ASSERT_EQ(first.pBrain->LoadQuestElementOnDrop(pJob, false), 0) << ReadLog();
  ASSERT_TRUE(RunFrames(1, 125.f));
  EXPECT_TRUE(first.pBrain->IsStandby());
  ASSERT_EQ(second.pBrain->LoadQuestElementOnDrop(pJob, false), 0) << ReadLog();
  EXPECT_FALSE(second.pBrain->IsStandby());
  ASSERT_TRUE(RunFrames(1, 125.f)) << ReadLog();
  EXPECT_FALSE(first.pBrain->IsStandby());
  for (const Villager& v : {first, second}) {
    const auto* pAnim = dynamic_cast<const MGAnim*>(v.pBrain->GetCurrentIntention());
    ASSERT_NE(pAnim, nullptr) << v.pBody->GetName();
    EXPECT_EQ(pAnim->GetAnimation(), Animation::WAIT_SUCCESS);
    EXPECT_EQ(v.pBrain->GetCurrentQuestElement(), pJob);
  }
  EXPECT_EQ(pJob->GetNumberOfUsers(), 2);
  EXPECT_EQ(ReadLog(), "");
}

// The job and the job to come back to are saved by name, as Lua strings whatever the name holds.
TEST_F(VillagerLifeTest, TheJobIsSavedByItsNameAsALuaString) {
  auto* pJob = new TwoHandedJob("QE_\"odd\"\nname", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
  Villager v = AddVillager("Burdock", TVec2(-200.f, -150.f));
  ASSERT_EQ(v.pBrain->LoadQuestElement(pJob, false, true), 0) << ReadLog();
  ErrorCodeID result = 1;
  const str sText = SaveToText(*v.pBrain, &result);
  EXPECT_EQ(result, 0);
  EXPECT_NE(sText.find("quest = \"QE_\\\"odd\\\"\\nname\",\n"), str::npos) << sText;
  EXPECT_NE(sText.find("standby = true,\n"), str::npos) << sText;
}

namespace {

// A source to dance on: 200 by 100, never empty, keeping the work asked of it.
class DanceFloor : public MGSource {
 public:
  DanceFloor(const str& sName, ObjectID id, const TVec2& vAt) {
    m_sName = sName;
    m_ObjectID = id;
    SetPosition(vAt, false);
  }
  bool IsEmpty() override { return false; }
  float GetStockPercent() override { return 100.f; }
  float DiminishStock(const float& fDt, const float& fRate) override {
    m_fWorked += fDt * 0.001f * fRate;
    return 0.f;
  }
  void SetCurrentStock(const float&) override {}
  int GetWidth() override { return 200; }
  int GetHeight() override { return 100; }
  float m_fWorked = 0.f;
};

} // namespace

namespace {

// A job at a source of the test's, whose work condition is the test's script function.
class ConditionalJobAt : public ConditionalJob {
 public:
  ConditionalJobAt(const str& sName, ObjectID id, const str& sCondition, MGSource* pSource)
      : ConditionalJob(sName, id, 1, sCondition) {
    m_pSource = pSource;
  }
};

} // namespace

// A worker whose job may no longer go on waits near its source until it may. A source without drop places (a
// stage, a rock) may stand on ground nobody walks: the worker waits on the walkable ground nearest to it, where a
// walk was asked of the paths that none of them reaches.
TEST_F(VillagerLifeTest, AWorkerWaitsOnTheWalkableGroundNearestASourceWithoutDropPlaces) {
  ASSERT_TRUE(Script()->DoLuaString("gOpen = true function F_stage_open() return gOpen end"));
  // South of the garden's paths, which end at y 0.
  auto* pStage = new DanceFloor("LD_stage", HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), TVec2(200.f, 100.f));
  ASSERT_EQ(RegisterWithoutUpdate(pStage), 0);
  auto* pJob = new ConditionalJobAt("QE_play", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT),
                                    "F_stage_open", pStage);
  ASSERT_EQ(RegisterWithoutUpdate(pJob), 0);
  Villager v = AddVillager("Lark", TVec2(-200.f, -150.f));
  ASSERT_EQ(v.pBrain->LoadQuestElementOnDrop(pJob, false), 0) << ReadLog();
  EXPECT_FALSE(v.pBrain->IsStandby());
  ASSERT_TRUE(Script()->DoLuaString("gOpen = false"));
  ASSERT_TRUE(RunFrames(1, 125.f)) << ReadLog();
  EXPECT_TRUE(v.pBrain->IsStandby());
  const auto* pWalk = dynamic_cast<const MGMove*>(v.pBrain->GetCurrentIntention());
  ASSERT_NE(pWalk, nullptr) << ReadLog();
  const TVec2 vWaitAt = MGGraph::GetInstance()->GetClosestPositionInThePath(TVec2(200.f, 100.f));
  EXPECT_EQ(pWalk->GetDestination(), vWaitAt);
  EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(pWalk->GetDestination()));
  EXPECT_EQ(ReadLog(), "");
  ASSERT_TRUE(RunFrames(80, 125.f)) << ReadLog();
  EXPECT_LT((v.pBody->GetPosition() - vWaitAt).Length(), 1.f);
  EXPECT_EQ(ReadLog(), "");
}

class DanceTest : public VillagerLifeTest {
 protected:
  void SetUp() override {
    VillagerLifeTest::SetUp();
    m_pFloor = new DanceFloor("LD_dance_green", HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), TVec2(-200.f, -150.f));
    ASSERT_EQ(RegisterWithoutUpdate(m_pFloor), 0);
  }

  MGDance* MakeDance(const str& sTable) {
    auto table = Table(sTable);
    MGDanceDesc desc;
    if (MGDance::LoadFromLua(table.get(), &desc) != 0) return nullptr;
    auto* pDance = new MGDance();
    if (pDance->Create(&desc) != 0) {
      delete pDance;
      return nullptr;
    }
    return pDance;
  }

  DanceFloor* m_pFloor = nullptr;
};

// Dancers copied from one element each get a spot of their own within half the floor's picture around it; the
// dance waits, whole and paused, for the villager to start dancing.
TEST_F(DanceTest, EachDancerGetsItsOwnSpotAndAWholePausedDance) {
  // No villager dances them: they are the test's.
  std::unique_ptr<MGDance> pFirstHeld(
      MakeDance("{ interaction = 'LD_dance_green', danceTime = 3, dancing = true, dance_factor = 0.5 }"));
  std::unique_ptr<MGDance> pSecondHeld(MakeDance("{ interaction = 'LD_dance_green', danceTime = 3, dance_factor = 0.5 }"));
  MGDance* pFirst = pFirstHeld.get();
  MGDance* pSecond = pSecondHeld.get();
  ASSERT_NE(pFirst, nullptr) << ReadLog();
  ASSERT_NE(pSecond, nullptr) << ReadLog();
  for (MGDance* pDance : {pFirst, pSecond}) {
    const TVec2 v = pDance->GetDestination();
    EXPECT_LE(std::fabs(v.x + 200.f), 100.f);
    EXPECT_LE(std::fabs(v.y + 150.f), 50.f);
    EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(v));
    ASSERT_NE(pDance->GetDanceTimer(), nullptr);
    EXPECT_TRUE(pDance->GetDanceTimer()->IsPaused());
    EXPECT_EQ(pDance->GetDanceTimer()->GetTimeLeft(), 3.f);
    EXPECT_EQ(pDance->GetSource(), m_pFloor);
  }
  EXPECT_FALSE(pFirst->GetDestination().x == pSecond->GetDestination().x &&
               pFirst->GetDestination().y == pSecond->GetDestination().y);
  // A dance of no length is over at its first look.
  std::unique_ptr<MGDance> pNoneHeld(MakeDance("{ interaction = 'LD_dance_green' }"));
  MGDance* pNone = pNoneHeld.get();
  ASSERT_NE(pNone, nullptr);
  EXPECT_TRUE(pNone->IsFinished());
  EXPECT_FALSE(pFirst->IsFinished());
}

// A dance needs the object it is danced on.
TEST_F(DanceTest, ADanceWithoutItsSourceIsRefused) {
  EXPECT_EQ(MakeDance("{ danceTime = 3 }"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_MISSING_PARAMETER), 1);
  EXPECT_EQ(MakeDance("{ interaction = 'LD_nowhere', danceTime = 3 }"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 1);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_DANCE), 0u);
}

// The dance's time runs from the villager's first dance step, not from the walk to its spot; it works the floor at
// the dancer's efficiency times the dance factor; a save reloads with a new spot and the whole dance again.
TEST_F(DanceTest, TheVillagerStartsTheDanceTimeAndTheSaveStartsItAgain) {
  MGDance* pDance = MakeDance("{ interaction = 'LD_dance_green', danceTime = 3, dance_factor = 0.5, state = 1 }");
  ASSERT_NE(pDance, nullptr) << ReadLog();
  auto* pBody = AddWalker<TestVillager>(Class::MG_CHARACTER, "Lark", pDance->GetDestination());
  auto* pBrain = pBody->GiveBrain<MGCharacterBrain>("Brain of Lark", 0x0E00, {pDance});
  pBody->SetCharacterBrain(pBrain);
  ASSERT_EQ(pBody->MGCharacter::Update(125.f), 0) << ReadLog();
  EXPECT_EQ(pBody->GetCurrentAnim(), Animation::DANCE);
  EXPECT_FALSE(pDance->GetDanceTimer()->IsPaused());
  ASSERT_EQ(pBody->MGCharacter::Update(125.f), 0) << ReadLog();
  EXPECT_EQ(pDance->GetDanceTimer()->GetTimeLeft(), 2.875f);
  EXPECT_GT(m_pFloor->m_fWorked, 0.f);

  ErrorCodeID result = 1;
  const str sBlock = SaveToText(*pDance, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sBlock.find("Dance\n{\n"), 0u) << sBlock;
  EXPECT_NE(sBlock.find("interaction = \"LD_dance_green\",\n"), str::npos) << sBlock;
  EXPECT_NE(sBlock.find("dance_factor = 0.500000,\ndanceTime = 3.000000,\ndanceLeftTime = 2.875000,\ndancing = true,\n"),
            str::npos)
      << sBlock;
  MGDance* pLoaded = MakeDance(BlockAsTable(sBlock));
  ASSERT_NE(pLoaded, nullptr) << sBlock << ReadLog();
  EXPECT_TRUE(pLoaded->GetDanceTimer()->IsPaused());
  EXPECT_EQ(pLoaded->GetDanceTimer()->GetTimeLeft(), 3.f);
  EXPECT_FALSE(pLoaded->GetDestination().x == pDance->GetDestination().x &&
               pLoaded->GetDestination().y == pDance->GetDestination().y);
  HX2DObjectManager::UnRegisterObject(pLoaded->GetID());
}

// The end of a cycle, as each situation decides it. A job that goes on gives way to the village's need of food
// before the villager's hunger, and only when it may be interrupted and the villager may think for itself; a
// villager away for a need finishes it before it goes back; only a meal without a job sends it wandering.
TEST(CycleEndTest, TheEndOfACycleFollowsTheSituation) {
  using E = MGCharacterBrain::CycleEnd;
  struct Case {
    const char* sWhat;
    bool bHasJob, bStandby, bMustContinue, bMastered, bInterruptible, bCanThink, bAuto, bHungry, bQuestToLoad, bAte;
    E eExpected;
  } cases[] = {
      // job standby continue mastered interrupt think auto hungry toload ate
      {"the job ends", true, false, false, false, true, true, true, true, false, false, E::COMPLETE_JOB},
      {"a mastered training", true, false, true, true, true, true, true, true, false, false, E::JOB_MASTERED},
      {"short of food", true, false, true, false, true, true, true, true, false, false, E::LEAVE_TO_GATHER},
      {"hungry", true, false, true, false, true, true, false, true, false, false, E::LEAVE_TO_EAT},
      {"hungry at a job that holds", true, false, true, false, false, true, true, true, false, false, E::NEXT_CYCLE},
      {"hungry, not thinking", true, false, true, false, true, false, true, true, false, false, E::NEXT_CYCLE},
      {"nothing else to do", true, false, true, false, true, true, false, false, false, false, E::NEXT_CYCLE},
      {"waiting for helpers", true, true, true, false, true, true, true, true, true, true, E::NOTHING},
      {"still gathering", false, false, false, false, false, true, true, true, true, false, E::GATHER_AGAIN},
      {"gathering, not thinking", false, false, false, false, false, false, true, false, true, false, E::NOTHING},
      {"still hungry", false, false, false, false, false, true, false, true, true, true, E::EAT_FIRST},
      {"fed, back to the job", false, false, false, false, false, true, false, false, true, true, E::BACK_TO_JOB},
      {"fed, no job", false, false, false, false, false, true, false, false, false, true, E::WANDER},
      {"a walk ended", false, false, false, false, false, true, false, true, false, false, E::NOTHING},
  };
  for (const Case& c : cases) {
    MGCharacterBrain::CycleState s;
    s.bHasJob = c.bHasJob;
    s.bStandby = c.bStandby;
    s.bMustContinue = c.bMustContinue;
    s.bTrainingMastered = c.bMastered;
    s.bInterruptible = c.bInterruptible;
    s.bCanThink = c.bCanThink;
    s.bAutoGather = c.bAuto;
    s.bHungry = c.bHungry;
    s.bHasQuestElementToLoad = c.bQuestToLoad;
    s.bAteLast = c.bAte;
    EXPECT_EQ(MGCharacterBrain::ChooseCycleEnd(s), c.eExpected) << c.sWhat;
  }
}

// The level gives every function the villagers' own animations call, and the emoticon of a hungry villager.
TEST_F(BrainTest, TheSampleVillageGivesTheVillagersCallbacks) {
  ASSERT_TRUE(Script()->RunScript("package/villager_life.lua")) << m_sScriptErrors;
  for (const char* sName : {"PlayInspectFX", "KillInspectFX", "PlayMusicSound", "F_play_music_begin", "F_play_music_stop"})
    EXPECT_TRUE(Script()->IsGlobalFunction(sName)) << sName;
  ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
  std::unique_ptr<TLuaTable> pHungry(Script()->GetGlobalTable("emoticon_hungry"));
  ASSERT_NE(pHungry, nullptr);
  EXPECT_GE(pHungry->GetSize(), 1);
  // The villagers' tuning is all in their configuration.
  const char* const kTuning[] = {"wait_low_limit", "wait_high_limit", "discuss_distance", "discuss_length",
                                 "laugh_percentage", "musician_xp_on_spirit"};
  for (const char* sName : kTuning) Script()->DoLuaString(str(sName) + " = nil");
  ASSERT_TRUE(Script()->RunScript("config/characters.cfg"));
  for (const char* sName : kTuning) EXPECT_GT(Script()->GetGlobalNumber(sName, -1.0), 0.0) << sName;
  EXPECT_LE(Script()->GetGlobalNumber("wait_low_limit"), Script()->GetGlobalNumber("wait_high_limit"));
}

// Whether a villager gathers food and whether it may think for itself, which the low-food warning and the time away
// ask: a villager waiting at its job does not think; one on the gathering job, or sent to gather, gathers.
TEST_F(VillagerLifeTest, GatheringAndThinkingFollowTheJob) {
  MGTuning::Get()->m_sGatheringQuestElementName = "QE_gather_food";
  auto* pGathering = new TwoHandedJob("QE_gather_food", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT));
  auto* pOther = new TwoHandedJob("QE_bridge", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT) + 1);
  ASSERT_EQ(RegisterWithoutUpdate(pGathering), 0);
  ASSERT_EQ(RegisterWithoutUpdate(pOther), 0);
  struct Case {
    const char* sWhat;
    TwoHandedJob* pJob;
    bool bAuto;
    bool bGathering, bThinks;
  } cases[] = {
      {"idle", nullptr, false, false, true},
      {"sent to gather", nullptr, true, true, true},
      {"waiting at the gathering", pGathering, false, true, false},
      {"waiting at another job", pOther, false, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    Villager v = AddVillager(lw::Format("Case%d", i++), TVec2(-200.f, -150.f));
    if (c.pJob) {
      ASSERT_EQ(v.pBrain->LoadQuestElement(c.pJob, false, true), 0) << ReadLog();
    }
    v.pBrain->SetAutoGather(c.bAuto);
    EXPECT_EQ(v.pBrain->IsGathering(), c.bGathering) << c.sWhat;
    EXPECT_EQ(v.pBrain->CanThink(), c.bThinks) << c.sWhat;
  }
  // Not thinking for itself: no villager thinks, whatever its job.
  Villager still = AddVillager("Still", TVec2(-200.f, -150.f));
  ASSERT_EQ(still.pBrain->DisableThink(true), 0);
  EXPECT_FALSE(still.pBrain->CanThink());
}
