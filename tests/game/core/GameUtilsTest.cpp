// The game's small services: labels, emoticon images, timer progress, source fill, map navigation, random picks,
// hidden map flags and the script aliases of object names.
#include <list>
#include <set>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGLabels.h"
#include "game/core/MGRandom.h"
#include "game/core/MGTuning.h"
#include "game/world/MGEmoticone.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/core/GameFixture.h"

namespace {

// Tries the game's small lookups against a test game, its script state and its log. A test plants
// what the service reads, such as a string table, a Lua table or a registered object, then checks
// the answer and, where it matters, what was logged. Failed lookups are expected to give a
// fallback value and let the game go on. Random picks are made between InitRandomGenerator and
// ReleaseRandomGenerator, and objects are registered only after RegisterClasses.
class GameUtilsTest : public GameTest {};

TEST_F(GameUtilsTest, LabelsComeFromTheStringTableOrSayWhatIsMissing) {
  WriteDataFile("assets/strings_test.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings lang=\"en\"><s id=\"walk\">Walk</s></strings>");
  ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable("strings_test.xml"));
  EXPECT_EQ(MGLabels::Get("walk", ""), "Walk");
  // A label id wins over the action name given beside it.
  EXPECT_EQ(MGLabels::Get("walk", "gather"), "Walk");
  // The action name only serves the message: "walk" is in the table, yet it is not looked up as a
  // label.
  EXPECT_EQ(MGLabels::Get("", "walk"), "Missing label information for the action \"walk\"\n");
  EXPECT_EQ(MGLabels::Get("", ""), "");
  EXPECT_EQ(MGLabels::Get("run", ""), "Missing string for label :\"run\"\n");
}

TEST_F(GameUtilsTest, EmoticonIsTakenFromTheTableByIndexOrAtRandom) {
  ASSERT_TRUE(Script()->DoLuaString("three = { 'a.png', 'b.png', 'c.png' } "
                                    "mixed = { { 'd.png', 'anim/d.lua' }, 'e.png', 42, { 'f.png' } }"));
  // The index counts from 0 while Lua tables count from 1, so 2 is the third entry.
  EmoticonInfo e = MGEmoticone::Choose("three", 2);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::STATIC);
  EXPECT_EQ(e.m_sImageFileName, "c.png");
  EXPECT_EQ(e.m_sScriptName, "");

  InitRandomGenerator();
  std::set<str> vSeen;
  // With equal chances, 60 draws miss one of three images less than once in a billion runs, so the
  // full set can be demanded.
  for (int i = 0; i < 60; ++i) vSeen.insert(MGEmoticone::Choose("three", -1).m_sImageFileName);
  ReleaseRandomGenerator();
  EXPECT_EQ(vSeen, std::set<str>({"a.png", "b.png", "c.png"}));

  e = MGEmoticone::Choose("mixed", 0);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::ANIMATED);
  EXPECT_EQ(e.m_sImageFileName, "d.png");
  EXPECT_EQ(e.m_sScriptName, "anim/d.lua");
  // An entry that is neither a table nor a text repeats the one before it.
  e = MGEmoticone::Choose("mixed", 2);
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::STATIC);
  EXPECT_EQ(e.m_sImageFileName, "e.png");
  e = MGEmoticone::Choose("mixed", 3);
  // Being a table is what makes an entry animated, even when it names no script.
  EXPECT_EQ(e.m_eAnimated, EmoticonInfo::ANIMATED);
  EXPECT_EQ(e.m_sImageFileName, "f.png");
  EXPECT_EQ(e.m_sScriptName, "");
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(GameUtilsTest, EmoticonLookupFailuresGiveAnEmptyRecord) {
  ASSERT_TRUE(Script()->DoLuaString("three = { 'a.png', 'b.png', 'c.png' } empty = {} named = { x = 'a.png' }"));
  const struct {
    const char* pTable;
    int iIndex;
    const char* pExpression;
  } cases[] = {
      {"three", 3, "index < vEmoticons.size()"},
      {"three", -2, "index < vEmoticons.size()"},
      {"nowhere", 0, "pTable != NULL"},
      {"empty", -1, "pTable->GetSize() >= 1"},
      {"named", 0, "pTable->GetSize() >= 1"},
  };
  for (const auto& c : cases) {
    // The same expression can be logged by several cases, so the search starts where this case's
    // text begins.
    const size_t uLogBefore = ReadLog().size();
    EmoticonInfo e = MGEmoticone::Choose(c.pTable, c.iIndex);
    EXPECT_EQ(e.m_eAnimated, EmoticonInfo::NONE) << c.pTable << c.iIndex;
    EXPECT_EQ(e.m_sImageFileName, "");
    EXPECT_NE(ReadLog().find(c.pExpression, uLogBefore), str::npos) << c.pTable << c.iIndex << ReadLog();
  }
}

TEST_F(GameUtilsTest, TimerProgressIsTheShareOfTimeLeft) {
  RegisterClasses();
  auto makeTimer = [&](const str& sName, int iIndex, float fLength, float fLeft) {
    HX2DTimerDesc desc;
    desc.m_sName = sName;
    // The class fills the bits above the low eight and the index the low eight, so the two timers
    // need different indexes to get different ids.
    desc.m_ObjectID = static_cast<ObjectID>((Class::HX2D_TIMER << 8) | iIndex);
    desc.m_fLength = fLength;
    desc.m_fTimeLeft = fLeft;
    auto* pTimer = new HX2DTimer;
    ASSERT_EQ(pTimer->Create(&desc), 0);
    Register(pTimer);
  };
  makeTimer("bake", 0, 10.f, 2.5f);
  makeTimer("instant", 1, 0.f, 0.f);
  // 2.5 of 10 seconds are left, which is 25 percent.
  EXPECT_FLOAT_EQ(m_pGame->GetTimerProgress("bake"), 25.f);
  // A timer of length 0 gives 0 and not the result of a division by its length.
  EXPECT_EQ(m_pGame->GetTimerProgress("instant"), 0.f);
  EXPECT_EQ(ReadLog(), "");
  // An unknown timer reads as 100 and logs an error, so the empty log has to be checked before
  // this call.
  EXPECT_EQ(m_pGame->GetTimerProgress("nowhere"), 100.f);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 8 )"), str::npos);
}

