// The game's table of Lua globals: registered when a game is prepared, acting on the game of the moment, and
// harmless once it has gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/HX2DImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGTuning.h"
#include "game/script/MGBindGame.h"
#include "tests/game/play/GameRecordFixture.h"

namespace {

// Every global the game's table registers so far.
const char* const kGameGlobals[] = {
    "GameInfos", "SetVisible", "SetAlpha", "SetAnim", "SetPosition", "IsFreeObjectName", "DeferDelete",
    "IsCollectionObjectVisible", "SetFlagsMapVisible", "LogGameEvent", "LogEndTestInfos",
    "SetButtonHUDActivated", "IsButtonHUDActivated", "SetFeeButtonActivated", "IsFeeButtonActivated",
    "SetMapButtonActivated", "IsMapButtonActivated", "SetTomeButtonActivated", "IsTomeButtonActivated",
    "SetShopButtonActivated", "IsShopButtonActivated", "SetSpeedButtonActivated", "IsSpeedButtonActivated",
    "SetChienButtonActivated", "IsChienButtonActivated", "SetBestiaryHighlightDesactivated",
    "SetQuestHighlightDesactivated", "SetCollectionHighlightDesactivated", "SetTreeHighlightDesactivated",
    "SetLoopHighlightBestiary", "DisableMapNavigation", "IsMapNavigationEnabled", "SetBestiaryPage", "MuteSoundType",
    "SetGatherFactor", "GetGatherFactor", "SetGatherFactorEvent", "GetGatherFactorEvent", "SetWorkFactor",
    "GetWorkFactor", "SetSourceRegenerationFactor", "GetSourceRegenerationFactor", "SetIntakenFoodPerCharacter",
    "GetIntakenFoodPerCharacter", "SetFaerieGainedFactor", "GetFaerieGainedFactor", "SetFaerieGainedFactorEvent",
    "GetFaerieGainedFactorEvent", "SetHungerDecrease", "GetHungerDecrease", "SetEatFactor", "GetEatFactor",
    "SetSocializeMoralIncrease", "GetSocializeMoralIncrease", "SetSocializeMoralIncreaseEvent",
    "GetSocializeMoralIncreaseEvent", "SetPassiveMoral", "GetPassiveMoral", "SetPassiveMoralEvent",
    "GetPassiveMoralEvent", "SetPassiveCharacterSpeed", "GetPassiveCharacterSpeed", "SetPassiveCharacterSpeedEvent",
    "GetPassiveCharacterSpeedEvent", "SetSpiritFearFactor", "GetSpiritFearFactor", "SetSpiritFearFactorEvent",
    "GetSpiritFearFactorEvent", "SetMusicianResistanceFactor", "GetMusicianResistanceFactor",
    "SetPassiveMoralCollec", "SetPassiveSpeedCollec", "SetGatherFactorCollec", "SetFaerieGainPerActionCollec",
    "SetXpRatio", "GetXpRatio", "SetBanquetCostPerCharacter", "GetBanquetCostPerCharacter", "IsGameFinished",
    "SetGameFinished", "IsMillUnlocked", "SetMillUnlocked", "SetSpiritImmunization", "GetSpiritImmunization",
    "SetTutorialDrop", "GetTutorialDrop", "SetCollectionEnabled", "GetCollectionEnabled",
    "SetRecoltingQuestElementName", "SetFireflyGatherStockName", "IsGameInLinearTuto", "SetInLinearTutorial",
    "GetTimerProgress", "GetFilledPercent", "PlaySound", "PlayFX", "SoundInstance", "Tile", "CheckTiles", "MoveCamera",
    "StaticObject", "FadingObject", "Fog", "Zone", "SetFading",
};

// A decor object of the world: a picture with nothing in it.
class Decor : public HX2DRenderableObject {
 public:
  Decor(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
    m_pImageInterface = new HX2DImage();
  }
};

class BindGameTest : public GameRecordTest {
 protected:
  void SetUp() override {
    GameRecordTest::SetUp();
    ASSERT_EQ(MGBindGameLuaFunctions(m_pGame), 0) << ReadLog();
  }
  void TearDown() override {
    // Scripts run here without the game's loading, which deletes what nested constructors left unclaimed (the
    // level's counted villagers leave their actions): the next test in this process starts with an empty list.
    ClearPendingObjects();
    GameRecordTest::TearDown();
  }

