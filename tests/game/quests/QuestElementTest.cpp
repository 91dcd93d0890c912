// A quest element: who may work on it, its progress and effects, its completion and its save block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGLabels.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

enum class Kind { kDryad, kGnome, kFarfadet, kPixie };

class QuestElementTest : public QuestTest {
 protected:
  MGCharacter* Villager(Kind eKind, const str& sName) {
    const str sLua = "{ moral = 80, " + AllLevels(0, 0, 0, 0) + " }";
    switch (eKind) {
      case Kind::kDryad: return MakeVillager<MGDryade, MGDryadeDesc>(sLua, sName);
      case Kind::kGnome: return MakeVillager<MGGnome, MGGnomeDesc>(sLua, sName);
      case Kind::kFarfadet: return MakeVillager<MGFarfadet, MGFarfadetDesc>(sLua, sName);
      case Kind::kPixie: return MakeVillager<MGPixies, MGPixiesDesc>(sLua, sName);
    }
    return nullptr;
  }
};

} // namespace

// Capacity counts the villagers away for a need; a worker whose partner people already works here boosts the
// source, and the last one to join decides.
TEST_F(QuestElementTest, RegisterUserCountsStandbyAndSetsTheDuoBoost) {
  struct Case {
    const char* sName;
    int iMaxUsers;
    int iStandby;
    std::vector<Kind> vBefore;
    Kind eNewcomer;
    ErrorCodeID expected;
    size_t uUsersAfter;
    bool bBoostedAfter;
  };
  const Case cases[] = {
      {"full with one away", 1, 1, {}, Kind::kGnome, ERROR_TOO_MANY_ELEMENTS, 0, false},
      {"full with workers", 2, 0, {Kind::kGnome, Kind::kGnome}, Kind::kDryad, ERROR_TOO_MANY_ELEMENTS, 2, false},
      {"dryad joins a gnome", 3, 0, {Kind::kGnome}, Kind::kDryad, 0, 2, true},
      {"gnome joins a dryad", 3, 1, {Kind::kDryad}, Kind::kGnome, 0, 2, true},
      {"farfadet joins a duo", 3, 0, {Kind::kGnome, Kind::kDryad}, Kind::kFarfadet, 0, 3, false},
      {"pixie joins a farfadet", 2, 0, {Kind::kFarfadet}, Kind::kPixie, 0, 2, true},
      {"two gnomes", 2, 0, {Kind::kGnome}, Kind::kGnome, 0, 2, false},
  };
  int iCase = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    TestSource* pSource = AddSource(lw::Format("LD_place_%d", iCase));
    MGQuestElement* pElement =
        MakeElement(lw::Format("{ name = 'QE_%d', interaction = 'LD_place_%d', max_users = %d, min_users = 0 }", iCase,
                               iCase, c.iMaxUsers),
                    {AddWork(ActionType::FIX, pSource)});
    ASSERT_NE(pElement, nullptr);
    int iVillager = 0;
    for (Kind eKind : c.vBefore) {
      ASSERT_EQ(pElement->RegisterUser(Villager(eKind, lw::Format("V%d_%d", iCase, iVillager++))), 0);
    }
    pElement->SetStandbyCount(c.iStandby);
    pSource->SetBoosted(false);
    MGCharacter* pNew = Villager(c.eNewcomer, lw::Format("New%d", iCase));
    EXPECT_EQ(pElement->RegisterUser(pNew), c.expected);
    EXPECT_EQ(pElement->GetUsers().size(), c.uUsersAfter);
    EXPECT_EQ(pSource->IsBoosted(), c.bBoostedAfter);
    ++iCase;
  }
}

TEST_F(QuestElementTest, ARegisteredUserIsListedOnceAndLeavingKeepsTheBoost) {
  TestSource* pSource = AddSource("LD_bridge");
  MGQuestElement* pElement = MakeElement("{ name = 'QE03', interaction = 'LD_bridge', max_users = 3 }",
                                         {AddWork(ActionType::FIX, pSource)});
  ASSERT_NE(pElement, nullptr);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  MGCharacter* pDryad = Villager(Kind::kDryad, "Fernia");
  ASSERT_EQ(pElement->RegisterUser(pGnome), 0);
  ASSERT_EQ(pElement->RegisterUser(pDryad), 0);
  EXPECT_EQ(pElement->RegisterUser(pDryad), 0);
  EXPECT_EQ(pElement->GetUsers(), (std::list<MGCharacter*>{pGnome, pDryad}));
  EXPECT_EQ(pElement->UnregisterUser(pGnome, false), 0);
  EXPECT_TRUE(pSource->IsBoosted());
  // Someone who does not work here cannot leave.
  EXPECT_EQ(pElement->UnregisterUser(pGnome, false), 1);
  EXPECT_EQ(ErrorCount(ERROR_ELEMENT_MISSING), 1);
}

TEST_F(QuestElementTest, TheCancelCallbackRunsOnlyForACancelledLeave) {
  AddSource("LD_moon_garden");
  ASSERT_TRUE(Script()->DoLuaString("gLeft = '' function F_cancel(s) gLeft = gLeft .. s .. ';' return true end"));
  MGQuestElement* pElement =
      MakeElement("{ name = 'QE07', interaction = 'LD_moon_garden', max_users = 3, callback_cancel = 'F_cancel' }");
  ASSERT_NE(pElement, nullptr);
  MGCharacter* pA = Villager(Kind::kPixie, "Thistle");
  MGCharacter* pB = Villager(Kind::kGnome, "Burdock");
  pElement->RegisterUser(pA);
  pElement->RegisterUser(pB);
  EXPECT_EQ(pElement->UnregisterUser(pA, false), 0);
  EXPECT_EQ(pElement->UnregisterUser(pB, true), 0);
  EXPECT_EQ(Script()->GetGlobalString("gLeft", ""), "Burdock;");
}

// min_users 0 counts as 1; the work condition and the standby count both take part.
TEST_F(QuestElementTest, CanWorkNeedsEnoughWorkersAndTheWorkCondition) {
  AddSource("LD_place");
  ASSERT_TRUE(Script()->DoLuaString("gMayWork = true function F_may_work() return gMayWork end"));
  MGQuestElement* pNone = MakeElement("{ name = 'QE_none', interaction = 'LD_place', min_users = 0, max_users = 2 }");
  MGQuestElement* pTwo = MakeElement(
      "{ name = 'QE_two', interaction = 'LD_place', min_users = 2, max_users = 3, workbegin_condition = 'F_may_work' }");
  ASSERT_NE(pNone, nullptr);
  ASSERT_NE(pTwo, nullptr);
  EXPECT_EQ(pNone->GetNumberCharacterNeeded(), 1);
  EXPECT_FALSE(pNone->CanWork());
  pNone->RegisterUser(Villager(Kind::kGnome, "A"));
  EXPECT_TRUE(pNone->CanWork());

  pTwo->RegisterUser(Villager(Kind::kGnome, "B"));
  EXPECT_FALSE(pTwo->CanWork());
  pTwo->IncreaseStandbyCount();
  EXPECT_TRUE(pTwo->CanWork());
  ASSERT_TRUE(Script()->DoLuaString("gMayWork = false"));
  EXPECT_FALSE(pTwo->CanWork());

  // A work condition that cannot answer holds the work back, reported, and stops the game window.
  const str sLogBefore = ReadLog();
  const int iErrorsBefore = m_Host.m_iWindowErrors;
  ASSERT_TRUE(Script()->DoLuaString("function F_may_work() return nil + 1 end"));
  EXPECT_FALSE(pTwo->CanWork());
  EXPECT_EQ(m_Host.m_iWindowErrors, iErrorsBefore + 1);
  ASSERT_TRUE(Script()->DoLuaString("F_may_work = nil"));
  EXPECT_FALSE(pTwo->CanWork());
  EXPECT_EQ(m_Host.m_iWindowErrors, iErrorsBefore + 2);
  EXPECT_GT(ReadLog().size(), sLogBefore.size());
}

