// The quest scripts' constructors and functions, called from Lua as the quest files and the tome call them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGMove.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindActions.h"
#include "game/script/MGBindQuests.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

// Binds the action and quest constructors and the quest functions, so that a Lua table builds real
// objects. A constructor puts its record on the pending list, an enclosing constructor claims what
// its nested calls left there, and finished quests and elements are then found by name in the
// registry. What a script got wrong shows in the log and in m_Host.m_iWindowErrors, which a mere
// warning leaves alone.
class BindQuestsTest : public WithTheGame<QuestTest> {
 protected:
  void SetUp() override {
    WithTheGame<QuestTest>::SetUp();
    // These values are static and outlive a test. Without the reset the first quest of a test
    // would meet names read by an earlier one instead of reading them itself.
    MGQuestElement::ResetSharedValues();
    lua_State* L = Script()->GetState();
    ASSERT_EQ(MGRegisterActionGlobals(L), 0);
    ASSERT_EQ(MGRegisterQuestConstructors(L), 0);
    ASSERT_EQ(MGRegisterQuestGlobals(L), 0);
    // Check{} is the requirement checks' own constructor: a record on the pending list is all a quest needs.
    lua_pushcfunction(L, &BindQuestsTest::LuaCheck);
    lua_setglobal(L, "Check");
  }
  void TearDown() override {
    // Entries no constructor claimed, such as those nested in a refused element, would otherwise
    // wait on the list for the next test's quest to claim.
    ClearPendingObjects();
    WithTheGame<QuestTest>::TearDown();
  }

  // Lua calls it as a plain C function, hence static. The record travels through the pending list
  // and not as a Lua result, so 0 values are returned. A missing value_type becomes an empty word,
  // while a number passes lua_isstring and is kept as text.
  static int LuaCheck(lua_State* L) {
    auto* pCheck = new MGCheck();
    lua_getfield(L, 1, "value_type");
    pCheck->m_sValueType = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    PushPendingObject(pCheck);
    return 0;
  }

  void Run(const str& sLua) { ASSERT_TRUE(Script()->DoLuaString(sLua)) << m_sScriptErrors; }

  // Joins the table returned by sCall into a global, because locals are gone once the chunk has
  // ended. An empty list gives an empty string and a missing global gives "?", so the two cannot
  // be confused. After a failed call gList may still hold the previous list, but Run() has by then
  // failed the test.
  str List(const str& sCall) {
    Run("local t = " + sCall + " gList = table.concat(t, ',')");
    return Script()->GetGlobalString("gList", "?");
  }

  // Yields nullptr both for an unknown name and for an object of another type, so check the result
  // before use unless the script has just built the quest.
  static MGQuest* Quest(const str& sName) {
    return dynamic_cast<MGQuest*>(HX2DObjectManager::GetObject(Class::MG_QUEST, sName));
  }
  static MGQuestElement* Element(const str& sName) {
    return dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, sName));
  }
};

} // namespace