  bool Holds(const str& sCondition) { return EvalNumber("(" + sCondition + ") and 1 or 0") == 1; }

  // A decor object registered in the world.
  Decor* AddDecor(const str& sName, int iIndex) {
    auto* pDecor = new Decor(sName, static_cast<ObjectID>((Class::MG_STATIC_OBJECT << 8) | iIndex));
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pDecor), 0);
    return pDecor;
  }

  int ErrorCount(int iId) {
    str sLog = ReadLog();
    str sError = lw::Format("ERROR ( ID : %d )", iId);
    int iCount = 0;
    for (size_t u = sLog.find(sError); u != str::npos; u = sLog.find(sError, u + 1)) ++iCount;
    return iCount;
  }
};

} // namespace

TEST_F(BindGameTest, PreparingAGameRegistersItsTableAndInitRebindsTheSaveRecords) {
  for (const char* sName : kGameGlobals) EXPECT_TRUE(Script()->IsGlobalFunction(sName)) << sName;
  EXPECT_TRUE(Holds("Timer == nil"));
  ASSERT_EQ(MGBindGameSaveLoaders(m_pGame), 0);
  EXPECT_TRUE(Script()->IsGlobalFunction("Timer"));
  // Binding for any other object than the running game is refused.
  EXPECT_EQ(MGBindGameLuaFunctions(nullptr), 1);
  EXPECT_EQ(ErrorCount(18), 1);
}

// The save's appliers, in the order they are bound before a save runs: the decor and the shop, the timers' record,
// the collectibles, the events, the tutorial and tips, then the knowledge tree and the quests.
TEST(SaveLoaderNamesTest, TheAppliersAreBoundInTheirOrder) {
  const std::vector<str> kExpected = {"AnimatedObject",   "StaticObject", "FadingObject",   "Fog",
                                      "ShopObject",       "Timer",        "CollectionObject", "TreePopulation",
                                      "Event",            "EventManager", "TutorialCallback", "Tip",
                                      "KnowledgeTreeNode", "Quest",       "Quest_Element"};
  const std::vector<const char*> vNames = MGGetSaveLoaderNames();
  EXPECT_EQ(std::vector<str>(vNames.begin(), vNames.end()), kExpected);
}