// A villager waiting at a work for others is told how many are missing, in the singular for one, in each language.
TEST_F(QuestElementTest, TheWaitForMoreVillagersSaysHowManyInTheSingularForOne) {
  AddSource("LD_place");
  MGQuestElement* pElement =
      MakeElement("{ name = 'QE_three', interaction = 'LD_place', min_users = 3, max_users = 3 }");
  ASSERT_NE(pElement, nullptr);
  ASSERT_EQ(pElement->GetNumberCharacterNeeded(), 3);
  const struct {
    int iWaiting;
    const char* sEnglish;
    const char* sFrench;
  } kCases[] = {
      {1, "Waiting for 2 more villagers", "En attente de 2 villageois de plus"},
      {2, "Waiting for 1 more villager", "En attente de 1 villageois de plus"},
  };
  for (const auto& c : kCases) {
    pElement->SetStandbyCount(c.iWaiting);
    for (const bool bEnglish : {true, false}) {
      ASSERT_TRUE(m_pPlatform->GetStringTable()->LoadStringTable(bEnglish ? "strings_en.xml" : "strings_fr.xml"));
      EXPECT_EQ(pElement->GetStandByText(), bEnglish ? c.sEnglish : c.sFrench) << c.iWaiting;
    }
  }
}

// After a cycle the work goes on while a loop's source holds something, or, with an end condition, until the
// condition says it is over; a completed element never goes on. A condition that cannot answer is reported, stops
// the game window, and leaves the loop flag to decide.
TEST_F(QuestElementTest, MustContinueFollowsTheLoopOrTheEndCondition) {
  TestSource* pPatch = AddSource("LD_patch");
  AddSource("LD_Stone_faery_1");
  ASSERT_TRUE(Script()->DoLuaString("function F_yes() return true end function F_no() return false end "
                                    "function F_broken() error('no answer') end function F_word() return 'yes' end"));
  struct Case {
    const char* sWhat;
    str sKeys;
    bool bSourceEmpty;
    bool bCompleted;
    bool bExpected;
    bool bReported;
  } cases[] = {
      {"one round", "", false, false, false, false},
      {"a loop", "loop = true", false, false, true, false},
      {"a loop at an empty source", "loop = true", true, false, false, false},
      {"a loop without a source", "loop = true, interaction = 'LD_Stone_faery_1', see_x = 0, see_y = 0", false,
       false, false, false},
      {"a completed loop", "loop = true", false, true, false, false},
      {"an end condition not met", "condition_end = 'F_no'", false, false, true, false},
      {"an end condition met", "loop = true, condition_end = 'F_yes'", false, false, false, false},
      {"an end condition not met at an empty source", "loop = true, condition_end = 'F_no'", true, false, true, false},
      {"completed, whatever the condition says", "condition_end = 'F_no'", false, true, false, false},
      {"a condition that fails, in a loop", "loop = true, condition_end = 'F_broken'", false, false, true, true},
      {"a condition that fails, once", "condition_end = 'F_broken'", false, false, false, true},
      {"a condition that is not there", "condition_end = 'F_missing'", false, false, false, true},
      {"a condition that answers no yes or no", "condition_end = 'F_word'", false, false, false, true},
  };
  int iElement = 0;
  for (const Case& c : cases) {
    str sKeys = c.sKeys;
    if (sKeys.find("interaction") == str::npos) sKeys += str(sKeys.empty() ? "" : ", ") + "interaction = 'LD_patch'";
    MGQuestElement* pElement = MakeElement(lw::Format("{ name = 'QE_%d', %s }", iElement++, sKeys.c_str()));
    ASSERT_NE(pElement, nullptr) << c.sWhat << ReadLog();
    pPatch->m_bEmpty = c.bSourceEmpty;
    pElement->SetCompletedFlag(c.bCompleted);
    const int iWindowErrors = m_Host.m_iWindowErrors;
    const size_t uLog = ReadLog().size();
    EXPECT_EQ(pElement->MustContinue(), c.bExpected) << c.sWhat;
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + (c.bReported ? 1 : 0)) << c.sWhat;
    EXPECT_EQ(ReadLog().size() > uLog, c.bReported) << c.sWhat << ReadLog();
  }
}

// The first start of an element puts its quest in the tome (the tome button blinks once, the tome's quest tab is
// new and shows the quest) unless it is there already or the quest is not for the tome, runs the first-click
// callback when no click ran it, then the first-time callback, and lets the first-percent timer run; every start
// runs the begin callback. A callback that fails stops the start there.
TEST_F(QuestElementTest, NewStartRunsTheFirstTimeStepsOnceAndTheBeginCallbackEachTime) {
  AddSource("LD_patch");
  ASSERT_TRUE(Script()->DoLuaString(
      "gCalls = '' "
      "for _, n in ipairs({ 'firstclic', 'first_time', 'begin' }) do "
      "  _G['F_' .. n] = function() gCalls = gCalls .. n .. ';' end "
      "end "
      "function F_broken() gCalls = gCalls .. 'broken;' error('broken') end"));
  const str kAll =
      "callback_firstclic = 'F_firstclic', callback_first_time = 'F_first_time', callback_begin = 'F_begin'";
  struct Case {
    const char* sWhat;
    str sKeys;
    bool bQuestInTome;
    bool bClickedBefore;
    int iResult;
    const char* sCalls;
    bool bShownInTome;
    bool bTimerRuns;
    bool bInTomeAfter;
    bool bFirstClickLeft;
  } cases[] = {
      // what, keys, quest in tome, clicked, result, calls, shown, timer runs, in tome after, first click left
      {"a first start", kAll, true, false, 0, "firstclic;first_time;begin;", true, true, true, false},
      {"a later start", kAll + ", has_begun = true", true, false, 0, "begin;", false, false, false, true},
      {"a first start after the first click", kAll, true, true, 0, "first_time;begin;", true, true, true, false},
      {"a first start already in the tome", kAll + ", currently_in_tome = true", true, false, 0,
       "firstclic;first_time;begin;", false, true, true, false},
      {"a first start of a quest the tome leaves out", kAll, false, false, 0, "firstclic;first_time;begin;", false,
       true, true, false},
      {"a first start without a percentage", kAll + ", percentage = false", true, false, 0,
       "firstclic;first_time;begin;", true, false, true, false},
      {"a first start without callbacks", "", true, false, 0, "", true, true, true, true},
      {"a first-time callback that fails", "callback_first_time = 'F_broken', callback_begin = 'F_begin'", true, false,
       1, "broken;", true, false, true, true},
      {"a begin callback that fails", "callback_begin = 'F_broken', has_begun = true", true, false, 1, "broken;", false,
       false, false, true},
  };
  int iQuest = 0;
  for (const Case& c : cases) {
    const str sQuest = lw::Format("Q_%d", iQuest);
    MGQuestElement* pElement =
        MakeElement(lw::Format("{ name = 'QE_%d', interaction = 'LD_patch', %s }", iQuest, c.sKeys.c_str()));
    ASSERT_NE(pElement, nullptr) << c.sWhat << ReadLog();
    ASSERT_NE(MakeQuest(lw::Format("{ name = '%s', display_in_tome = %s }", sQuest.c_str(),
                                   c.bQuestInTome ? "true" : "false"),
                        {pElement}),
              nullptr)
        << c.sWhat;
    ++iQuest;
    if (c.bClickedBefore) pElement->SetFirstClic(false);
    ASSERT_TRUE(Script()->DoLuaString("gCalls = ''"));
    TakeCalls();
    Game().m_bTomeNewQuest = false;
    Game().m_sSelectedQuest = "";

    EXPECT_EQ(pElement->NewStart(), c.iResult) << c.sWhat << ReadLog();
    EXPECT_EQ(Script()->GetGlobalString("gCalls", "?"), c.sCalls) << c.sWhat;
    EXPECT_EQ(TakeCalls(), c.bShownInTome ? std::vector<str>{"highlight tome once"} : std::vector<str>{}) << c.sWhat;
    EXPECT_EQ(Game().m_bTomeNewQuest, c.bShownInTome) << c.sWhat;
    EXPECT_EQ(Game().m_sSelectedQuest, c.bShownInTome ? sQuest : "") << c.sWhat;
    EXPECT_TRUE(pElement->HasBegun()) << c.sWhat;
    EXPECT_EQ(pElement->IsCurrentlyInTome(), c.bInTomeAfter) << c.sWhat;
    EXPECT_EQ(pElement->IsFirstClic(), c.bFirstClickLeft) << c.sWhat;
    ASSERT_NE(pElement->GetFirstPercentTimer(), nullptr) << c.sWhat;
    EXPECT_EQ(pElement->GetFirstPercentTimer()->IsPaused(), !c.bTimerRuns) << c.sWhat;
  }
}