// Nested tables reach their constructor last-first.
TEST_F(BindQuestsTest, AQuestClaimsItsChecksAndElementsLastFirst) {
  AddSource("LD_patch");
  // Lua runs the nested calls before the call around them. The two Moves and the nature check are
  // pending when QE_first is built and claims them. QE_second then finds nothing of its own and
  // leaves QE_first on the list. The quest at last takes both elements and the faerie check.
  Run(R"(
    gHandle = Quest{
      name = "Q01", id = 999, gain_feerie = 20.9, callback_bestiary = { "page_a", "page_b" },
      Quest_Element{ name = "QE_first", interaction = "LD_patch", Move{ destinationX = 1 }, Move{ destinationX = 2 },
                     Check{ value_type = "nature" } },
      Quest_Element{ name = "QE_second", interaction = "LD_patch" },
      Check{ value_type = "faerie" },
    }
  )");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_TRUE(GetPendingObjects().empty());
  MGQuest* pQuest = Quest("Q01");
  ASSERT_NE(pQuest, nullptr);
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(pQuest->GetID()), Class::MG_QUEST);
  // 999 has the low byte 231. The quest's own low byte differs because its id comes from the
  // registry and the script's id key is ignored.
  EXPECT_NE(pQuest->GetID() & 0xFF, 999 & 0xFF);
  // 20.9 is cut to 20, not rounded to 21.
  EXPECT_EQ(pQuest->GetGainFaerie(), 20);
  ASSERT_EQ(pQuest->GetChecks().size(), 1u);
  EXPECT_EQ(pQuest->GetChecks()[0].GetValueType(), "faerie");
  std::list<MGQuestElement*> lElements = pQuest->GetQuestElements();
  ASSERT_EQ(lElements.size(), 2u);
  EXPECT_EQ(lElements.front()->GetName(), "QE_second");
  EXPECT_EQ(lElements.back()->GetName(), "QE_first");
  MGQuestElement* pFirst = lElements.back();
  EXPECT_EQ(pFirst->GetParent(), pQuest);
  ASSERT_EQ(pFirst->GetActions().size(), 2u);
  // Claiming from the end of the list puts the Move written second, with destinationX = 2, in
  // front. Code that takes the first action has to count on this reversal.
  EXPECT_EQ(static_cast<MGMove*>(pFirst->GetActions().front())->GetDestination().x, 2.f);
  ASSERT_EQ(pFirst->GetChecks().size(), 1u);
  // The first quest read the banquet's names.
  EXPECT_EQ(MGQuestElement::m_sBanquetPlay, "QE_banquet_play");
  // Each user gets fresh copies of the template actions, of their class, registered.
  std::list<MGAction*> lCopies = pFirst->CopyActions();
  ASSERT_EQ(lCopies.size(), 2u);
  for (MGAction* pCopy : lCopies) {
    EXPECT_EQ(HX2DObjectManager::GetClassFromID(pCopy->GetID()), Class::MG_MOVE);
    EXPECT_EQ(HX2DObjectManager::GetObjectByID(pCopy->GetID()), pCopy);
  }
  EXPECT_EQ(static_cast<MGMove*>(lCopies.front())->GetDestination().x, 2.f);
  EXPECT_NE(lCopies.front(), pFirst->GetActions().front());
  for (MGAction* pCopy : lCopies) HX2DObjectManager::UnRegisterObject(pCopy->GetID());
}

// A Check's value_type the rule does not know is told in a warning naming the word and the check's owner; the check
// is kept, tested against the faerie. The known words pass in silence.
TEST_F(BindQuestsTest, AnUnknownCheckWordIsToldWithItsOwnerAndKeptAsAFaerieCheck) {
  AddSource("LD_patch");
  struct Case {
    const char* sWord;
    bool bWarned;
  };
  // The first six words are known. The others include near misses: a capital letter or a trailing
  // space is enough to make a word unknown, so words are compared whole and with their case.
  const Case cases[] = {
      {"nature", false}, {"exploration", false}, {"knowledge", false}, {"music", false}, {"food", false},
      {"faerie", false}, {"Nature", true}, {"musique", true}, {"fairy", true}, {"food ", true}, {"", true},
  };
  auto warnings = [this]() {
    const str sLog = ReadLog();
    // The needle closes the bracket after the id, so a longer id that begins with the same digits
    // does not match. The count covers the log from its start; callers subtract the count taken
    // before.
    const str sNeedle = "WARNING ( ID : " + std::to_string(ERROR_WRONG_LUA_VALUE) + " )";
    int n = 0;
    for (size_t pos = sLog.find(sNeedle); pos != str::npos; pos = sLog.find(sNeedle, pos + 1)) ++n;
    return n;
  };
  int iQuest = 0;
  for (const Case& c : cases) {
    // Quests of earlier cases stay registered, so each case needs names of its own. They also tie
    // a line of the growing log to its case.
    ++iQuest;
    const int iWarningsBefore = warnings();
    const str sQuest = lw::Format("Q_%d", iQuest);
    const str sElement = lw::Format("QE_%d", iQuest);
    // The element's check, then the quest's own.
    Run(lw::Format(R"(Quest{ name = "%s", Quest_Element{ name = "%s", interaction = "LD_patch",
                                                        Check{ value_type = "%s" } },
                           Check{ value_type = "%s" } })",
                   sQuest.c_str(), sElement.c_str(), c.sWord, c.sWord));
    ASSERT_NE(Quest(sQuest), nullptr) << c.sWord;
    ASSERT_EQ(Quest(sQuest)->GetChecks().size(), 1u) << c.sWord << ": the check is kept";
    ASSERT_EQ(Element(sElement)->GetChecks().size(), 1u) << c.sWord << ": the check is kept";
    EXPECT_EQ(warnings() - iWarningsBefore, c.bWarned ? 2 : 0) << c.sWord;
    const str sLog = ReadLog();
    const str sWord = lw::Format("value_type \"%s\"", c.sWord);
    EXPECT_EQ(sLog.find("a Check of quest \"" + sQuest + "\" has the " + sWord) != str::npos, c.bWarned) << c.sWord;
    EXPECT_EQ(sLog.find("a Check of quest element \"" + sElement + "\" has the " + sWord) != str::npos, c.bWarned)
        << c.sWord;
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << "a warning, the game goes on";
}