TEST_F(GameUtilsTest, FilledPercentNeedsADepletableSource) {
  RegisterClasses();
  EXPECT_EQ(MGGame::GetFilledPercent("LD_reservoir"), 1.f);
  EXPECT_NE(ReadLog().find("pSource != NULL"), str::npos) << ReadLog();
  // The name is now found and the id carries the source class, but the object is a plain test
  // object, so a second, different check refuses it with the same result of 1.
  Register(new TestRenderable(static_cast<ObjectID>(Class::MG_SOURCE << 8), "well"));
  EXPECT_EQ(MGGame::GetFilledPercent("well"), 1.f);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 17 )"), str::npos) << ReadLog();
}

TEST_F(GameUtilsTest, HiddenMapFlagsAreListedOnceAndShownEverywhere) {
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  m_pGame->SetFlagMapVisible("flag_mill", false);
  m_pGame->SetFlagMapVisible("flag_bridge", false);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge", "flag_mill"}));
  m_pGame->SetFlagMapVisible("flag_mill", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge"}));
  m_pGame->SetFlagMapVisible("flag_unknown", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed().size(), 1u);
}

TEST_F(GameUtilsTest, MapNavigationCanBeSwitchedOff) {
  // The argument is the reverse of the getter: true switches navigation off.
  m_pGame->DisableMapNavigation(true);
  EXPECT_FALSE(m_pGame->IsMapNavigationEnabled());
  m_pGame->DisableMapNavigation(false);
  EXPECT_TRUE(m_pGame->IsMapNavigationEnabled());
}

TEST_F(GameUtilsTest, RandomElementComesFromTheListAndNothingFromAnEmptyOne) {
  InitRandomGenerator();
  // An empty list gives the empty value of its element type: an empty text here, a null pointer
  // below.
  EXPECT_EQ(MGRandom::Element(std::list<str>()), "");
  EXPECT_EQ(MGRandom::Element(std::list<MGCharacter*>()), nullptr);
  const std::list<str> lNames = {"Ivy", "Fern", "Moss"};
  std::set<str> sSeen;
  for (int i = 0; i < 100; ++i) sSeen.insert(MGRandom::Element(lNames));
  EXPECT_EQ(sSeen, std::set<str>(lNames.begin(), lNames.end()));
  ReleaseRandomGenerator();
}

TEST_F(GameUtilsTest, AliasesNameTheirObjectsOrThemselves) {
  // Nothing stands behind any alias yet.
  const char* const aliases[] = {"id_labrador", "id_fee", "id_stock_nourriture_drop", "id_stock_nourriture_gather",
                                 "id_firefly_gather_stock"};
  for (const char* pAlias : aliases) {
    EXPECT_EQ(ResolveObjectName(pAlias), pAlias);
    EXPECT_TRUE(IsObjectNameAlias(pAlias)) << pAlias;
  }

  RegisterClasses();
  auto* pDog = Register(new TestDog(static_cast<ObjectID>(Class::MG_PNJ << 8), "Labrador"));
  RecordingFaeryWindow faery(&m_Log);
  m_pGame->SetFaeryWindow(&faery);
  // This alias takes its name from the tuning record. No object called LD_mill_stock is
  // registered, and the name is returned all the same.
  m_pGame->GetTuning().m_sFireflyGatherStockName = "LD_mill_stock";
  EXPECT_EQ(ResolveObjectName("id_labrador"), "Labrador");
  EXPECT_EQ(ResolveObjectName("id_fee"), "FaeryWindow_7");
  EXPECT_EQ(ResolveObjectName("id_firefly_gather_stock"), "LD_mill_stock");

  // Exact texts only.
  for (const char* pName : {"ID_FEE", "id_fee ", "Labrador", "", "id_"}) {
    EXPECT_EQ(ResolveObjectName(pName), pName);
    EXPECT_FALSE(IsObjectNameAlias(pName)) << pName;
  }

  // Once the dog is deleted the alias is itself again.
  ASSERT_TRUE(Script()->DoLuaString("function InitLevel() end function InitNewGame() end"));
  // The deletion is only queued here. The dog goes during the frame that follows, so the alias is
  // checked after it.
  ASSERT_EQ(m_pGame->DeferDelete(pDog), 0);
  ASSERT_EQ(Frame(0), 0) << ReadLog();
  EXPECT_EQ(ResolveObjectName("id_labrador"), "id_labrador");
  // The window lives on this test's stack and the game was given its address, so it is detached
  // while both still exist.
  m_pGame->SetFaeryWindow(nullptr);
  EXPECT_EQ(ResolveObjectName("id_fee"), "id_fee");

  // Without a game nothing stands behind them either.
  MGGame::DestroyInstance();
  EXPECT_EQ(ResolveObjectName("id_firefly_gather_stock"), "id_firefly_gather_stock");
}

} // namespace
