// The game's small services: labels, timer progress, source fill, map navigation, random picks, hidden map flags,
// the script aliases of object names and the faerie balance.
#include <limits>
#include <list>
#include <set>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGLabels.h"
#include "game/core/MGRandom.h"
#include "game/core/MGTuning.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/play/GameFixture.h"

namespace {

// Adds nothing to GameTest; it gives these tests a suite name of their own, while m_pGame,
// ReadLog() and the other helpers come from the base.
class GameUtilsTest : public GameTest {};

TEST_F(GameUtilsTest, LabelsComeFromTheStringTableOrSayWhatIsMissing) {
  // The table holds "walk" alone, so any other id asked for below has no entry.
  WriteDataFile("assets/strings_test.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings lang=\"en\"><s id=\"walk\">Walk</s></strings>");
  ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable("strings_test.xml"));
  EXPECT_EQ(MGLabels::Get("walk", ""), "Walk");
  // The first argument decides when it is not empty; the second is the action named in the message
  // when there is no label at all.
  EXPECT_EQ(MGLabels::Get("walk", "gather"), "Walk");
  EXPECT_EQ(MGLabels::Get("", "walk"), "Missing label information for the action \"walk\"\n");
  EXPECT_EQ(MGLabels::Get("", ""), "");
  // An id the table lacks still gives text to show, ending in a line break, and not an empty
  // string.
  EXPECT_EQ(MGLabels::Get("run", ""), "Missing string for label :\"run\"\n");
}

// Each language joins a label and its value, writes a percentage and names a common noun inside a sentence in its
// own way; a name with no form for a sentence (a villager's) stays as it is written.
TEST_F(GameUtilsTest, EachLanguageJoinsValuesWritesPercentagesAndNamesThingsInASentenceItsOwnWay) {
  struct Case {
    const char* sLanguage;
    str sJoined, sPercent, sInSentence, sProperName;
  };
  const Case kCases[] = {
      {"en", "Faerie gained: +35", "37%", "the granary basket", "Fernia"},
      {"fr", "Féerie gagnée : +35", "37 %", "la corbeille du grenier", "Fernia"},
  };
  // The game's own string tables.
  lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
  TStringTable* pTable = TPlatform::GetInstance()->GetStringTable();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sLanguage);
    // The same ids are asked for in each language, so a load has to replace the entries of the
    // table before it.
    ASSERT_TRUE(pTable->LoadStringTable(lw::Format("strings_%s.xml", c.sLanguage)));
    EXPECT_EQ(MGLabels::JoinValue(MGLabels::Get("quest_faerie_gain", ""), "+35"), c.sJoined);
    EXPECT_EQ(MGLabels::Percent(37), c.sPercent);
    EXPECT_EQ(MGLabels::GetInSentence("LD_reservoir"), c.sInSentence);
    EXPECT_EQ(MGLabels::GetInSentence("Fernia"), c.sProperName);
    EXPECT_EQ(MGLabels::GetInSentence(""), "");
  }
}

TEST_F(GameUtilsTest, TimerProgressIsTheShareOfTimeLeft) {
  RegisterClasses();
  // A failed ASSERT_EQ in here returns from the lambda only; the test body would go on without
  // that timer.
  auto makeTimer = [&](const str& sName, int iIndex, float fLength, float fLeft) {
    HX2DTimerDesc desc;
    desc.m_sName = sName;
    // The class id sits above the low 8 bits and the index fills them, so each timer needs its own
    // index, below 256.
    desc.m_ObjectID = static_cast<ObjectID>((Class::HX2D_TIMER << 8) | iIndex);
    desc.m_fLength = fLength;
    desc.m_fTimeLeft = fLeft;
    auto* pTimer = new HX2DTimer;
    ASSERT_EQ(pTimer->Create(&desc), 0);
    Register(pTimer);
  };
  makeTimer("bake", 0, 10.f, 2.5f);
  makeTimer("instant", 1, 0.f, 0.f);
  // 2.5 left of 10 is 25 percent: the value falls as the timer runs.
  EXPECT_FLOAT_EQ(m_pGame->GetTimerProgress("bake"), 25.f);
  // A length of 0 gives 0, not the result of 0 / 0, and reports nothing.
  EXPECT_EQ(m_pGame->GetTimerProgress("instant"), 0.f);
  EXPECT_EQ(ReadLog(), "");
  // An unknown timer counts as full, 100, and is reported as error 8.
  EXPECT_EQ(m_pGame->GetTimerProgress("nowhere"), 100.f);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 8 )"), str::npos);
}