TEST_F(BindQuestsTest, ARefusedElementBuildsNothingAndLeavesItsNestedEntries) {
  Run(R"(
    Quest_Element{ name = "QE_bad", object_to_see = "LD_well", see_x = 3, Move{} }
  )");
  EXPECT_EQ(Element("QE_bad"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), 1);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  // Move{} ran before the element was refused and was already pending. The refused element claimed
  // nothing, so the Move is still on the list, where a later constructor may find it.
  ASSERT_EQ(GetPendingObjects().size(), 1u);
  EXPECT_NE(dynamic_cast<MGMove*>(GetPendingObjects().back()), nullptr);
}

// Every object needs a name: a nameless quest is refused, reported, and takes its elements with it.
TEST_F(BindQuestsTest, ANamelessQuestIsRefusedWithItsElements) {
  AddSource("LD_patch");
  // Asking for a free id reserves nothing. It is the id the nameless quest would take, and the one
  // the next quest must get once the refusal has left it free.
  const ObjectID id = HX2DObjectManager::GetAvailableID(Class::MG_QUEST);
  Run("Quest{ id = 12345, Quest_Element{ name = 'QE_orphan', interaction = 'LD_patch' } }");
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(id), nullptr);
  EXPECT_EQ(Element("QE_orphan"), nullptr);
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 1);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  // The id key is not read: the next quest takes the first free id.
  Run("Quest{ name = 'Q01', id = 12345 }");
  ASSERT_NE(Quest("Q01"), nullptr);
  EXPECT_EQ(Quest("Q01")->GetID(), id);
}

