// The action base and the animation, impossible and deposit actions: their keys, their save blocks read back
// through their loaders, the villager's pay, the animation's end, the HUD texts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGFollow.h"
#include "game/ai/actions/MGImpossibleAction.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "tests/game/ai/WorkFixture.h"

namespace {

// Stands in for the game's bottom HUD so that a test can see which texts an action asks to
// highlight. HighlightText is the one method that records anything; the others do nothing and
// report 0 where they return a value.
class HighlightRecorder : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }
  void HighlightText(const str& sWindow, float fDuration) override {
    // One string per call keeps both the order and the number of calls. %g drops trailing zeros,
    // so a duration of 10.f is stored as "action_description 10".
    m_vTexts.push_back(lw::Format("%s %g", sWindow.c_str(), fDuration));
  }
  std::vector<str> m_vTexts;
};

// A job that may be interrupted for a meal or not, as the test says.
class Job : public MGQuestElement {
 public:
  // Fills the identity fields directly instead of going through a description, so the caller must
  // pass an unused ID and then register the job itself, as TheVillagersPay does with
  // RegisterWithoutUpdate.
  Job(const str& sName, ObjectID id, bool bInterruptible) {
    m_sName = sName;
    m_ObjectID = id;
    m_bIsInterruptible = bInterruptible;
  }
};

} // namespace

// Adds a garden graph and one villager to the brain fixture. Build is re-exported as public
// because the lambdas in the save-block table call it through an ActionKindsTest pointer, and C++
// would refuse a protected member reached that way from the classes TEST_F derives.
class ActionKindsTest : public BrainTest {
 public:
  using BrainTest::Build;
  // The base set-up runs first, as the graph and the walker are added to the world it prepares.
  // Gtest makes a new fixture for each test, so changes to this villager don't carry over to the
  // next one.
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    m_pVillager = AddWalker<WorkVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -250.f));
  }

  WorkVillager* m_pVillager = nullptr;
};

TEST_F(ActionKindsTest, TheActionKeysAndTheirDefaults) {
  auto load = [](TLuaTable* t, MGMoveDesc* d) { return MGMove::LoadFromLua(t, d, TVec2()); };
  // XpValue without XpImproved counts for nothing: the description below gives 0 experience, and
  // the key is left out of the save as well.
  MGMove* pNoXp = Build<MGMove, MGMoveDesc>("{ XpValue = 5 }", load);
  MGMoveDesc desc;
  // Description copies the action's present state into desc. The same desc is filled again from
  // the second action further down, so the later checks also show that earlier values are
  // overwritten.
  ASSERT_EQ(pNoXp->Description(&desc), 0);
  EXPECT_EQ(desc.m_fXPGained, 0.f);
  EXPECT_EQ(desc.m_eCompetenceUsed, 0);
  EXPECT_TRUE(desc.m_bStayWhereDropped);
  EXPECT_EQ(desc.m_eState, ActionState::NONE);
  EXPECT_EQ(desc.m_vDestination.x, 0.f);
  EXPECT_TRUE(pNoXp->IsKeptWhenDone());
  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*pNoXp, &result).find("XpValue"), str::npos);

  // XpImproved is cut to a whole number, not rounded, so 2.9 becomes competence 2. With a
  // competence to improve, the XpValue of 5 is now kept.
  MGMove* pXp = Build<MGMove, MGMoveDesc>("{ XpImproved = 2.9, XpValue = 5, stay_where_dropped = false }", load);
  ASSERT_EQ(pXp->Description(&desc), 0);
  EXPECT_EQ(desc.m_eXpImproved, 2);
  EXPECT_EQ(desc.m_eCompetenceUsed, 2);  // the trained competence, when none is given
  EXPECT_EQ(desc.m_fXPGained, 5.f);
  EXPECT_FALSE(desc.m_bStayWhereDropped);
}