TEST_F(GameUtilsTest, HiddenMapFlagsAreListedOnceAndShownEverywhere) {
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  m_pGame->SetFlagMapVisible("flag_mill", false);
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  // Hiding flag_bridge a second time neither repeats it nor moves it: the list keeps the order of
  // the first calls.
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge", "flag_mill"}));
  m_pGame->SetFlagMapVisible("flag_mill", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge"}));
  // Showing a flag that was never hidden leaves the list as it is.
  m_pGame->SetFlagMapVisible("flag_unknown", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed().size(), 1u);
}

TEST_F(GameUtilsTest, MapNavigationCanBeSwitchedOff) {
  // The argument is the opposite of what the getter returns: true switches navigation off.
  m_pGame->DisableMapNavigation(true);
  EXPECT_FALSE(m_pGame->IsMapNavigationEnabled());
  m_pGame->DisableMapNavigation(false);
  EXPECT_TRUE(m_pGame->IsMapNavigationEnabled());
}

TEST_F(GameUtilsTest, RandomElementComesFromTheListAndNothingFromAnEmptyOne) {
  InitRandomGenerator();
  // With nothing to pick from, the result is the element type's empty value: an empty string or a
  // null pointer.
  EXPECT_EQ(MGRandom::Element(std::list<str>()), "");
  EXPECT_EQ(MGRandom::Element(std::list<MGCharacter*>()), nullptr);
  const std::list<str> lNames = {"Ivy", "Fern", "Moss"};
  std::set<str> sSeen;
  // With even odds, one given name is missed by all 100 draws with a chance of (2/3)^100, about
  // 2.5e-18, so the full set can be expected below.
  for (int i = 0; i < 100; ++i) sSeen.insert(MGRandom::Element(lNames));
  EXPECT_EQ(sSeen, std::set<str>(lNames.begin(), lNames.end()));
  ReleaseRandomGenerator();
}

TEST_F(GameUtilsTest, AliasesNameTheirObjectsOrThemselves) {
  // Nothing stands behind any alias yet.
  const char* const aliases[] = {"id_labrador", "id_fee", "id_stock_nourriture_drop", "id_stock_nourriture_gather",
                                 "id_firefly_gather_stock"};
  for (const char* pAlias : aliases) {
    // An alias with nothing behind it comes back unchanged, while IsObjectNameAlias goes by the
    // text alone and still says true.
    EXPECT_EQ(ResolveObjectName(pAlias), pAlias);
    EXPECT_TRUE(IsObjectNameAlias(pAlias)) << pAlias;
  }

  RegisterClasses();
  auto* pDog = Register(new TestDog(static_cast<ObjectID>(Class::MG_PNJ << 8), "Labrador"));
  RecordingFaeryWindow faery(&m_Log);
  m_pGame->SetFaeryWindow(&faery);
  m_pGame->GetTuning().m_sFireflyGatherStockName = "LD_mill_stock";
  EXPECT_EQ(ResolveObjectName("id_labrador"), "Labrador");
  EXPECT_EQ(ResolveObjectName("id_fee"), "FaeryWindow_7");
  // The name comes straight from the tuning: no object called LD_mill_stock is registered here.
  EXPECT_EQ(ResolveObjectName("id_firefly_gather_stock"), "LD_mill_stock");

  // Exact texts only.
  for (const char* pName : {"ID_FEE", "id_fee ", "Labrador", "", "id_"}) {
    // Case and a trailing space both count, and a text that is no alias passes through untouched.
    EXPECT_EQ(ResolveObjectName(pName), pName);
    EXPECT_FALSE(IsObjectNameAlias(pName)) << pName;
  }

  // Once the dog is deleted the alias is itself again.
  ASSERT_TRUE(Script()->DoLuaString("function InitLevel() end function InitNewGame() end"));
  ASSERT_EQ(m_pGame->DeferDelete(pDog), 0);
  // DeferDelete only queues the dog; this frame deletes it. It is also the game's first frame,
  // which returns 1 when a start script is missing, hence the two empty functions above.
  ASSERT_EQ(Frame(0), 0) << ReadLog();
  EXPECT_EQ(ResolveObjectName("id_labrador"), "id_labrador");
  // The window is a local of this test, so the game must let go of it before it goes out of scope.
  m_pGame->SetFaeryWindow(nullptr);
  EXPECT_EQ(ResolveObjectName("id_fee"), "id_fee");

  // Without a game nothing stands behind them either.
  MGGame::DestroyInstance();
  // The stock name set in the tuning above no longer answers once the game is gone.
  EXPECT_EQ(ResolveObjectName("id_firefly_gather_stock"), "id_firefly_gather_stock");
}

} // namespace

// The balance stays within its bounds and refuses what is not a number.
TEST_F(GameUtilsTest, TheFaerieBalanceStaysWithinItsBoundsAndRefusesWhatIsNoNumber) {
  // Deriving from MGGame gives access to its protected members. The pointer taken through
  // FaerieAccess still has the type double MGGame::*, so it works on a plain MGGame without a
  // cast.
  struct FaerieAccess : MGGame {
    static double& Faerie(MGGame& game) { return game.*(&FaerieAccess::m_dFaerie); }
    static double& CumulatedFaerie(MGGame& game) { return game.*(&FaerieAccess::m_dCumulatedFaerie); }
  };
  FaerieAccess::Faerie(*m_pGame) = 99990.0;
  FaerieAccess::CumulatedFaerie(*m_pGame) = 0.0;
  m_pGame->AddFaerie(20.f);
  // 99990 + 20 would be 100010; the balance stops at 99999.
  EXPECT_EQ(m_pGame->GetFaerie(), 99999.0);
  // The cumulated total takes the whole gain of 20, not just the 9 that fitted in the balance.
  EXPECT_EQ(m_pGame->GetCumulatedFaerie(), 20.0);
  // Comparisons with NaN are false, so bounds checks alone could let it through and spoil the
  // balance for good.
  m_pGame->AddFaerie(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(m_pGame->GetFaerie(), 99999.0);
  m_pGame->AddFaerie(-200000.f);
  EXPECT_EQ(m_pGame->GetFaerie(), 0.0);
  // The loss is taken from the cumulated total too, and 20 - 200000 stops at 0 like the balance.
  EXPECT_EQ(m_pGame->GetCumulatedFaerie(), 0.0);
}