TEST_F(BindQuestsTest, TheTomeListsSortQuestsByTheirFlags) {
  AddSource("LD_patch");
  TestSource* pWorked = AddSource("LD_worked");
  // Half done: quests whose element works on this source count as in progress, while those on
  // LD_patch have merely begun.
  pWorked->m_fPercent = 50.f;
  // The letters after Q_ give the name order, and Q_b is made before Q_a, so the first list can
  // match only if it is sorted by name. A quest with no primary_quest or display_in_tome key is
  // primary and shown; without currently_in_tome it is not in the tome.
  Run(R"(
    Quest{ name = "Q_b_primary_begun", currently_in_tome = true,
           Quest_Element{ name = "QE1", interaction = "LD_patch" } }
    Quest{ name = "Q_a_primary_progress", currently_in_tome = true,
           Quest_Element{ name = "QE2", interaction = "LD_worked" } }
    Quest{ name = "Q_c_secondary_begun", currently_in_tome = true, primary_quest = false }
    Quest{ name = "Q_d_secondary_progress", currently_in_tome = true, primary_quest = false,
           Quest_Element{ name = "QE3", interaction = "LD_worked" } }
    Quest{ name = "Q_e_not_in_tome" }
    Quest{ name = "Q_f_hidden", currently_in_tome = true, display_in_tome = false }
    Quest{ name = "Q_g_done_primary" }
    Quest{ name = "Q_h_done_secondary", primary_quest = false, currently_in_tome = true }
    Quest{ name = "Q_i_done_hidden", display_in_tome = false }
    CompleteQuest("Q_g_done_primary", true)
    CompleteQuest("Q_h_done_secondary", true)
    CompleteQuest("Q_i_done_hidden", true)
  )");
  // The level is loaded: the elements find their sources.
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST_ELEMENT)) entry.second->PostCreate();
  // Q_h is completed and still in the tome, so it is listed. Q_g is completed but was not put in
  // the tome: it is missing here and yet appears among the completed primary quests below. Q_f and
  // Q_i are hidden and appear in none of these lists.
  EXPECT_EQ(List("GetQuestsToDisplay()"),
            "Q_a_primary_progress,Q_b_primary_begun,Q_c_secondary_begun,Q_d_secondary_progress,Q_h_done_secondary");
  EXPECT_EQ(List("GetPrimaryBegunQuestsToDisplay()"), "Q_b_primary_begun");
  EXPECT_EQ(List("GetSecondaryBegunQuestsToDisplay()"), "Q_c_secondary_begun");
  EXPECT_EQ(List("GetPrimaryInProgressQuestsToDisplay()"), "Q_a_primary_progress");
  EXPECT_EQ(List("GetSecondaryInProgressQuestsToDisplay()"), "Q_d_secondary_progress");
  EXPECT_EQ(List("GetPrimaryCompletedQuestsToDisplay()"), "Q_g_done_primary");
  EXPECT_EQ(List("GetSecondaryCompletedQuestsToDisplay()"), "Q_h_done_secondary");
}

TEST_F(BindQuestsTest, BestiaryPagesAreSortedAndListedOnceAndAVillagerWithoutPetIsSkipped) {
  MGGame* pGame = MGGame::GetInstance();
  // Gives access to a member the test could not name on MGGame itself. The using declaration still
  // names the member of MGGame, so the pointer to member taken from it applies to a plain MGGame
  // object without a cast.
  struct Pages : MGGame {
    using MGGame::m_sBestiaryPages;
  };
  str(&vPages)[12] = pGame->*(&Pages::m_sBestiaryPages);
  const char* pages[12] = {"p_faery", "p_spirit", "p_hermit", "p_firefly", "p_bee",  "p_chimere",
                           "p_gnome", "p_muse",   "p_pixie",  "p_dryade",  "p_sage", "p_farfadet"};
  for (int i = 0; i < 12; ++i) vPages[i] = pages[i];
  MakeVillager("{ moral = 80 }", "Burdock");
  // A villager whose pet is gone.
  class Petless : public MGGnome {
   public:
    Petless(ObjectID id, const str& sName) {
      m_ObjectID = id;
      m_sName = sName;
    }
  };
  // Registered without the registry's update, so the test's own to free.
  const ObjectID petlessID = HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(new Petless(petlessID, "Aaron"), true), 0);
  EXPECT_EQ(List("GetBestiaryPagesToDisplay()"), "p_dryade,p_faery,p_gnome,p_pixie");
  // The frame's count (its list kept from one call to the next) agrees with the list at every step.
  EXPECT_EQ(MGCountBestiaryPages(pGame), 4u);
  Run(R"(
    Quest{ name = "Q01", has_begun = true, callback_bestiary = { "p_sage", "p_gnome" } }
    Quest{ name = "Q02", callback_bestiary = { "p_spirit" } }
  )");
  // Q01 names p_sage and p_gnome, but p_gnome was already listed, so four pages become five. Q02
  // has not begun, and its p_spirit stays out until the quest counts as tested.
  EXPECT_EQ(List("GetBestiaryPagesToDisplay()"), "p_dryade,p_faery,p_gnome,p_pixie,p_sage");
  EXPECT_EQ(MGCountBestiaryPages(pGame), 5u);
  Quest("Q02")->SetTested(true);
  EXPECT_EQ(List("GetBestiaryPagesToDisplay()"), "p_dryade,p_faery,p_gnome,p_pixie,p_sage,p_spirit");
  EXPECT_EQ(MGCountBestiaryPages(pGame), 6u);
  EXPECT_EQ(MGBestiaryPagesToDisplay(pGame).size(), 6u);
  EXPECT_EQ(MGCountBestiaryPages(nullptr), 0u);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  EXPECT_EQ(HX2DObjectManager::UnRegisterObject(petlessID), 0);
}