// One table per class, written with values that do not survive six decimals and texts that need escaping; its
// save block, read back through the class's loader, saves the same bytes.
TEST_F(ActionKindsTest, EverySaveBlockReadsBackToTheSameBytes) {
  // The text is unescaped twice, by C++ and then by Lua. The four backslashes in callback_simulate
  // reach Lua as two and become one in the action; the save must write two again. The numbers lose
  // digits on purpose: 0.1234567 is saved as 0.123457 and 2.0000001 as 2.000000.
  const str sCommon =
      "state = 3, label = 'say \"hi\"\\n', XpImproved = 4, XpValue = 0.1234567, CompetenceUsed = 1, "
      "ratio_bonus_feerie = 2.0000001, stay_where_dropped = false, callback_simulate = 'back\\\\slash', "
      "callback_done = 'on_done'";
  // sClass only labels the case, which is why two rows can both expect an "Anim" block. fnBuild
  // receives the fixture as an argument, so the lambdas capture nothing. sExpected is the whole
  // block, so a key that is added, dropped or moved in a writer fails here.
  struct Case {
    const char* sClass;
    str sTable;
    std::function<MGAction*(ActionKindsTest*, const str&)> fnBuild;
    str sExpected;
  } cases[] = {
      {"Move", "{ " + sCommon + ", destinationX = -123.4567891, destinationY = 7, location = 'loc_green' }",
       [](ActionKindsTest* t, const str& s) {
         // The location given in this table has no line in the expected block, since a walk loaded
         // from a script doesn't save it. destinationX shows that the value is held as a float:
         // -123.4567891 comes back as -123.456787.
         return t->Build<MGMove, MGMoveDesc>(s, [](TLuaTable* p, MGMoveDesc* d) { return MGMove::LoadFromLua(p, d, TVec2()); });
       },
       "Move\n{\n"
       "state = 3,\n"
       "callback_inprogress = \"\",\n"
       "callback_done = \"on_done\",\n"
       "callback_hidden = \"\",\n"
       "callback_update = \"\",\n"
       "callback_cancel = \"\",\n"
       "callback_retrieve_inprogress = \"\",\n"
       "label = \"say \\\"hi\\\"\\n\",\n"
       "XpImproved = 4,\n"
       "XpValue = 0.123457,\n"
       "CompetenceUsed = 1,\n"
       "stay_where_dropped = false,\n"
       "ratio_bonus_feerie = 2.000000,\n"
       "callback_simulate = \"back\\\\slash\",\n"
       "destinationX = -123.456787,\n"
       "destinationY = 7.000000,\n"
       "},\n"},
      {"Flee", "{ destinationX = 300, destinationY = -280 }",
       [](ActionKindsTest* t, const str& s) {
         // With no XpImproved in the table, the block has no XpValue line between XpImproved and
         // CompetenceUsed. The remaining rows follow the same rule.
         return t->Build<MGFlee, MGFleeDesc>(s, [](TLuaTable* p, MGFleeDesc* d) { return MGFlee::LoadFromLua(p, d, TVec2()); });
       },
       "Flee\n{\nstate = 0,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\ndestinationX = 300.000000,\ndestinationY = -280.000000,\n},\n"},
      {"NotPathMove", "{ destinationX = 1, destinationY = 2, location = 'loc_hive' }",
       [](ActionKindsTest* t, const str& s) {
         return t->Build<MGNotPathMove, MGNotPathMoveDesc>(
             s, [](TLuaTable* p, MGNotPathMoveDesc* d) { return MGNotPathMove::LoadFromLua(p, d, TVec2()); });
       },
       "NotPathMove\n{\nstate = 0,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\ndestinationX = 1.000000,\ndestinationY = 2.000000,\n},\n"},
      {"Anim untimed", "{ animation = 1099511627784 }",
       [](ActionKindsTest* t, const str& s) { return t->Build<MGAnim, MGAnimDesc>(s, &MGAnim::LoadFromLua); },
       "Anim\n{\nstate = 0,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\nanimation = 1099511627784,\nuse_timer = false,\n},\n"},
      {"Anim timed", "{ state = 1, animation = 1024, use_timer = true, animTime = 2, animLeftTime = 1.3333333 }",
       [](ActionKindsTest* t, const str& s) { return t->Build<MGAnim, MGAnimDesc>(s, &MGAnim::LoadFromLua); },
       "Anim\n{\nstate = 1,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\nanimation = 1024,\nuse_timer = true,\nanimTime = 2.000000,\n"
       "animLeftTime = 1.333333,\n},\n"},
      {"SocialAnim", "{ animation = 67108872, use_timer = true, animTime = 4, partner_name = 'Wil\"lowen' }",
       [](ActionKindsTest* t, const str& s) {
         // Unlike a plain animation, this block writes the animation number in quotes and puts
         // partner_name before the times. No animLeftTime is given, so the time left starts at the
         // full animTime of 4.
         return t->Build<MGSocialAnim, MGSocialAnimDesc>(s, &MGSocialAnim::LoadFromLua);
       },
       "SocialAnim\n{\nstate = 0,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\nanimation = \"67108872\",\nuse_timer = true,\npartner_name = \"Wil\\\"lowen\",\n"
       "animTime = 4.000000,\nanimLeftTime = 4.000000,\n},\n"},
      {"DepositObject", "{ depositx = -20.5, deposity = -100.25 }",
       [](ActionKindsTest* t, const str& s) {
         // The deposit coordinates are written as quoted strings, so the loader must accept text
         // where the table above gives numbers. Changing either side alone would break the round
         // trip.
         return t->Build<MGDepositObject, MGDepositObjectDesc>(s, &MGDepositObject::LoadFromLua);
       },
       "DepositObject\n{\nstate = 0,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
       "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\n"
       "XpImproved = 0,\nCompetenceUsed = 0,\nstay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\n"
       "callback_simulate = \"\",\ndepositx = \"-20.500000\",\ndeposity = \"-100.250000\",\n},\n"},
  };
  for (const Case& c : cases) {
    // The builder is wrapped so that the helper can use it with any Lua text: the hand-written
    // table, and the saved block when it is read back.
    ExpectSaveReadsBack(c.sClass, [&](const str& s) { return c.fnBuild(this, s); }, c.sTable, c.sExpected);
  }
  // An empty log shows that no case got through by way of a reported error.
  EXPECT_EQ(ReadLog(), "");
}