TEST_F(QuestElementTest, TheDescriptionConstraintsRefuseBeforeBuilding) {
  const struct {
    const char* sLua;
    bool bBuilt;
  } cases[] = {
      {"{ name = 'a', object_to_see = 'LD_well', see_x = 10 }", false},
      {"{ name = 'b', max_users = -1, min_users = -3 }", false},
      {"{ name = 'c', max_users = 1, min_users = 2 }", false},
      {"{ name = 'd', see_x = 10, see_y = 20, max_users = 2, min_users = 2 }", true},
      {"{ name = 'e', see_x = 10, see_y = 20, max_users = 0, min_users = 0 }", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sLua);
    const ObjectID id = HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT);
    MGQuestElement* pElement = MakeElement(c.sLua);
    EXPECT_EQ(pElement != nullptr, c.bBuilt);
    EXPECT_EQ(HX2DObjectManager::GetObjectByID(id) != nullptr, c.bBuilt);
  }
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), 3);
}

// A template of a kind that cannot be copied, or a training element without an action to name its competence:
// refused when built, and the actions go with the refused element.
TEST_F(QuestElementTest, ATemplateThatCannotBeCopiedRefusesTheElement) {
  TestSource* pSource = AddSource("LD_place");
  TestWork* pFollow = AddWork(ActionType::FOLLOW, pSource);
  const ObjectID followID = pFollow->GetID();
  EXPECT_EQ(MakeElement("{ name = 'QE_follow', interaction = 'LD_place' }", {pFollow}), nullptr);
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(followID), nullptr);
  EXPECT_EQ(MakeElement("{ name = 'QE_train', interaction = 'LD_place', training = true }"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), 2);
}