TEST_F(BindGameTest, SettersAndGettersReachTheGame) {
  const char* pairs[][2] = {
      {"SetGatherFactor", "GetGatherFactor"},
      {"SetGatherFactorEvent", "GetGatherFactorEvent"},
      {"SetWorkFactor", "GetWorkFactor"},
      {"SetSourceRegenerationFactor", "GetSourceRegenerationFactor"},
      {"SetIntakenFoodPerCharacter", "GetIntakenFoodPerCharacter"},
      {"SetFaerieGainedFactor", "GetFaerieGainedFactor"},
      {"SetFaerieGainedFactorEvent", "GetFaerieGainedFactorEvent"},
      {"SetHungerDecrease", "GetHungerDecrease"},
      {"SetEatFactor", "GetEatFactor"},
      {"SetSocializeMoralIncrease", "GetSocializeMoralIncrease"},
      {"SetSocializeMoralIncreaseEvent", "GetSocializeMoralIncreaseEvent"},
      {"SetPassiveMoral", "GetPassiveMoral"},
      {"SetPassiveMoralEvent", "GetPassiveMoralEvent"},
      {"SetPassiveCharacterSpeed", "GetPassiveCharacterSpeed"},
      {"SetPassiveCharacterSpeedEvent", "GetPassiveCharacterSpeedEvent"},
      {"SetSpiritFearFactor", "GetSpiritFearFactor"},
      {"SetSpiritFearFactorEvent", "GetSpiritFearFactorEvent"},
      {"SetMusicianResistanceFactor", "GetMusicianResistanceFactor"},
      {"SetXpRatio", "GetXpRatio"},
      {"SetBanquetCostPerCharacter", "GetBanquetCostPerCharacter"},
  };
  double dValue = 0.25;
  for (const auto& pair : pairs) {
    dValue += 1.0;
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("%s(%g)", pair[0], dValue))) << pair[0];
    EXPECT_EQ(EvalNumber(lw::Format("%s()", pair[1])), dValue) << pair[1];
  }
  // A factor of another's setter does not move: each setter has its own member.
  EXPECT_EQ(EvalNumber("GetGatherFactor()"), 1.25);

  const char* flags[][2] = {
      {"SetButtonHUDActivated", "IsButtonHUDActivated"}, {"SetFeeButtonActivated", "IsFeeButtonActivated"},
      {"SetMapButtonActivated", "IsMapButtonActivated"}, {"SetTomeButtonActivated", "IsTomeButtonActivated"},
      {"SetShopButtonActivated", "IsShopButtonActivated"}, {"SetSpeedButtonActivated", "IsSpeedButtonActivated"},
      {"SetChienButtonActivated", "IsChienButtonActivated"}, {"SetGameFinished", "IsGameFinished"},
      {"SetMillUnlocked", "IsMillUnlocked"}, {"SetSpiritImmunization", "GetSpiritImmunization"},
      {"SetCollectionEnabled", "GetCollectionEnabled"}, {"SetInLinearTutorial", "IsGameInLinearTuto"},
  };
  for (const auto& flag : flags) {
    // Only nil and false are false: 0 sets the flag.
    EXPECT_TRUE(Holds(lw::Format("%s(false) == nil and %s() == false", flag[0], flag[1]))) << flag[0];
    EXPECT_TRUE(Holds(lw::Format("%s(0) == nil and %s() == true", flag[0], flag[1]))) << flag[0];
  }
  EXPECT_TRUE(Holds("DisableMapNavigation(true) == nil and IsMapNavigationEnabled() == false"));

  ASSERT_TRUE(Script()->DoLuaString("SetTutorialDrop('ST_mill_planks', 'LD_mill_stock'); SetBestiaryPage(5);"
                                    "SetRecoltingQuestElementName('QE_gather'); SetFireflyGatherStockName('LD_jar');"
                                    "SetLoopHighlightBestiary(1); SetTreeHighlightDesactivated(true)"));
  EXPECT_TRUE(Holds("GetTutorialDrop() == 'ST_mill_planks'"));
  EXPECT_EQ(m_pGame->GetTuning().m_sTutorialDropSecond, "LD_mill_stock");
  EXPECT_EQ(m_pGame->GetTuning().m_sBestiaryPage, "5");  // a number arrives as its text
  EXPECT_EQ(m_pGame->GetTuning().m_sGatheringQuestElementName, "QE_gather");
  EXPECT_EQ(m_pGame->GetTuning().m_sFireflyGatherStockName, "LD_jar");
  EXPECT_TRUE(m_pGame->GetTuning().m_bLoopHighlightBestiary);
  EXPECT_TRUE(m_pGame->GetTuning().m_bTreeHighlightDeactivated);
  EXPECT_FALSE(m_pGame->GetTuning().m_bQuestHighlightDeactivated);
}