// The same class saves differently depending on where the action came from. A brain's walk writes
// its location as the last line of the block, while the scripted Move in the previous test has no
// such line.
TEST_F(ActionKindsTest, AWalkTheBrainMadeSavesItsLocationAndOneFromAScriptDoesNot) {
  MGMove* pMade = KeepUntilTheEnd(CreateMove(true, "loc_green", TVec2(1.f, 2.f)));
  ErrorCodeID result = 1;
  EXPECT_NE(SaveToText(*pMade, &result).find("destinationY = 2.000000,\nlocation = \"loc_green\",\n},\n"), str::npos);
  MGFlee* pFlee = KeepUntilTheEnd(CreateFlee("act_run", TVec2(1.f, 2.f)));
  // CreateFlee is given no location, yet the line is still written, with an empty value. It marks
  // a flee made by the brain, as the scripted one above has no location line at all.
  EXPECT_NE(SaveToText(*pFlee, &result).find("location = \"\",\n},\n"), str::npos);
  // The impossible action and the follow leave nothing in a save.
  MGImpossibleActionDesc desc;
  desc.m_sName = "refusal";
  // An object ID carries its class above the low eight bits and an index within them. This is
  // index 0 of the class, built by hand.
  desc.m_ObjectID = static_cast<ObjectID>(Class::MG_IMPOSSIBLE_ACTION << 8);
  auto* pImpossible = new MGImpossibleAction();
  ASSERT_EQ(pImpossible->Create(&desc), 0);
  KeepUntilTheEnd(pImpossible);
  EXPECT_EQ(SaveToText(*pImpossible, &result), "");
}