TEST_F(QuestElementTest, ThePositionToSeeComesFromTheObjectThePointOrTheInteraction) {
  AddSource("LD_old_well", TVec2(300.f, 400.f));
  AddSource("LD_bridge", TVec2(-50.f, 70.f));
  MGQuestElement* pSeen = MakeElement("{ name = 'a', interaction = 'LD_bridge', object_to_see = 'LD_old_well' }");
  MGQuestElement* pPoint = MakeElement("{ name = 'b', interaction = 'LD_bridge', see_x = -1, see_y = 2 }");
  MGQuestElement* pOwn = MakeElement("{ name = 'c', interaction = 'LD_bridge' }");
  ASSERT_NE(pSeen, nullptr);
  ASSERT_NE(pPoint, nullptr);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_EQ(pSeen->GetPosition(), TVec2(300.f, 400.f));
  EXPECT_EQ(pPoint->GetPosition(), TVec2(-1.f, 2.f));
  EXPECT_EQ(pOwn->GetPosition(), TVec2(-50.f, 70.f));
  // Nothing to look at: refused.
  EXPECT_EQ(MakeElement("{ name = 'd', interaction = 'LD_nowhere' }"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 1);
}

TEST_F(QuestElementTest, AStoneFaeryElementHasNoSourceAndNeedsItsBeginCondition) {
  AddSource("LD_Stone_faery_1");
  MGQuestElement* pStone = MakeElement("{ name = 'QE_stone', interaction = 'LD_Stone_faery_1', see_x = 0, see_y = 0 }");
  ASSERT_NE(pStone, nullptr);
  EXPECT_EQ(pStone->GetSource(), nullptr);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  str sEmoticon;
  EXPECT_FALSE(pStone->CanStart(pGnome, sEmoticon));
  EXPECT_EQ(sEmoticon, "emoticone_no");
  EXPECT_NE(ReadLog().find("m_pSource != NULL"), str::npos);
}

// The emoticon shown and the HUD's help line for each way the start test decides (checks aside: they come with
// the requirement rule).
TEST_F(QuestElementTest, CanStartGivesTheEmoticonAndHelpOfEachDecision) {
  TestSource* pSource = AddSource("LD_patch");
  ASSERT_TRUE(Script()->DoLuaString("function F_no() return false end function F_yes() return true end "
                                    "function F_broken() return nil + 1 end"));
  MGQuestElement* pDone = MakeElement("{ name = 'QE_done', interaction = 'LD_patch' }");
  MGQuestElement* pOpen = MakeElement("{ name = 'QE_open', interaction = 'LD_patch' }");
  ASSERT_NE(pDone, nullptr);
  ASSERT_NE(pOpen, nullptr);
  pDone->SetCompletedFlag(true);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  struct Case {
    const char* sLua;
    bool bSourceAvailable;
    bool bExpected;
    const char* sEmoticon;
    std::vector<str> vCalls;
  };
  const Case cases[] = {
      {"{ name = 'QE_a', interaction = 'LD_patch', max_users = 0, min_users = 0 }", true, false,
       "emoticone_too_many_characters", {"help Missing string for label :\"too_many_characters\"\n"}},
      {"{ name = 'QE_b', interaction = 'LD_patch', emoticone = 'emote_x', prerequisites = { 'QE_open' } }", true, false,
       "emote_x", {}},
      {"{ name = 'QE_c', interaction = 'LD_patch', prerequisites = { 'QE_done' } }", true, true, "", {}},
      {"{ name = 'QE_d', interaction = 'LD_patch', emoticone = 'emote_y' }", false, false, "emoticone_no", {}},
      {"{ name = 'QE_e', interaction = 'LD_patch', emoticone = 'emote_y', condition_begin = 'F_no' }", true, false,
       "emoticone_no", {}},
      {"{ name = 'QE_f', interaction = 'LD_patch', emoticone = 'emote_y', condition_begin = 'F_yes' }", false, true,
       "emote_y", {}},
      {"{ name = 'QE_g', interaction = 'LD_patch', emoticone = 'emote_y', activated = false }", false, false, "", {}},
      {"{ name = 'QE_banquet_dance', interaction = 'LD_patch', condition_begin = 'F_no' }", true, false,
       "emote_banquet_drag_over_no", {}},
      // A condition that cannot answer refuses, as a no would.
      {"{ name = 'QE_h', interaction = 'LD_patch', emoticone = 'emote_y', condition_begin = 'F_broken' }", true, false,
       "emoticone_no", {}},
      {"{ name = 'QE_i', interaction = 'LD_patch', emoticone = 'emote_y', condition_begin = 'F_nowhere' }", true,
       false, "emoticone_no", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sLua);
    MGQuestElement* pElement = MakeElement(c.sLua);
    ASSERT_NE(pElement, nullptr);
    pSource->m_bAvailable = c.bSourceAvailable;
    TakeCalls();
    str sEmoticon = "before";
    EXPECT_EQ(pElement->CanStart(pGnome, sEmoticon), c.bExpected);
    EXPECT_EQ(sEmoticon, c.sEmoticon);
    EXPECT_EQ(TakeCalls(), c.vCalls);
  }
}

// A villager put down on a work place is given the element it may start; the drop starts it only while it is
// activated, and then the villager is on it.
TEST_F(QuestElementTest, TheChosenJobStartsOnlyWhileItsElementIsActivated) {
  TestSource* pSource = AddSource("LD_patch");
  MGQuestElement* pElement = MakeElement("{ name = 'QE01', interaction = 'LD_patch', max_users = 2 }",
                                         {AddWork(ActionType::FIX, pSource)});
  ASSERT_NE(pElement, nullptr);
  MGQuest* pQuest = MakeQuest("{ name = 'Q01' }", {pElement});
  ASSERT_NE(pQuest, nullptr);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  pElement->SetActivated(false);
  MGQuestElement::JobChoice choice = MGQuestElement::ChooseJobFor(pGnome, pSource);
  EXPECT_EQ(choice.m_pElement, pElement);
  EXPECT_FALSE(choice.m_bStarts);
  pElement->SetActivated(true);
  choice = MGQuestElement::ChooseJobFor(pGnome, pSource);
  EXPECT_EQ(choice.m_pQuest, pQuest);
  EXPECT_EQ(choice.m_pElement, pElement);
  EXPECT_TRUE(choice.m_bStarts);
  ASSERT_EQ(MGQuestElement::StartJob(choice, pGnome), 0) << ReadLog();
  EXPECT_TRUE(pElement->IsUser(pGnome));
}

TEST_F(QuestElementTest, AnUnpaidBanquetShowsItsPriceWithoutRefusing) {
  AddSource("LD_kitchen");
  ASSERT_TRUE(Script()->DoLuaString("G_banquet_payed = 0"));
  MGQuestElement* pCook = MakeElement("{ name = 'QE_banquet_cook', interaction = 'LD_kitchen' }");
  MGQuestElement* pDance = MakeElement("{ name = 'QE_banquet_dance', interaction = 'LD_kitchen' }");
  ASSERT_NE(pCook, nullptr);
  ASSERT_NE(pDance, nullptr);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  str sEmoticon;
  EXPECT_TRUE(pCook->CanStart(pGnome, sEmoticon));
  const std::vector<str> vCalls = TakeCalls();
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0].substr(0, 8), "tooltip ");
  EXPECT_NE(vCalls[0].find(" 162 534 3 false"), str::npos) << vCalls[0];
  EXPECT_TRUE(pDance->CanStart(pGnome, sEmoticon));
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(pCook->IsBanquet());
  EXPECT_TRUE(pCook->IsBanquetExceptDance());
  EXPECT_TRUE(pDance->IsBanquet());
  EXPECT_FALSE(pDance->IsBanquetExceptDance());
}

// The food bubble of a drop on the unpaid banquet goes once the granary has paid: the work's own test (which runs
// the paying condition) takes it away, and only for the three elements that raise it.
TEST_F(QuestElementTest, APaidBanquetTakesItsFoodBubbleAway) {
  AddSource("LD_kitchen");
  ASSERT_TRUE(Script()->DoLuaString("G_banquet_payed = 0"));
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  str sEmoticon;
  MGQuestElement* pProbe = MakeElement("{ name = 'QE_banquet_cook', interaction = 'LD_kitchen' }");
  ASSERT_NE(pProbe, nullptr);
  EXPECT_TRUE(pProbe->CanStart(pGnome, sEmoticon));
  std::vector<str> vCalls = TakeCalls();
  ASSERT_EQ(vCalls.size(), 1u);
  // "tooltip <text> 162 534 3 false": the text the bubble shows.
  const str sBubble = vCalls[0].substr(8, vCalls[0].rfind(" 162 534") - 8);
  // The names come back in the cases: each element leaves the registry after its case.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pProbe->GetID()), 0);

  struct Case {
    const char* sElement;
    const char* sCondition;  // the work's begin condition, run before the test ("" for none)
    bool bHidden;
  };
  const Case kCases[] = {
      // The condition pays: the bubble goes in the same call.
      {"QE_banquet_cook", "function F_cond() G_banquet_payed = 1 return true end", true},
      {"QE_banquet_brew", "function F_cond() G_banquet_payed = 1 return false end", true},
      {"QE_banquet_play", "", true},
      // Unpaid: the bubble still tells the truth.
      {"QE_banquet_cook", "function F_cond() return false end", false},
      // The dance and other work never raise it.
      {"QE_banquet_dance", "function F_cond() G_banquet_payed = 1 return true end", false},
      {"QE_other", "function F_cond() G_banquet_payed = 1 return true end", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(str(c.sElement) + " " + c.sCondition);
    const bool bPaidBefore = c.sCondition[0] == '\0';
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("G_banquet_payed = %d", bPaidBefore ? 1 : 0)));
    if (c.sCondition[0] != '\0') {
      ASSERT_TRUE(Script()->DoLuaString(c.sCondition));
    }
    const str sCondition = c.sCondition[0] != '\0' ? ", workbegin_condition = 'F_cond'" : "";
    MGQuestElement* pElement =
        MakeElement(lw::Format("{ name = '%s', interaction = 'LD_kitchen'%s }", c.sElement, sCondition.c_str()));
    ASSERT_NE(pElement, nullptr);
    TakeCalls();
    pElement->CanWork();
    vCalls = TakeCalls();
    if (c.bHidden) {
      ASSERT_EQ(vCalls.size(), 1u);
      EXPECT_EQ(vCalls[0], "hide tooltip " + sBubble);
    } else {
      EXPECT_TRUE(vCalls.empty()) << vCalls[0];
    }
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pElement->GetID()), 0);
  }
}