TEST_F(BindGameTest, ObjectFunctionsActOnWorldObjectsByName) {
  Decor* pOak = AddDecor("ST_great_oak", 0);
  Decor* pTwelve = AddDecor("12", 1);
  pOak->SetVisible(false);
  pTwelve->SetVisible(false);

  EXPECT_TRUE(Holds("SetVisible('ST_great_oak', 0) == nil"));  // 0 is true in Lua
  EXPECT_TRUE(pOak->IsVisible());
  ASSERT_TRUE(Script()->DoLuaString("SetVisible(12, true)"));  // the number names the object "12"
  EXPECT_TRUE(pTwelve->IsVisible());

  ASSERT_TRUE(Script()->DoLuaString("SetAlpha('ST_great_oak', 0)"));
  EXPECT_FALSE(pOak->IsVisible());
  ASSERT_TRUE(Script()->DoLuaString("SetAlpha('ST_great_oak', 0.5)"));
  EXPECT_TRUE(pOak->IsVisible());
  EXPECT_FLOAT_EQ(pOak->GetImage()->GetAlpha(), 0.5f);

  ASSERT_TRUE(Script()->DoLuaString("SetPosition('ST_great_oak', -120.9, '300')"));
  EXPECT_EQ(pOak->GetPosition(), TVec2(-120.f, 300.f));

  // A world object that is not animated plays nothing and answers 0, whatever the index.
  EXPECT_TRUE(Holds("SetAnim('ST_great_oak', '2') == 0 and SetAnim('ST_great_oak', 1e20) == 0"));
  EXPECT_TRUE(Holds("SetAnim('ST_great_oak', 0/0) == 0"));
  EXPECT_TRUE(Holds("LogGameEvent('quest', 3) == 0 and LogEndTestInfos() == 0"));

  EXPECT_TRUE(Holds("IsFreeObjectName('ST_great_oak') == false and IsFreeObjectName('ST_new_oak') == true"));
  for (const char* sAlias : {"id_labrador", "id_fee", "id_stock_nourriture_drop", "id_stock_nourriture_gather",
                             "id_firefly_gather_stock"}) {
    EXPECT_TRUE(Holds(lw::Format("IsFreeObjectName('%s') == false", sAlias))) << sAlias;
  }
  // The firefly stock's alias names the stock the game was given.
  m_pGame->GetTuning().m_sFireflyGatherStockName = "ST_great_oak";
  ASSERT_TRUE(Script()->DoLuaString("SetVisible('id_firefly_gather_stock', false)"));
  EXPECT_FALSE(pOak->IsVisible());

  EXPECT_TRUE(Holds("DeferDelete('12') == nil"));
  EXPECT_EQ(ReadLog(), "");
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

TEST_F(BindGameTest, ObjectFunctionsReportWhatTheyMiss) {
  auto* pTimer = new HX2DTimer();
  HX2DTimerDesc desc;
  desc.m_sName = "T_clock";
  desc.m_ObjectID = static_cast<ObjectID>(Class::HX2D_TIMER << 8);
  ASSERT_EQ(pTimer->Create(&desc), 0);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTimer), 0);

  // The functions without an int result stop the game window's work.
  struct Case {
    const char* sCall;
    int iError;
    const char* sCheck;
  } cases[] = {
      {"SetVisible('nowhere', true)", 12, "pObject != NULL"},
      {"SetVisible('T_clock', true)", 17, "pRenderableObject != NULL"},
      {"SetAlpha('nowhere', 1)", 12, "pObject != NULL"},
      {"SetPosition('T_clock', 1, 2)", 17, "pRenderableObject != NULL"},
      {"DeferDelete('nowhere')", 12, "pObject != NULL"},
  };
  int iWindowErrors = 0;
  for (const Case& c : cases) {
    int iBefore = ErrorCount(c.iError);
    ASSERT_TRUE(Script()->DoLuaString(c.sCall)) << c.sCall;
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << c.sCall;
    EXPECT_NE(ReadLog().find(str("\"") + c.sCheck + "\""), str::npos) << c.sCall;
    EXPECT_EQ(m_Host.m_iGameWindowErrors, ++iWindowErrors) << c.sCall;
  }
  // SetAnim answers 1 and lets the game go on.
  EXPECT_TRUE(Holds("SetAnim('nowhere', 1) == 1 and SetAnim('T_clock', 1) == 1"));
  EXPECT_EQ(m_Host.m_iGameWindowErrors, iWindowErrors);
  // An alpha that is no number reaches the object as 0, never as a NaN that the fading objects would save.
  Decor* pStone = AddDecor("ST_stone_circle", 0);
  ASSERT_TRUE(Script()->DoLuaString("SetAlpha('ST_stone_circle', 0/0)"));
  EXPECT_FALSE(pStone->IsVisible());
  EXPECT_EQ(pStone->GetImage()->GetAlpha(), 0.f);
}