// What a running action pays a villager: the moral a hungry one loses (none at a job that may not be interrupted,
// though it does away from the game), and the faerie bonus.
TEST_F(ActionKindsTest, TheVillagersPay) {
  // With these settings one second of action costs a hungry villager 2 points of moral, so 50
  // becomes 48. The faerie case earns efficiency x 4 x 1.5 x 2, that is 12 times the work
  // efficiency.
  MGTuning::Get()->m_fHungryMoralDecrease = 2.f;
  MGTuning::Get()->m_fFaerieGainedFactor = 1.5f;
  MGTuning::Get()->m_fFaerieGainedFactorEvent = 2.f;
  MGTuning::Get()->m_fFaerieGainPerActionCollec = 1.f;
  enum class JobKind { kNone, kInterruptible, kHeld };
  // The rows change hunger, training, job and mode one or two at a time. Moral is lost only when
  // the villager is hungry and a competence is being improved; a held job prevents the loss in
  // Update but not in Simulate.
  struct Case {
    const char* sWhat;
    bool bVillager;
    float fHunger;  // the limit is 50
    str sTable;
    JobKind eJob;
    bool bSimulate;
    float fMoralLost;
    bool bFaerie;
  } cases[] = {
      {"hungry, training", true, 10.f, "{ XpImproved = 1, XpValue = 3 }", JobKind::kNone, false, 2.f, false},
      {"hungry, at a job that may stop", true, 10.f, "{ XpImproved = 1, XpValue = 3 }", JobKind::kInterruptible, false,
       2.f, false},
      {"hungry, at a job that holds", true, 10.f, "{ XpImproved = 1, XpValue = 3 }", JobKind::kHeld, false, 0.f, false},
      {"hungry, away from a job that holds", true, 10.f, "{ XpImproved = 1 }", JobKind::kHeld, true, 2.f, false},
      {"fed, training", true, 60.f, "{ XpImproved = 1, XpValue = 3 }", JobKind::kNone, false, 0.f, false},
      {"hungry, nothing trained", true, 10.f, "{}", JobKind::kNone, false, 0.f, false},
      {"hungry, away", true, 10.f, "{ XpImproved = 1 }", JobKind::kNone, true, 2.f, false},
      {"faerie", true, 60.f, "{ ratio_bonus_feerie = 4, CompetenceUsed = 2 }", JobKind::kNone, false, 0.f, true},
      {"a creature", false, 10.f, "{ XpImproved = 1, ratio_bonus_feerie = 4 }", JobKind::kNone, false, 0.f, false},
  };
  auto* pCreature = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "Bee_01", TVec2());
  // The jobs are loaded through the brain, so it must be created and attached to the villager
  // before the loop starts.
  auto* pBrain = m_pVillager->GiveBrain<MGCharacterBrain>(
      "Brain of Fernia", HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER_BRAIN));
  m_pVillager->SetCharacterBrain(pBrain);
  ASSERT_EQ(m_pVillager->m_iBrainCreateResult, 0) << ReadLog();
  auto* pFreeJob = new Job("QE_weeding", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT), true);
  ASSERT_EQ(RegisterWithoutUpdate(pFreeJob), 0);
  auto* pHeldJob = new Job("QE_kiln", HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT), false);
  ASSERT_EQ(RegisterWithoutUpdate(pHeldJob), 0);
  for (const Case& c : cases) {
    // Takes away the job left by the previous case, so that a kNone row really runs without one.
    // It must also return 0 when there is no job, as on the first pass.
    ASSERT_EQ(pBrain->UnloadQuestElement(false), 0) << c.sWhat << ReadLog();
    if (c.eJob != JobKind::kNone) {
      ASSERT_EQ(pBrain->LoadQuestElement(c.eJob == JobKind::kHeld ? pHeldJob : pFreeJob, false, true), 0)
          << c.sWhat << ReadLog();
    }
    // All cases share one villager and one game, so hunger, moral and faerie are reset each time.
    // Without this, the moral lost in one row would show up in the next.
    m_pVillager->SetHunger(c.fHunger, 50.f);
    m_pVillager->SetMoral(50.f);
    Game().m_dFaerie = 0.0;
    MGMove* pAction = Build<MGMove, MGMoveDesc>(c.sTable, [](TLuaTable* p, MGMoveDesc* d) {
      return MGMove::LoadFromLua(p, d, TVec2());
    });
    // The cast gives both arms of the conditional a common pointer type; a villager pointer and a
    // creature pointer would not combine by themselves.
    pAction->SetOwner(c.bVillager ? static_cast<HX2DObject*>(m_pVillager) : pCreature);
    // Times are in milliseconds, so 1000 is one second and the rates can be read directly as
    // amounts.
    ASSERT_EQ(c.bSimulate ? pAction->Simulate(1000.f) : pAction->Update(1000.f), 0) << c.sWhat << ReadLog();
    // The villager's moral is read even when the creature owns the action. That row therefore
    // checks that the creature's action takes nothing from the villager.
    EXPECT_FLOAT_EQ(m_pVillager->GetMoral(), 50.f - c.fMoralLost) << c.sWhat;
    // The efficiency is asked for competence 2, the CompetenceUsed of the faerie row. Changing
    // that row means changing this argument and the factor 4 as well.
    const double dFaerie = c.bFaerie ? m_pVillager->GetWorkEfficiency(2, false) * 4.0 * 1.5 * 2.0 : 0.0;
    EXPECT_NEAR(Game().m_dFaerie, dFaerie, 1e-4) << c.sWhat;
  }
}