TEST_F(QuestElementTest, ACompetenceCheckNamesWhatIsMissing) {
  AddSource("LD_bridge");
  MGQuestElement* pFix = MakeElement("{ name = 'QE_fix', interaction = 'LD_bridge' }", {}, {Check("knowledge", 1)});
  MGQuestElement* pPool =
      MakeElement("{ name = 'QE_pool', interaction = 'LD_bridge' }", {}, {Check("music", 1, true)});
  MGQuestElement* pFood = MakeElement("{ name = 'QE_food', interaction = 'LD_bridge' }", {}, {Check("food", 60)});
  ASSERT_NE(pFix, nullptr);
  ASSERT_NE(pPool, nullptr);
  ASSERT_NE(pFood, nullptr);
  MGCharacter* pGnome = Villager(Kind::kGnome, "Burdock");
  str sEmoticon;
  EXPECT_FALSE(pFix->CanStart(pGnome, sEmoticon));
  EXPECT_EQ(sEmoticon, "emote_savoir_no");
  EXPECT_FALSE(pPool->CanStart(pGnome, sEmoticon));
  EXPECT_EQ(sEmoticon, "emote_musique_no_tome");
  TakeCalls();
  EXPECT_FALSE(pFood->CanStart(pGnome, sEmoticon));
  EXPECT_EQ(sEmoticon, "");
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(pFood->GetRequirementsText(pGnome), "");
  EXPECT_NE(pFix->GetRequirementsText(pGnome), "");

  // The bottom bar's help and the hover text say the same, in the player's language, the competence named as a
  // common noun inside the sentence.
  const struct {
    const char* sTable;
    const char* sKnowledge;
    const char* sMusicLore;
  } kLanguages[] = {
      {"strings_en.xml", "Needs level 1 in knowledge ", "Needs level 1 of the tome in music lore "},
      {"strings_fr.xml", "Il faut le niveau 1 en savoir ", "Il faut le niveau 1 du grimoire en science de la musique "},
  };
  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language.sTable);
    ASSERT_TRUE(m_pPlatform->GetStringTable()->LoadStringTable(language.sTable));
    const std::pair<MGQuestElement*, const char*> kAsked[] = {{pFix, language.sKnowledge},
                                                               {pPool, language.sMusicLore}};
    for (const auto& element : kAsked) {
      TakeCalls();
      EXPECT_FALSE(element.first->CanStart(pGnome, sEmoticon));
      EXPECT_EQ(TakeCalls(), std::vector<str>{"help " + str(element.second)});
      EXPECT_EQ(element.first->GetRequirementsText(pGnome), element.second);
    }
  }
}

TEST_F(QuestElementTest, TheStartEmoticonFollowsTheFirstActionsKind) {
  TestSource* pSource = AddSource("LD_place");
  const struct {
    ActionType eType;
    const char* sEmoticon;
  } cases[] = {
      {ActionType::GATHER, "emote_action_collecte"},   {ActionType::DEPOSIT, "emoticon_deposit_object"},
      {ActionType::DEPOSIT_OBJECT, "emoticon_deposit_object"}, {ActionType::FIX, "emote_action_reparer"},
      {ActionType::INSPECT, "emoticon_inspect"},       {ActionType::MUSIC, "emoticon_musique"},
      {ActionType::SOW, "emoticon_sow"},               {ActionType::CLEAN, "emote_action_nettoyer"},
      {ActionType::SWEEP, "emote_action_nettoyer"},    {ActionType::DANCE, "emoticone_ok"},
  };
  int i = 0;
  for (const auto& c : cases) {
    MGQuestElement* pElement =
        MakeElement(lw::Format("{ name = 'QE_%d', interaction = 'LD_place' }", i++), {AddWork(c.eType, pSource)});
    ASSERT_NE(pElement, nullptr);
    EXPECT_EQ(pElement->GetStartEmoticon(), c.sEmoticon);
  }
  MGQuestElement* pOwn = MakeElement("{ name = 'QE_own', interaction = 'LD_place', emoticone = 'emoticon_inspect' }",
                                     {AddWork(ActionType::FIX, pSource)});
  EXPECT_EQ(pOwn->GetStartEmoticon(), "emoticon_inspect");
}

// The work left in percent, from each of its sources of truth.
TEST_F(QuestElementTest, ProgressComesFromTheCallbackTheSourceOrTheCompletion) {
  TestSource* pPatch = AddSource("LD_patch");
  auto* pStock = new TestFoodStock(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), "LD_reservoir", TVec2());
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pStock), 0);
  ASSERT_TRUE(Script()->DoLuaString("gProgress = 40 function F_progress() return gProgress end"));
  struct Case {
    const char* sLua;
    float fPatch;
    float fStock;
    bool bCompleted;
    bool bTimerRunOut;
    float fExpected;
  };
  const Case cases[] = {
      {"{ interaction = 'LD_patch', percentage = false }", 60.f, 0.f, false, false, 60.f},
      {"{ interaction = 'LD_patch' }", 60.f, 0.f, false, false, 59.4f},
      // The first percent stays hidden while the first-percent time has not run.
      {"{ interaction = 'LD_patch' }", 100.f, 0.f, false, false, 100.f},
      {"{ interaction = 'LD_patch' }", 100.f, 0.f, false, true, 99.f},
      {"{ interaction = 'LD_patch' }", 99.5f, 0.f, false, false, 99.505f},
      {"{ interaction = 'LD_reservoir', percentage = false }", 0.f, 30.f, false, false, 70.f},
      {"{ interaction = 'LD_Stone_1', see_x = 0, see_y = 0, percentage = false }", 0.f, 0.f, false, false, 100.f},
      {"{ interaction = 'LD_Stone_1', see_x = 0, see_y = 0, percentage = false }", 0.f, 0.f, true, false, 0.f},
      {"{ interaction = 'LD_patch', callback_getprogress = 'F_progress' }", 0.f, 0.f, false, false, 39.6f},
      {"{ interaction = 'LD_patch', callback_getprogress = 'F_progress', percentage = false }", 0.f, 0.f, false,
       false, 40.f},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sLua);
    str sLua = c.sLua;
    sLua.insert(1, lw::Format(" name = 'QE_%d',", i++));
    MGQuestElement* pElement = MakeElement(sLua);
    ASSERT_NE(pElement, nullptr);
    pPatch->m_fPercent = c.fPatch;
    pStock->m_fPercent = c.fStock;
    pElement->SetCompletedFlag(c.bCompleted);
    if (c.bTimerRunOut) pElement->DeleteFirstPercentTimer();
    EXPECT_NEAR(pElement->GetProgressPercent(), c.fExpected, 0.001f);
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(QuestElementTest, AProgressOutOfRangeOrNotANumberIsReported) {
  TestSource* pPatch = AddSource("LD_patch");
  ASSERT_TRUE(Script()->DoLuaString("function F_nan() return 0/0 end function F_inf() return 1/0 end"));
  MGQuestElement* pSource = MakeElement("{ name = 'QE_src', interaction = 'LD_patch' }");
  MGQuestElement* pNan = MakeElement("{ name = 'QE_nan', interaction = 'LD_patch', callback_getprogress = 'F_nan' }");
  MGQuestElement* pInf = MakeElement("{ name = 'QE_inf', interaction = 'LD_patch', callback_getprogress = 'F_inf' }");
  pPatch->m_fPercent = 120.f;
  EXPECT_EQ(pSource->GetProgressPercent(), 0.f);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_VALUE), 1);
  // A script's number that is none counts as a failed call; the HUD's integer never sees it.
  EXPECT_EQ(pNan->GetProgressPercent(), 1.f);
  EXPECT_EQ(pInf->GetProgressPercent(), 1.f);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), 2);
  const str sText = pNan->GetActionDescription(nullptr);
  EXPECT_EQ(sText.substr(sText.size() - 7), " : 98 %");
}