// The frame's count is kept from one call to the next while nothing it counts has changed: after every kind of change
// (a quest made, begun, tested, completed or taken back, a saved quest's flags, a pet of a new kind, a villager gone,
// the game's page names read again, everything deleted as a new game or a load does) it is the number of pages a
// fresh gathering lists.
TEST_F(BindQuestsTest, TheFramesBestiaryCountFollowsEveryKindOfChange) {
  MGGame* pGame = MGGame::GetInstance();
  lua_State* L = Script()->GetState();
  // Bound under a name of its own, because Quest must remain the constructor for the steps that
  // make quests.
  LuaBindInstanceMethod<&MGGame::GetInstance>(L, "QuestFromSave", &MGQuestFromSave);
  Run(R"(
    bestiary_page_faery, bestiary_page_pixie = "p_faery", "p_pixie"
    bestiary_page_gnome, bestiary_page_dryade = "p_gnome", "p_dryade"
    bestiary_page_chimere = "p_chimere"
  )");
  pGame->ReadBestiaryPages();
  MGCharacter* pVillager = MakeVillager("{ moral = 80 }", "Burdock");
  ASSERT_NE(pVillager, nullptr) << ReadLog();
  struct Step {
    const char* sChange;
    // An ASSERT inside this function leaves that function alone; the loop still compares the
    // counts afterwards.
    std::function<void()> change;
    size_t uPages;
  };
  // The start is p_faery, p_pixie, p_gnome and p_dryade, so 4. Giving bestiary_page_dryade the
  // value p_faery leaves 3. A quest adds its page while it is begun, tested or completed: p_sage
  // makes 4, p_bee 5. A pet turned chimera adds p_chimere, 6. Once quests and villagers are
  // deleted, the 3 of the game itself remain.
  const Step kSteps[] = {
      {"the first count", [] {}, 4},
      {"the game's page names read again",
       [&] {
         Run(R"(bestiary_page_dryade = "p_faery")");
         pGame->ReadBestiaryPages();
       },
       3},
      {"a quest made, not begun", [&] { Run(R"(Quest{ name = "Q01", callback_bestiary = { "p_sage" } })"); }, 3},
      {"the quest begun", [&] { ASSERT_EQ(Quest("Q01")->NewStart(nullptr), 0); }, 4},
      {"a quest made begun",
       [&] { Run(R"(Quest{ name = "Q02", has_begun = true, callback_bestiary = { "p_bee" } })"); }, 5},
      {"its start taken back", [&] { Quest("Q02")->SetHasBegun(false); }, 4},
      {"it is tested", [&] { Quest("Q02")->SetTested(true); }, 5},
      {"its test taken back", [&] { Quest("Q02")->SetTested(false); }, 4},
      {"it is completed", [&] { ASSERT_EQ(Quest("Q02")->SetCompleted(), 0); }, 5},
      {"its completion taken back", [&] { Quest("Q02")->SetCompletedFlag(false); }, 4},
      {"its flags from a save", [&] { Run(R"(QuestFromSave{ name = "Q02", has_begun = true })"); }, 5},
      {"a pet turned into a chimera", [&] { ASSERT_EQ(pVillager->GetAnimal()->SetType(AnimalType::CHIMERE), 0); }, 6},
      {"the pet back to its kind", [&] { ASSERT_EQ(pVillager->GetAnimal()->SetType(AnimalType::GERBOISE), 0); }, 5},
      {"a second villager's pet a chimera",
       [&] {
         MGCharacter* pOther = MakeVillager("{ moral = 80 }", "Aaron");
         ASSERT_NE(pOther, nullptr) << ReadLog();
         ASSERT_EQ(pOther->GetAnimal()->SetType(AnimalType::CHIMERE), 0);
       },
       6},
      {"that villager gone",
       [&] {
         const ObjectID otherID = HX2DObjectManager::GetObject(Class::MG_CHARACTER, "Aaron")->GetID();
         ASSERT_EQ(HX2DObjectManager::UnRegisterObject(otherID), 0);
       },
       5},
      {"everything deleted", [] { HX2DObjectManager::DeleteAll(); }, 3},
  };
  // The steps build on each other, so their order counts. DeleteAll() has to stay last: it leaves
  // pVillager pointing at a deleted villager and takes Q02 away.
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.sChange);
    step.change();
    // The fresh gathering is the measure for the kept count. Checking it against uPages too rules
    // out that both are wrong together.
    const size_t uFresh = MGBestiaryPagesToDisplay(pGame).size();
    EXPECT_EQ(uFresh, step.uPages);
    EXPECT_EQ(MGCountBestiaryPages(pGame), uFresh);
    // Asked again with nothing changed, the count stays.
    EXPECT_EQ(MGCountBestiaryPages(pGame), uFresh);
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindQuestsTest, ElementFunctionsFollowTheirLookupRules) {
  AddSource("LD_patch");
  Run(R"(
    Quest{ name = "Q01", Quest_Element{ name = "QE01", interaction = "LD_patch", max_users = 2 } }
  )");
  MGQuestElement* pElement = Element("QE01");
  ASSERT_NE(pElement, nullptr);
  // One registered user and one on standby: the number counts both, 2, while the list of users
  // names Burdock alone.
  pElement->RegisterUser(MakeVillager("{ moral = 80 }", "Burdock"));
  pElement->IncreaseStandbyCount();
  EXPECT_EQ(EvalNumber("GetNumberOfUsersUsingQuestElement('QE01')"), 2.0);
  EXPECT_EQ(List("GetQuestElementUsers('QE01')"), "Burdock");
  EXPECT_EQ(EvalNumber("IsCharacterUsingQuestElement('QE01', 'Burdock') and 1 or 0"), 1.0);
  EXPECT_EQ(EvalNumber("IsCharacterUsingQuestElement('QE01', 'Fernia') and 1 or 0"), 0.0);
  EXPECT_EQ(EvalNumber("SetQuestElementActivated('QE01', false)"), 0.0);
  EXPECT_FALSE(pElement->IsActivated());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  // An unknown name: reported by the lookup (ERROR_KEY_MISSING), then by the function (ERROR_NULL_POINTER); 1 all
  // the same.
  EXPECT_EQ(EvalNumber("GetNumberOfUsersUsingQuestElement('nope')"), 1.0);
  EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), 1);
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 1);
  EXPECT_EQ(EvalNumber("IsQuestElementCompleted('nope') and 1 or 0"), 0.0);
  // Two calls used an unknown name, yet there is one window error: an unknown element does not
  // stop the game in both functions.
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
}