// The experience a running action pays in the competence it improves: its rate (3 a second here) x the game's
// factor (2) x the villager's knowledge ratio x the job factor (liked 150 %, disliked 50 %, any other 100 %) x the
// time. Away from the game it pays the same; the competence it is rated by has no say.
TEST_F(ActionKindsTest, TheExperienceAnActionPays) {
  MGTuning::Get()->m_fXpFactor = 2.f;
  // The knowledge ratio is read from Lua globals named after the level: level 0 leaves the gain as
  // it is, level 1 multiplies it by 1.5.
  Script()->DoLuaString("knowledge_influence_on_xp_gained_level_0 = 1 knowledge_influence_on_xp_gained_level_1 = 1.5");
  m_pVillager->SetLikes(Competence::NATURE, 150.f, Competence::MUSIC, 50.f);
  for (int eCompetence : {Competence::NATURE, Competence::EXPLORATION, Competence::MUSIC})
    m_pVillager->GiveCompetence(eCompetence);
  // The learned villager at the liked job uses every factor: 3 x 2 x 1.5 x 1.5 x 0.5 s = 6.75. At
  // the disliked job it is 3 x 2 x 1 x 0.5 x 0.5 s = 1.5.
  struct Case {
    const char* sWhat;
    str sTable;
    int iKnowledgeLevel;
    bool bSimulate;
    float fDt;
    int eGaining;  // Competence::NONE: none
    float fXp;
  } cases[] = {
      {"neither liked nor disliked", "{ XpImproved = 2, XpValue = 3 }", 0, false, 500.f, Competence::EXPLORATION, 3.f},
      {"the liked job", "{ XpImproved = 1, XpValue = 3 }", 0, false, 500.f, Competence::NATURE, 4.5f},
      {"the disliked job", "{ XpImproved = 4, XpValue = 3 }", 0, false, 500.f, Competence::MUSIC, 1.5f},
      {"a learned villager", "{ XpImproved = 2, XpValue = 3 }", 1, false, 500.f, Competence::EXPLORATION, 4.5f},
      {"a learned villager at the liked job", "{ XpImproved = 1, XpValue = 3 }", 1, false, 500.f, Competence::NATURE,
       6.75f},
      {"rated by the liked job, improving another", "{ XpImproved = 2, XpValue = 3, CompetenceUsed = 1 }", 0, false,
       500.f, Competence::EXPLORATION, 3.f},
      {"a longer frame", "{ XpImproved = 2, XpValue = 3 }", 0, false, 2000.f, Competence::EXPLORATION, 12.f},
      {"away, the liked job", "{ XpImproved = 1, XpValue = 3 }", 0, true, 500.f, Competence::NATURE, 4.5f},
      {"a paused frame", "{ XpImproved = 1, XpValue = 3 }", 0, false, 0.f, Competence::NONE, 0.f},
      {"nothing improved", "{ XpValue = 3 }", 0, false, 500.f, Competence::NONE, 0.f},
  };
  for (const Case& c : cases) {
    m_pVillager->SetLevel(Competence::KNOWLEDGE, c.iKnowledgeLevel);
    // Gauges keep growing from case to case, so each case compares with the values taken just
    // before it. The array is indexed by the competence's own number, and the two zeros fill the
    // slots this test doesn't read.
    const float afBefore[] = {0.f, m_pVillager->Gauge(Competence::NATURE), m_pVillager->Gauge(Competence::EXPLORATION),
                              0.f, m_pVillager->Gauge(Competence::MUSIC)};
    MGMove* pAction = Build<MGMove, MGMoveDesc>(c.sTable, [](TLuaTable* p, MGMoveDesc* d) {
      return MGMove::LoadFromLua(p, d, TVec2());
    });
    ASSERT_NE(pAction, nullptr) << c.sWhat << ReadLog();
    pAction->SetOwner(m_pVillager);
    ASSERT_EQ(c.bSimulate ? pAction->Simulate(c.fDt) : pAction->Update(c.fDt), 0) << c.sWhat << ReadLog();
    // All three gauges are checked, not just the one that should grow. Experience paid to the
    // wrong competence, or paid in a case that expects none, is caught too.
    for (int eCompetence : {Competence::NATURE, Competence::EXPLORATION, Competence::MUSIC}) {
      const float fExpected = eCompetence == c.eGaining ? c.fXp : 0.f;
      EXPECT_NEAR(m_pVillager->Gauge(eCompetence) - afBefore[eCompetence], fExpected, 1e-4)
          << c.sWhat << ", competence " << eCompetence;
    }
  }
}