TEST_F(BindGameTest, DeferDeleteRefusesWhatAnotherObjectOwnsAndTheGameGoesOn) {
  // A pet, which its villager holds and deletes itself.
  auto* pPet = new Decor("Animal of Fern", static_cast<ObjectID>(Class::MG_ANIMAL << 8));
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pPet), 0);
  const int iWindowErrors = m_Host.m_iGameWindowErrors;
  ASSERT_TRUE(Script()->DoLuaString("DeferDelete('Animal of Fern')"));
  EXPECT_EQ(ErrorCount(ERROR_WRONG_TYPE), 1);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, iWindowErrors);
  EXPECT_EQ(HX2DObjectManager::GetObjectByName("Animal of Fern"), pPet);
}

TEST_F(BindGameTest, CollectedObjectsAndMapFlags) {
  EXPECT_TRUE(Holds("IsCollectionObjectVisible('LD_Stone_lune_pebble', 'shown') == ''"));

  ASSERT_TRUE(Script()->DoLuaString("SetFlagsMapVisible('flag_bridge', false); SetFlagsMapVisible('flag_bridge', nil)"));
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge"}));
  ASSERT_TRUE(Script()->DoLuaString("SetFlagsMapVisible('flag_bridge', 1)"));
  EXPECT_TRUE(m_pGame->GetFlagsMapNotDisplayed().empty());
}

TEST_F(BindGameTest, GameInfosFromAScriptStopsTheLoadingWhenItFails) {
  EXPECT_TRUE(Holds("type(GameInfos({ gather_factor = 1 })) == 'userdata'"));
  EXPECT_NE(ReadLog().find("\"the record has no usable value for gather_factor_event\""), str::npos) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fGatherFactor, 1.f);
}

TEST_F(BindGameTest, ASavedTimerComesBackOrRestoresTheTimerOfItsName) {
  ASSERT_EQ(MGBindGameSaveLoaders(m_pGame), 0);
  ASSERT_TRUE(Script()->DoLuaString("Timer{ name = 'T_idle', paused=false, length = 30, timeleft = 12.5, "
                                    "callback_end = 'F_idle' }"));
  auto* pTimer = dynamic_cast<HX2DTimer*>(HX2DObjectManager::GetObject(Class::HX2D_TIMER, "T_idle"));
  ASSERT_NE(pTimer, nullptr) << ReadLog();
  EXPECT_EQ(pTimer->GetID(), static_cast<ObjectID>(Class::HX2D_TIMER << 8));  // the first free id
  EXPECT_FALSE(pTimer->IsPaused());
  EXPECT_FLOAT_EQ(pTimer->GetLength(), 30.f);
  EXPECT_FLOAT_EQ(pTimer->GetTimeLeft(), 12.5f);
  EXPECT_EQ(pTimer->GetEndCallback(), "F_idle");

  // The level made a timer of that name again: the save's state goes to it, no second timer is made.
  ASSERT_TRUE(Script()->DoLuaString("Timer{ name = 'T_idle', length = 20, timeleft = 4 }"));
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::HX2D_TIMER), 1u);
  EXPECT_EQ(HX2DObjectManager::GetObject(Class::HX2D_TIMER, "T_idle"), pTimer);
  EXPECT_TRUE(pTimer->IsPaused());  // a saved timer without "paused" is paused
  EXPECT_FLOAT_EQ(pTimer->GetTimeLeft(), 4.f);
  EXPECT_EQ(pTimer->GetEndCallback(), "");
  EXPECT_EQ(ReadLog(), "");
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