TEST_F(BindQuestsTest, IsFirstClickedTellsASpentFirstClickAndRefusesWhatIsNoElement) {
  AddSource("LD_patch");
  Run(R"(Quest{ name = "Q01", Quest_Element{ name = "QE01", interaction = "LD_patch" } })");
  MGQuestElement* pElement = Element("QE01");
  ASSERT_NE(pElement, nullptr);
  EXPECT_EQ(EvalNumber("IsFirstClicked('QE01') and 1 or 0"), 0.0);
  // The two are opposites: the element's flag is true while its first click is still to come, and
  // the script function turns true once that click is spent.
  pElement->SetFirstClic(false);
  EXPECT_EQ(EvalNumber("IsFirstClicked('QE01') and 1 or 0"), 1.0);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  // A name borne by nothing, then one borne by an object that is no element: false, reported, the game stopped.
  struct Case {
    const char* sName;
    int iError;
    const char* sCheck;
  };
  const Case cases[] = {{"QE_nowhere", ERROR_NULL_POINTER, "pObject != NULL"},
                        {"Q01", ERROR_WRONG_TYPE, "pQElem != NULL"}};
  for (const Case& c : cases) {
    const int iReported = ErrorCount(c.iError);
    const int iStops = m_Host.m_iWindowErrors;
    EXPECT_EQ(EvalNumber(str("IsFirstClicked('") + c.sName + "') and 1 or 0"), 0.0) << c.sName;
    EXPECT_EQ(ErrorCount(c.iError), iReported + 1) << c.sName;
    EXPECT_NE(ReadLog().find(c.sCheck), str::npos) << c.sName;
    EXPECT_EQ(m_Host.m_iWindowErrors, iStops + 1) << c.sName;
  }
}