TEST_F(ActionKindsTest, AnAnimationPlaysOnceOrForItsTime) {
  // Once: over when the owner's animation stops; an owner whose animation loops keeps it going.
  MGAnim* pOnce = Build<MGAnim, MGAnimDesc>("{ animation = 1024, callback_retrieve_inprogress = 'on_retrieve' }",
                                            &MGAnim::LoadFromLua);
  // The owner is set before the start, because starting plays the animation on it and the callback
  // is journalled with its name.
  pOnce->SetOwner(m_pVillager);
  ClearJournal();
  ASSERT_EQ(pOnce->SetInProgress(), 0);
  EXPECT_EQ(Journal(), "on_retrieve,Fernia;");  // the retrieve callback runs at the start too
  EXPECT_EQ(m_pVillager->m_vAnims, std::vector<Animation::AnimationID>({1024}));
  // Two and a half seconds pass without ending the action: an untimed animation depends on its
  // owner's playback, not on elapsed time.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(pOnce->Update(500.f), 0);
    EXPECT_FALSE(pOnce->IsFinished());
  }
  m_pVillager->StopPlaying();
  EXPECT_TRUE(pOnce->IsFinished());
  // An owner with no animation to play never ends it.
  HX2DObject plain;
  pOnce->SetOwner(&plain);
  EXPECT_FALSE(pOnce->IsFinished());

  // Timed: an animation that stops early starts again, until the time is up.
  MGAnim* pTimed = Build<MGAnim, MGAnimDesc>("{ animation = 1024, use_timer = true, animTime = 2 }", &MGAnim::LoadFromLua);
  pTimed->SetOwner(m_pVillager);
  // Clears the plays recorded for the first action, so that the count of 2 below means one start
  // and one restart.
  m_pVillager->m_vAnims.clear();
  ASSERT_EQ(pTimed->SetInProgress(), 0);
  EXPECT_FALSE(pTimed->GetTimer()->IsPaused());
  m_pVillager->StopPlaying();
  // At 1.5 s of 2 the stopped animation is played again and the action goes on. The next 0.5 s
  // uses up the time and ends it.
  ASSERT_EQ(pTimed->Update(1500.f), 0);
  EXPECT_EQ(m_pVillager->m_vAnims.size(), 2u);
  EXPECT_FALSE(pTimed->IsFinished());
  ASSERT_EQ(pTimed->Update(500.f), 0);
  EXPECT_TRUE(pTimed->IsFinished());

  // A copy of an untimed animation has no timer; a timed one's copy has its state.
  MGAnimDesc copy;
  ASSERT_EQ(pOnce->Description(&copy), 0);
  EXPECT_EQ(copy.m_AnimTimer, nullptr);
  ASSERT_EQ(pTimed->Description(&copy), 0);
  ASSERT_NE(copy.m_AnimTimer, nullptr);
  EXPECT_EQ(copy.m_AnimTimer->m_fLength, 2.f);
  // The copy carries the time left at the moment of copying: 1.5 s and 0.5 s have used up the
  // whole length of 2.
  EXPECT_EQ(copy.m_AnimTimer->m_fTimeLeft, 0.f);

  // Its class is its own.
  MGAnimDesc wrong;
  wrong.m_sName = "not an anim";
  // The shift binds tighter than the or, so this is index 7 of the move class. Create must refuse
  // it, and the lookup below checks that the refused object was not left registered.
  wrong.m_ObjectID = static_cast<ObjectID>(Class::MG_MOVE << 8 | 7);
  MGAnim anim;
  EXPECT_EQ(anim.Create(&wrong), 1);
  EXPECT_NE(ReadLog().find("\"HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_ANIM\""), str::npos);
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(wrong.m_ObjectID), nullptr);
}