// The HUD's line of each kind of element (worn source, progress script, no source) while it is worked, while its
// first percent is held back, and once the work is over. Over means all done, whatever the source or the script
// still says: a single round of work that leaves the source part full, a script that answers again from the
// start, a source-less element whose work left drops to 0 only at its completion, and the same while the end waits
// to be seen.
TEST_F(QuestElementTest, TheActionLineReadsAHundredPercentOnceTheWorkIsOver) {
  TestSource* pPatch = AddSource("LD_patch");
  AddSource("LD_Stone_1");
  ASSERT_TRUE(Script()->DoLuaString("gProgress = 40 function F_progress() return gProgress end"));
  enum class State { kWorking, kFirstPercent, kCompleted, kWaitingToBeSeen };
  struct Case {
    const char* sWhat;
    const char* sKeys;
    float fPatch;     // the source's stock percent
    double dScript;   // what the progress script answers
    State eState;
    const char* sPercent;  // "" for a line without a percentage
  };
  const Case cases[] = {
      {"source, worked", "interaction = 'LD_patch'", 60.f, 0.0, State::kWorking, " : 40 %"},
      {"source, first touch held back", "interaction = 'LD_patch'", 99.5f, 0.0, State::kFirstPercent, " : 0 %"},
      {"source, first touch shown", "interaction = 'LD_patch'", 99.5f, 0.0, State::kWorking, " : 1 %"},
      {"source, emptied, completed", "interaction = 'LD_patch'", 0.f, 0.0, State::kCompleted, " : 100 %"},
      {"source, one round, completed", "interaction = 'LD_patch'", 100.f, 0.0, State::kCompleted, " : 100 %"},
      {"source, part worn, completed", "interaction = 'LD_patch'", 30.f, 0.0, State::kCompleted, " : 100 %"},
      {"source, nearly empty, waits to be seen", "interaction = 'LD_patch'", 2.f, 0.0, State::kWaitingToBeSeen,
       " : 100 %"},
      {"script, worked", "interaction = 'LD_patch', callback_getprogress = 'F_progress'", 0.f, 40.0, State::kWorking,
       " : 60 %"},
      {"script, at the start", "interaction = 'LD_patch', callback_getprogress = 'F_progress'", 0.f, 100.0,
       State::kFirstPercent, " : 0 %"},
      {"script, done, completed", "interaction = 'LD_patch', callback_getprogress = 'F_progress'", 0.f, 0.0,
       State::kCompleted, " : 100 %"},
      {"script, from the start again, completed", "interaction = 'LD_patch', callback_getprogress = 'F_progress'", 0.f,
       100.0, State::kCompleted, " : 100 %"},
      {"script, nearly done, waits to be seen", "interaction = 'LD_patch', callback_getprogress = 'F_progress'", 0.f,
       1.0, State::kWaitingToBeSeen, " : 100 %"},
      {"no source, held back", "interaction = 'LD_Stone_1'", 0.f, 0.0, State::kFirstPercent, " : 0 %"},
      {"no source, worked", "interaction = 'LD_Stone_1'", 0.f, 0.0, State::kWorking, " : 0 %"},
      {"no source, completed", "interaction = 'LD_Stone_1'", 0.f, 0.0, State::kCompleted, " : 100 %"},
      {"no source, waits to be seen", "interaction = 'LD_Stone_1'", 0.f, 0.0, State::kWaitingToBeSeen, " : 100 %"},
      {"no percentage, completed", "interaction = 'LD_patch', percentage = false", 30.f, 0.0, State::kCompleted, ""},
  };
  const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhat);
    const str sName = lw::Format("QE_%d", i);
    // Seen where the view is, or far beside it for an end that waits to be seen.
    const float fSeeX = c.eState == State::kWaitingToBeSeen ? vView.x + 2000.f : vView.x;
    MGQuestElement* pElement = MakeElement(lw::Format("{ name = '%s', %s, see_x = %g, see_y = %g }", sName.c_str(),
                                                      c.sKeys, fSeeX, vView.y));
    ASSERT_NE(pElement, nullptr);
    ASSERT_NE(MakeQuest(lw::Format("{ name = 'Q_%d' }", i), {pElement}), nullptr);
    ++i;
    pPatch->m_fPercent = c.fPatch;
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("gProgress = %g", c.dScript)));
    if (c.eState != State::kFirstPercent) pElement->DeleteFirstPercentTimer();
    if (c.eState == State::kCompleted || c.eState == State::kWaitingToBeSeen) {
      ASSERT_EQ(pElement->Complete(), 0);
    }
    ASSERT_EQ(pElement->IsCompleted(), c.eState == State::kCompleted);
    ASSERT_EQ(pElement->IsToBeCompleted(), c.eState == State::kWaitingToBeSeen);
    EXPECT_EQ(pElement->GetActionDescription(nullptr), MGLabels::Get(sName, "") + c.sPercent);
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

// The first-percent timer runs only while someone works and the work may go on; a manual clock drives it.
TEST_F(QuestElementTest, TheFirstPercentTimerRunsOnlyWhileTheWorkRuns) {
  TestSource* pPatch = AddSource("LD_patch");
  MGQuestElement* pElement = MakeElement("{ name = 'QE01', interaction = 'LD_patch', max_users = 2 }");
  ASSERT_NE(pElement, nullptr);
  ASSERT_NE(pElement->GetFirstPercentTimer(), nullptr);
  EXPECT_TRUE(pElement->GetFirstPercentTimer()->IsPaused());
  EXPECT_EQ(pElement->GetFirstPercentTimer()->GetLength(), 2.f);
  pPatch->m_fPercent = 99.5f;
  ASSERT_EQ(pElement->Update(1500.f), 0);
  EXPECT_FLOAT_EQ(pElement->GetFirstPercentTimer()->GetTimeLeft(), 2.f);
  pElement->RegisterUser(Villager(Kind::kDryad, "Fernia"));
  ASSERT_EQ(pElement->Update(1500.f), 0);
  EXPECT_FLOAT_EQ(pElement->GetFirstPercentTimer()->GetTimeLeft(), 0.5f);
  // The work done stays under one percent meanwhile: no effect yet.
  EXPECT_EQ(pElement->GetFxCount(), 0);
  EXPECT_EQ(pElement->GetActionDescription(nullptr).substr(pElement->GetActionDescription(nullptr).size() - 6),
            " : 0 %");
  pPatch->m_fPercent = 98.f;
  ASSERT_EQ(pElement->Update(500.f), 0);
  EXPECT_EQ(pElement->GetFirstPercentTimer(), nullptr);
}