TEST_F(BindQuestsTest, TakingACompletionBackClearsOnlyTheFlag) {
  Run(R"(
    gEnded = 0
    function F_end() gEnded = gEnded + 1 end
    Quest{ name = "Q01", gain_feerie = 20, callback_end = "F_end" }
  )");
  const double dFaerie = MGGame::GetInstance()->GetFaerie();
  EXPECT_EQ(EvalNumber("CompleteQuest('Q01', true)"), 0.0);
  EXPECT_EQ(EvalNumber("IsQuestCompleted('Q01') and 1 or 0"), 1.0);
  EXPECT_EQ(EvalNumber("CompleteQuest('Q01', false)"), 0.0);
  EXPECT_EQ(EvalNumber("IsQuestCompleted('Q01') and 1 or 0"), 0.0);
  // Still 1, and the 20 faerie stay paid below: taking the completion back neither runs
  // callback_end again nor refunds the gain.
  EXPECT_EQ(EvalNumber("gEnded"), 1.0);
  EXPECT_DOUBLE_EQ(MGGame::GetInstance()->GetFaerie(), dFaerie + 20.0);
  EXPECT_EQ(EvalNumber("CompleteQuest('Q_nowhere', true)"), 1.0);
}

// A completed quest pays its faerie and runs its end once, however often a script or its elements complete it;
// only a completion taken back first lets it complete again.
TEST_F(BindQuestsTest, AQuestIsPaidOnceUnlessItsCompletionIsTakenBack) {
  AddSource("LD_patch");
  struct Case {
    const char* sQuest;
    const char* sScript;
    double dEnds;
  };
  // Q_twice is already complete at the second call, which does nothing: 1. Q_taken_back is cleared
  // between the calls and so ends twice: 2, with 40 faerie. In the last case it is the element
  // that is taken back; the quest stays completed, so the element's second completion does not end
  // it again: 1.
  const Case cases[] = {
      {"Q_twice", "CompleteQuest('Q_twice', true) CompleteQuest('Q_twice', true)", 1.0},
      {"Q_taken_back", "CompleteQuest('Q_taken_back', true) CompleteQuest('Q_taken_back', false) "
                       "CompleteQuest('Q_taken_back', true)", 2.0},
      {"Q_element_again", "CompleteQuestElement('QE_again', true) CompleteQuestElement('QE_again', false) "
                          "CompleteQuestElement('QE_again', true)", 1.0},
  };
  // callback_end names a global function, so F_end() makes one for each quest, bound to that
  // quest's key in gEnded. The element's own gain is 0, which leaves the quest's 20 as the payment
  // to measure, and it may be completed without having been seen.
  Run(R"(
    gEnded = {}
    function F_end(sQuest) return function() gEnded[sQuest] = (gEnded[sQuest] or 0) + 1 end end
    F_end_twice = F_end("Q_twice")
    F_end_taken_back = F_end("Q_taken_back")
    F_end_element_again = F_end("Q_element_again")
    Quest{ name = "Q_twice", gain_feerie = 20, callback_end = "F_end_twice" }
    Quest{ name = "Q_taken_back", gain_feerie = 20, callback_end = "F_end_taken_back" }
    Quest{ name = "Q_element_again", gain_feerie = 20, callback_end = "F_end_element_again",
           Quest_Element{ name = "QE_again", interaction = "LD_patch", gain_feerie = 0,
                          must_be_seen_to_be_completed = false } }
  )");
  for (const Case& c : cases) {
    const double dFaerie = MGGame::GetInstance()->GetFaerie();
    Run(c.sScript);
    EXPECT_EQ(EvalNumber(lw::Format("gEnded['%s'] or 0", c.sQuest)), c.dEnds) << c.sQuest;
    EXPECT_DOUBLE_EQ(MGGame::GetInstance()->GetFaerie(), dFaerie + 20.0 * c.dEnds) << c.sQuest;
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

// A save applies its blocks to the quests the level built; a block whose quest the level lost is skipped.
TEST_F(BindQuestsTest, SaveBlocksApplyToTheLevelsQuests) {
  AddSource("LD_patch");
  Run(R"(
    Quest{ name = "Q01", Quest_Element{ name = "QE01", interaction = "LD_patch" } }
  )");
  lua_State* L = Script()->GetState();
  // From here on Quest and Quest_Element no longer build anything: these bindings replace the
  // constructors, so the level's quest has to exist already.
  LuaBindInstanceMethod<&MGGame::GetInstance>(L, "Quest", &MGQuestFromSave);
  LuaBindInstanceMethod<&MGGame::GetInstance>(L, "Quest_Element", &MGQuestElementFromSave);
  // Q_gone matches no quest and is passed over without a window error, and the element's block
  // after it is still applied.
  Run(R"(
    Quest{ name = "Q01", completed = true, has_begun = true, currently_in_tome = true, is_tested = true, }
    Quest{ name = "Q_gone", completed = true, }
    Quest_Element{ name = "QE01", completed = false, has_begun = true, activated = false, fx_count = 7,
                   stock = "", first_clic = false, firstpercentLeftTime = 1.5, firstpercentpaused = true, }
  )");
  MGQuest* pQuest = Quest("Q01");
  EXPECT_TRUE(pQuest->IsCompleted());
  EXPECT_TRUE(pQuest->HasBegun());
  EXPECT_TRUE(pQuest->IsTested());
  MGQuestElement* pElement = Element("QE01");
  EXPECT_TRUE(pElement->HasBegun());
  EXPECT_FALSE(pElement->IsActivated());
  EXPECT_FALSE(pElement->IsFirstClic());
  EXPECT_EQ(pElement->GetFxCount(), 7);
  ASSERT_NE(pElement->GetFirstPercentTimer(), nullptr);
  EXPECT_FLOAT_EQ(pElement->GetFirstPercentTimer()->GetTimeLeft(), 1.5f);
  EXPECT_TRUE(pElement->GetFirstPercentTimer()->IsPaused());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  Run(R"(Quest_Element{ name = "QE01", firstpercentdone = true, })");
  EXPECT_EQ(pElement->GetFirstPercentTimer(), nullptr);
  // A stock the level no longer has is a warning: the element keeps its own, the rest of the block applies, and
  // the loading goes on.
  Run(R"(Quest_Element{ name = "QE01", stock = "LD_nowhere", firstpercentLeftTime = 4, })");
  EXPECT_EQ(pElement->GetStockName(), "");
  // The timer was dropped by the block before, so its return with 4 shows that the rest of this
  // block was applied in spite of the unknown stock.
  ASSERT_NE(pElement->GetFirstPercentTimer(), nullptr);
  EXPECT_FLOAT_EQ(pElement->GetFirstPercentTimer()->GetTimeLeft(), 4.f);
  EXPECT_NE(ReadLog().find("names the stock \"LD_nowhere\", which is no food stock of the level"), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

// A quest script's message reaches the panel through the game's quest interface, its button callback and save flag
// with it, like the messages of the elements' ends.
TEST_F(BindQuestsTest, AScriptsMessageReachesTheQuestInterface) {
  TakeCalls();
  Run(R"(
    DisplayInformation("Q03_done", "backgrounds/dialog/vignette_fee", "Q03", 4, "Q03_Next", true)
    DisplayInformation("hint", "pic", "", 0, "", false)
  )");
  // Calls come back in the order made. The last argument shows as the word saved for true and as
  // nothing for false, and the button callback stands between the single quotes.
  EXPECT_EQ(TakeCalls(), (std::vector<str>{"info Q03_done backgrounds/dialog/vignette_fee Q03 4 'Q03_Next' saved",
                                           "info hint pic  0 ''"}));
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}