// The gain is capped at the first threshold not below the key: from 55, a gain of 10 would give 65
// but stops at 60. A key of exactly 60 already meets that threshold, so the moral stays at 60
// instead of going on to 70.
TEST_F(ActionKindsTest, ASocialExchangeLiftsTheMoralToTheNextMoodAtMost) {
  struct Case {
    float fMoral, fGain, fKey;
    float fExpected;
  } cases[] = {
      {55.f, 10.f, 55.f, 60.f},   // stops at the happy threshold
      {61.f, 30.f, 61.f, 80.f},   // then at the very happy one
      {85.f, 10.f, 85.f, 95.f},   // above both: no cap
      {98.f, 10.f, 98.f, 100.f},  // but never above 100
      {60.f, 10.f, 60.f, 60.f},   // on a threshold, it is the next one
      {55.f, 2.f, 55.f, 57.f},    // a gain below the threshold is whole
  };
  for (const Case& c : cases)
    EXPECT_EQ(MGSocialAnim::GainMoral(c.fMoral, c.fGain, c.fKey, 60.f, 80.f), c.fExpected) << c.fMoral;
  // The thresholds may come in either order.
  EXPECT_EQ(MGSocialAnim::GainMoral(55.f, 10.f, 55.f, 80.f, 60.f), 60.f);
}