// At most one step a frame: from nothing done to half done takes fourteen frames, one, two ... ten, twenty ...
// fifty.
TEST_F(QuestElementTest, ProgressEffectsStepOncePerFrame) {
  TestSource* pPatch = AddSource("LD_patch");
  MGQuestElement* pElement = MakeElement("{ name = 'QE01', interaction = 'LD_patch' }");
  ASSERT_NE(pElement, nullptr);
  pElement->DeleteFirstPercentTimer();
  ASSERT_EQ(pElement->Update(16.f), 0);
  EXPECT_EQ(pElement->GetFxCount(), 0);
  pPatch->m_fPercent = 50.f / 0.99f;  // 49 done
  std::vector<int> vCounts;
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(pElement->Update(16.f), 0);
    vCounts.push_back(pElement->GetFxCount());
  }
  EXPECT_EQ(vCounts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13, 13}));
  pPatch->m_fPercent = 49.f / 0.99f;  // 50 done
  ASSERT_EQ(pElement->Update(16.f), 0);
  EXPECT_EQ(pElement->GetFxCount(), 14);
}

// Completion off screen waits to be seen: a reminder every G_reminder_time seconds, completion after
// G_time_on_sight seconds on screen; leaving the screen starts the count again; the map freezes it all.
TEST_F(QuestElementTest, CompletionOffScreenWaitsToBeSeenLongEnough) {
  AddSource("LD_patch");
  LookAt(TVec2(0.f, 300.f));
  const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
  MGQuestElement* pElement = MakeElement(lw::Format("{ name = 'QE01', interaction = 'LD_patch', gain_feerie = 5, "
                                                    "see_x = %g, see_y = %g }",
                                                    vView.x + 600.f, vView.y));
  ASSERT_NE(pElement, nullptr);
  MGQuest* pQuest = MakeQuest("{ name = 'Q01' }", {pElement});
  ASSERT_NE(pQuest, nullptr);
  EXPECT_FALSE(pElement->IsOnScreen());
  ASSERT_EQ(pElement->Complete(), 0);
  EXPECT_TRUE(pElement->IsToBeCompleted());
  EXPECT_FALSE(pElement->IsCompleted());
  EXPECT_EQ(TakeCalls(), (std::vector<str>{lw::Format("button quest_element_end_text backgrounds/dialog/vignette_fee "
                                                      "(%g, %g) QE01 5 ''",
                                                      vView.x + 600.f, vView.y)}));
  // Asked again while pending: nothing more.
  ASSERT_EQ(pElement->Complete(), 0);
  EXPECT_TRUE(TakeCalls().empty());

  ASSERT_EQ(pElement->Update(100.f), 0);  // the reminder starts
  for (int i = 0; i < 10; ++i) ASSERT_EQ(pElement->Update(1000.f), 0);
  EXPECT_EQ(TakeCalls().size(), 1u);

  LookAt(pElement->GetPosition());
  ASSERT_TRUE(pElement->IsOnScreen());
  ASSERT_EQ(pElement->Update(16.f), 0);  // the sight timer starts
  ASSERT_EQ(pElement->Update(2000.f), 0);
  LookAt(TVec2(vView.x, vView.y));
  ASSERT_EQ(pElement->Update(16.f), 0);
  EXPECT_FLOAT_EQ(pElement->GetSightTimer()->GetTimeLeft(), 3.f);
  LookAt(pElement->GetPosition());
  // The map open: nothing advances.
  Game().m_eGameState = GameState::MAP;
  ASSERT_EQ(pElement->Update(5000.f), 0);
  EXPECT_FALSE(pElement->IsCompleted());
  EXPECT_FLOAT_EQ(pElement->GetSightTimer()->GetTimeLeft(), 3.f);
  Game().m_eGameState = GameState::PLAYING;
  ASSERT_EQ(pElement->Update(2999.f), 0);
  EXPECT_FALSE(pElement->IsCompleted());
  const double dFaerie = Game().m_dFaerie;
  ASSERT_EQ(pElement->Update(1.f), 0);
  EXPECT_TRUE(pElement->IsCompleted());
  EXPECT_FALSE(pElement->IsToBeCompleted());
  EXPECT_EQ(pElement->GetSightTimer(), nullptr);
  EXPECT_EQ(pElement->GetReminderTimer(), nullptr);
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie + 5.0);
  // Its quest had no other element: completed with it.
  EXPECT_TRUE(pQuest->IsCompleted());
}

// A job completed while the game was closed waits quietly to be seen (the away report tells of it). Once seen,
// it is an ordinary completed job: when a script takes the completion back and the job completes again on screen,
// its end message shows, whether it was seen on screen or later off it.
TEST_F(QuestElementTest, AJobCompletedAwayTellsItsNextCompletion) {
  AddSource("LD_patch");
  const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
  MGQuestElement* pElement = MakeElement(lw::Format("{ name = 'QE01', interaction = 'LD_patch', gain_feerie = 5, "
                                                    "see_x = %g, see_y = %g }",
                                                    vView.x, vView.y));
  MGQuestElement* pOther = MakeElement("{ name = 'QE02', interaction = 'LD_patch', see_x = 0, see_y = 0 }");
  ASSERT_NE(pElement, nullptr);
  ASSERT_NE(MakeQuest("{ name = 'Q01' }", {pElement, pOther}), nullptr);
  ASSERT_TRUE(pElement->IsOnScreen());

  pElement->SetTimeToTimeCompleted(true);
  ASSERT_EQ(pElement->Complete(), 0);
  EXPECT_TRUE(pElement->IsToBeCompleted());
  EXPECT_TRUE(TakeCalls().empty());
  ASSERT_EQ(pElement->Update(16.f), 0);  // the sight timer starts
  ASSERT_EQ(pElement->Update(10000.f), 0);
  ASSERT_TRUE(pElement->IsCompleted());
  EXPECT_FALSE(pElement->IsTimeToTimeCompleted()) << "seen: no longer a completion of the time away";
  TakeCalls();

  const struct {
    TVec2 vLookAt;
    str sCall;
  } kAgain[] = {
      {TVec2(vView.x, vView.y), "info quest_element_end_text backgrounds/dialog/vignette_fee QE01 5 ''"},
      {TVec2(vView.x + 600.f, vView.y),
       lw::Format("button quest_element_end_text backgrounds/dialog/vignette_fee (%g, %g) QE01 5 ''", vView.x,
                  vView.y)},
  };
  for (const auto& again : kAgain) {
    SCOPED_TRACE(again.sCall.c_str());
    LookAt(again.vLookAt);
    pElement->SetCompletedFlag(false);
    ASSERT_EQ(pElement->Complete(), 0);
    const std::vector<str> vCalls = TakeCalls();
    ASSERT_FALSE(vCalls.empty());
    EXPECT_EQ(vCalls.front(), again.sCall);
    LookAt(TVec2(vView.x, vView.y));
    ASSERT_EQ(pElement->Update(16.f), 0);
    ASSERT_EQ(pElement->Update(10000.f), 0);
    EXPECT_TRUE(pElement->IsCompleted());
    TakeCalls();
  }
}