TEST_F(BindGameTest, OnceTheGameHasGoneItsGlobalsOnlyWarnAndAnswerTheirFailureValue) {
  ASSERT_EQ(MGBindGameSaveLoaders(m_pGame), 0);
  AddDecor("ST_great_oak", 0);
  HX2DObjectManager::DeleteAll();
  MGGame::DestroyInstance();
  const char* conditions[] = {
      "GetGatherFactor() == 0 and select('#', SetGatherFactor(2)) == 0",
      "IsGameFinished() == false and GetTutorialDrop() == ''",
      "IsMapNavigationEnabled() == false",
      "SetAnim('ST_great_oak', 1) == 1",
      "IsFreeObjectName('anything') == false",
      "IsCollectionObjectVisible('x', 'y') == ''",
      "select('#', SetVisible('ST_great_oak', true)) == 0",
      "type(GameInfos({})) == 'userdata' and type(Timer({ name = 'T_late' })) == 'userdata'",
      "LogGameEvent('x', 1) == 0",  // no game needed
  };
  for (const char* sCondition : conditions) EXPECT_TRUE(Holds(sCondition)) << sCondition;
  for (const char* sName : kGameGlobals) EXPECT_TRUE(Script()->IsGlobalFunction(sName)) << sName;
  str sLog = ReadLog();
  EXPECT_NE(sLog.find("The Lua global \"SetGatherFactor\" was called while the object it acts on does not exist"),
            str::npos)
      << sLog;
  EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::HX2D_TIMER), 0u);

  // The next game is reached by the same globals.
  m_pGame = MGGame::CreateInstance();
  EXPECT_TRUE(Holds("select('#', SetGatherFactor(2)) == 0 and GetGatherFactor() == 2"));
}

// A tuning factor that is not a number reaches the game as such, which refuses it with a warning and keeps the
// value it had: not a 0 (or the float range's end) that the conversion made of it.
TEST_F(BindGameTest, ATuningFactorThatIsNotANumberIsRefused) {
  ASSERT_TRUE(Holds("select('#', SetGatherFactor(2)) == 0 and GetGatherFactor() == 2"));
  for (const char* sCall : {"SetGatherFactor(0/0)", "SetGatherFactor(1/0)", "SetGatherFactor(-1e300)",
                            "SetGatherFactor('much')", "SetGatherFactor()", "SetGatherFactor({})"}) {
    size_t uLogBefore = ReadLog().size();
    ASSERT_TRUE(Script()->DoLuaString(sCall)) << sCall;
    EXPECT_EQ(m_pGame->GetTuning().m_fGatherFactor, 2.f) << sCall;
    EXPECT_NE(ReadLog().find("the factor gather_factor was given a value that is not a number", uLogBefore),
              str::npos)
        << sCall << ": " << ReadLog();
  }
  EXPECT_TRUE(Holds("select('#', SetWorkFactor('1.5')) == 0 and GetWorkFactor() == 1.5"));
}

TEST_F(BindGameTest, TheSampleVillagesNewGameRecordApplies) {
  // The level's tuning (package/main.lua), then the new game's record, as a new game runs them.
  ASSERT_TRUE(Script()->RunScript("package/main.lua")) << ReadLog();
  // The villagers, creatures and spirits the record is followed by are their own tests': here they are only counted.
  ASSERT_TRUE(Script()->DoLuaString("gVillagers = 0 function Character(t) gVillagers = gVillagers + 1 end "
                                    "gCreatures = 0 local function Count() gCreatures = gCreatures + 1 end "
                                    "Labrador, Sage, Muse, Bee, Luciole, HermitFaery = Count, Count, Count, Count, "
                                    "Count, Count"));
  ASSERT_TRUE(Script()->DoLuaString("gSpirits = 0 function Spirit(t) gSpirits = gSpirits + 1 end"));
  ASSERT_TRUE(Script()->RunScript("config/init.cfg")) << ReadLog();
  EXPECT_EQ(Script()->GetGlobalNumber("gVillagers"), 8);
  EXPECT_EQ(Script()->GetGlobalNumber("gCreatures"), 7);
  EXPECT_EQ(Script()->GetGlobalNumber("gSpirits"), 1);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fHungerDecrease, 0.04f);
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), 10.0);
  EXPECT_EQ(m_pGame->GetTuning().m_sGatheringQuestElementName, "QE_gather_food");
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsHappy(), 40.f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsVeryHappy(), 75.f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fFirstNodePrice, 30.f);  // the nature tree's first node
  EXPECT_FALSE(m_pGame->GetTuning().m_bShopButtonActivated);
  EXPECT_FALSE(m_pGame->GetTuning().m_bCollectionEnabled);
  EXPECT_DOUBLE_EQ(m_pGame->GetCumulatedFaerie(), 10.0);
  EXPECT_EQ(m_pGame->GetLoadDate().size(), 17u);
}