TEST_F(ActionKindsTest, TheImpossibleAction) {
  HighlightRecorder hud;
  Game().m_pBottomHUD = &hud;
  MGImpossibleActionDesc desc;
  desc.m_sName = "refusal";
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_IMPOSSIBLE_ACTION);
  // A cancel callback and a running state are set so that a cancel with any effect would show.
  // Cancel returns 0, yet the journal stays empty and the state stays IN_PROGRESS.
  desc.m_sCallbackCancel = "on_cancel";
  desc.m_eState = ActionState::IN_PROGRESS;
  // Never given to a brain: the test's.
  auto pRefusalHeld = std::make_unique<MGImpossibleAction>();
  MGImpossibleAction* pRefusal = pRefusalHeld.get();
  ASSERT_EQ(pRefusal->Create(&desc), 0);
  pRefusal->SetOwner(m_pVillager);
  ClearJournal();
  EXPECT_EQ(pRefusal->Cancel(), 0);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(pRefusal->GetState(), ActionState::IN_PROGRESS);

  // Asking for the label also has an effect: each call highlights the description text for 10. Two
  // calls must leave two entries, so the highlight is not limited to the first request.
  EXPECT_EQ(pRefusal->GetLabel(), MGLabels::Get("impossible_action", ""));
  EXPECT_EQ(pRefusal->GetLabel(), MGLabels::Get("impossible_action", ""));
  EXPECT_EQ(hud.m_vTexts, std::vector<str>({"action_description 10", "action_description 10"}));

  // A label is already the text to show.
  desc.m_sName = "refusal 2";
  // The first refusal still exists, so the reused description needs a new name and a free ID
  // before a second action is created from it.
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_IMPOSSIBLE_ACTION);
  desc.m_sLabel = "moving";
  auto pLabelledHeld = std::make_unique<MGImpossibleAction>();
  MGImpossibleAction* pLabelled = pLabelledHeld.get();
  ASSERT_EQ(pLabelled->Create(&desc), 0);
  EXPECT_EQ(pLabelled->GetLabel(), "moving");

  // Over with the villager's refusal animation; never for another owner.
  m_pVillager->StartPlaying();
  EXPECT_FALSE(pRefusal->IsFinished());
  m_pVillager->StopPlaying();
  EXPECT_TRUE(pRefusal->IsFinished());
  auto* pCreature = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "Bee_01", TVec2());
  pCreature->StopPlaying();
  // The creature has stopped playing, the very condition that ended the action for the villager,
  // so only the kind of owner makes the difference here.
  pRefusal->SetOwner(pCreature);
  EXPECT_FALSE(pRefusal->IsFinished());

  // Its class is its own.
  desc.m_ObjectID = static_cast<ObjectID>(Class::MG_MOVE << 8 | 9);
  MGImpossibleAction wrong;
  EXPECT_EQ(wrong.Create(&desc), 1);
  EXPECT_NE(ReadLog().find("\"HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_IMPOSSIBLE_ACTION\""), str::npos);
  // The recorder is a local of this test, so the game must drop its pointer before the body ends
  // and the recorder is destroyed.
  Game().m_pBottomHUD = nullptr;
}

TEST_F(ActionKindsTest, TheObjectDeposit) {
  // A point off the walkable area (in the pond) is pulled onto it, and saved pulled.
  MGGraph::GetInstance()->SetSecureDistance(5.f);
  MGDepositObject* pDeposit =
      Build<MGDepositObject, MGDepositObjectDesc>("{ depositx = -200, deposity = 50 }", &MGDepositObject::LoadFromLua);
  ASSERT_NE(pDeposit, nullptr);
  const TVec2 vPulled = pDeposit->GetDepositPosition();
  EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(vPulled));
  EXPECT_EQ(vPulled, MGGraph::GetInstance()->GetClosestPositionInThePath(TVec2(-200.f, 50.f)));
  ErrorCodeID result = 1;
  // The expected text is formatted from the pulled point, not from (-200, 50), so a save that kept
  // the table's original position would fail.
  EXPECT_NE(SaveToText(*pDeposit, &result).find(lw::Format("depositx = \"%f\",\ndeposity = \"%f\",\n", vPulled.x,
                                                           vPulled.y)),
            str::npos);

  // A villager that carries nothing at the end of the errand hands nothing over.
  pDeposit->SetOwner(m_pVillager);
  // This follows the order of a real errand: start, let the animation stop, see the action
  // finished, then mark it done. Empty hands are not an error, so SetDone returns 0, nothing is
  // collected and the log stays empty.
  ASSERT_EQ(pDeposit->SetInProgress(), 0);
  m_pVillager->StopPlaying();
  EXPECT_TRUE(pDeposit->IsFinished());
  EXPECT_EQ(pDeposit->SetDone(), 0);
  EXPECT_TRUE(Game().m_sCollectedObjects.empty());
  EXPECT_EQ(ReadLog(), "");

  // Its class is its own.
  MGDepositObjectDesc wrong;
  wrong.m_sName = "not a deposit";
  wrong.m_ObjectID = static_cast<ObjectID>(Class::MG_MOVE << 8 | 11);
  MGDepositObject other;
  EXPECT_EQ(other.Create(&wrong), 1);
  EXPECT_EQ(ErrorCount(17), 1);
}