// On screen the element completes at once: it pays, tells the HUD, releases its workers (even one whose brain
// does not hold the job, which would otherwise be asked again for ever) and notifies its quest.
TEST_F(QuestElementTest, CompletionOnScreenPaysReleasesTheWorkersAndNotifiesTheQuest) {
  AddSource("LD_patch");
  ASSERT_TRUE(Script()->DoLuaString("gEnded = 0 function F_end() gEnded = gEnded + 1 end"));
  const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
  MGQuestElement* pElement = MakeElement(lw::Format("{ name = 'QE01', interaction = 'LD_patch', gain_feerie = 5, "
                                                    "max_users = 2, callback_end = 'F_end', see_x = %g, see_y = %g }",
                                                    vView.x, vView.y));
  MGQuestElement* pOther = MakeElement("{ name = 'QE02', interaction = 'LD_patch', see_x = 0, see_y = 0 }");
  ASSERT_NE(pElement, nullptr);
  MGQuest* pQuest = MakeQuest("{ name = 'Q01', gain_feerie = 20 }", {pElement, pOther});
  ASSERT_NE(pQuest, nullptr);
  MGCharacter* pFernia = Villager(Kind::kDryad, "Fernia");
  MGCharacter* pWillowen = Villager(Kind::kPixie, "Willowen");
  ASSERT_EQ(pElement->RegisterUser(pFernia), 0);
  ASSERT_EQ(pElement->RegisterUser(pWillowen), 0);
  const double dFaerie = Game().m_dFaerie;
  ASSERT_EQ(pElement->Complete(), 0) << ReadLog();
  EXPECT_TRUE(pElement->IsCompleted());
  EXPECT_TRUE(pElement->GetUsers().empty());
  EXPECT_EQ(EvalNumber("gEnded"), 1.0);
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie + 5.0);
  EXPECT_EQ(TakeCalls(), (std::vector<str>{"info quest_element_end_text backgrounds/dialog/vignette_fee QE01 5 ''",
                                           "hudfx fx/fx_update_hud_big.lua -250 8"}));
  // Completed once: asked again, it pays nothing more.
  ASSERT_EQ(pElement->Complete(), 0);
  EXPECT_EQ(EvalNumber("gEnded"), 1.0);
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie + 5.0);
  // The quest waits for its other element.
  EXPECT_FALSE(pQuest->IsCompleted());
  pOther->SetCompletedFlag(true);
  ASSERT_EQ(pQuest->NotifyCompleted(), 0);
  EXPECT_TRUE(pQuest->IsCompleted());
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie + 25.0);
}

TEST_F(QuestElementTest, AnElementThatIsNotSetCompletedStaysOpen) {
  AddSource("LD_berry_bush");
  MGQuestElement* pGather = MakeElement(
      "{ name = 'QE_gather_food', interaction = 'LD_berry_bush', must_be_set_completed = false, "
      "must_be_seen_to_be_completed = false, max_users = 2, gain_feerie = 3 }");
  MGQuestElement* pBanquet = MakeElement(
      "{ name = 'QE_banquet_dance', interaction = 'LD_berry_bush', must_be_set_completed = false, "
      "must_notify_all_users = true, must_be_seen_to_be_completed = false, max_users = 2 }");
  ASSERT_NE(MakeQuest("{ name = 'Q_population' }", {pGather, pBanquet}), nullptr);
  MGCharacter* pA = Villager(Kind::kGnome, "Burdock");
  MGCharacter* pB = Villager(Kind::kDryad, "Fernia");
  pGather->RegisterUser(pA);
  pBanquet->RegisterUser(pB);
  const double dFaerie = Game().m_dFaerie;
  ASSERT_EQ(pGather->Complete(), 0) << ReadLog();
  ASSERT_EQ(pBanquet->Complete(), 0);
  EXPECT_FALSE(pGather->IsCompleted());
  EXPECT_FALSE(pBanquet->IsCompleted());
  EXPECT_EQ(pGather->GetUsers(), std::list<MGCharacter*>{pA});
  EXPECT_TRUE(pBanquet->GetUsers().empty());
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie);
}

TEST_F(QuestElementTest, TheSaveBlockIsWrittenKeyByKey) {
  AddSource("LD_mill_field");
  MGQuestElement* pElement =
      MakeElement("{ name = 'QE04', interaction = 'LD_mill_field', stock = 'LD_re\"serv\\\\oir' }");
  ASSERT_NE(pElement, nullptr);
  pElement->SetFxCount(7);
  pElement->SetFirstClic(false);
  ErrorCodeID result = 1;
  str sSaved = SaveToText(*pElement, &result);
  EXPECT_EQ(result, 0);
  const str sHead = sSaved.substr(0, sSaved.find("completed = "));
  EXPECT_EQ(sSaved.substr(sHead.size()),
            "completed = false,\ntimetotimecompleted = false,\ntobecompleted = false,\nhas_begun = false,\n"
            "currently_in_tome = false,\nactivated = true,\nfx_count = 7,\nstock = \"LD_re\\\"serv\\\\oir\",\n"
            "first_clic = false,\nfirstpercentLeftTime = 2.000000,\nfirstpercentpaused = true,\n");
  pElement->DeleteFirstPercentTimer();
  sSaved = SaveToText(*pElement, &result);
  EXPECT_EQ(sSaved.substr(sSaved.size() - 25), "firstpercentdone = true,\n");
  // A short write is a failure.
  SaveToText(*pElement, &result, 10);
  EXPECT_NE(result, 0);
}

TEST_F(QuestElementTest, SharedValuesAreReadOnceAndEmptyWithEveryGame) {
  EXPECT_EQ(MGQuestElement::m_sBanquetCook, "QE_banquet_cook");
  EXPECT_EQ(MGQuestElement::m_iTutoPercent, 10);
  ASSERT_TRUE(Script()->DoLuaString("G_banquet_cook = 'other'"));
  ASSERT_EQ(MGQuestElement::ReadSharedValues(), 0);
  EXPECT_EQ(MGQuestElement::m_sBanquetCook, "QE_banquet_cook");
  // A new game starts without them; a missing one is reported and stops the game window.
  MGQuestElement::ResetSharedValues();
  ASSERT_TRUE(Script()->DoLuaString("G_banquet_dance = nil"));
  EXPECT_EQ(MGQuestElement::ReadSharedValues(), 1);
  EXPECT_EQ(MGQuestElement::m_sBanquetCook, "other");
  EXPECT_NE(ReadLog().find("MGQuestElement::m_sBanquetDance != \"\""), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
}

// Waits for the deposit action (MGDeposit::Create and SetStock of slice work).
TEST_F(QuestElementTest, ChangeDepositZoneMovesTheDepositsOfTheOldStock) {
  auto* pReservoir = new TestFoodStock(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), "LD_reservoir", TVec2());
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pReservoir), 0);
  auto* pMill = new TestFoodStock(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), "LD_mill_stock", TVec2());
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pMill), 0);
  MGDepositDesc desc;
  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_DEPOSITE);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_DEPOSITE);
  desc.m_sStock = "LD_reservoir";
  auto* pDeposit = new MGDeposit();
  ASSERT_EQ(pDeposit->Create(&desc), 0);
  MGQuestElement* pElement = MakeElement("{ name = 'QE_train_nature', interaction = 'LD_reservoir', "
                                         "stock = 'LD_reservoir' }",
                                         {pDeposit});
  ASSERT_NE(pElement, nullptr);
  // Not the stock it names: refused.
  EXPECT_EQ(pElement->ChangeDepositZone("LD_other", pMill), 1);
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 1);
  ASSERT_EQ(pElement->ChangeDepositZone("LD_reservoir", pMill), 0);
  EXPECT_EQ(pElement->GetStockName(), "LD_mill_stock");
  EXPECT_EQ(pDeposit->GetStockName(), "LD_mill_stock");
  // And back: the deposit now names the mill.
  EXPECT_EQ(pElement->ChangeDepositZone("LD_mill_stock", pReservoir), 0);
}
