// The collectibles' cycle, on the frame clock the tests drive by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fx/HX2DFx.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGImpossibleAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGBindQuests.h"
#include "game/world/MGStaticObject.h"
#include "tests/game/quests/RecordingQuestInterface.h"
#include "tests/game/script/SourceFixture.h"

namespace {

class CollectionObjectTest : public SourceTest {
 protected:
  void SetUp() override {
    SourceTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString(
        "PEBBLE = BUSH_EMPTY; sound_impossible_action = 'impossible.ogg'; G_collection_object_fade_time = 2; G_collection_object_wait_before_fade_time = 5; "
        "G_spawn_probability_not_taken = 1; G_spawn_probability_taken = 1"));
    SetLimits(2, 300.f);
    MGGame::GetInstance()->GetTuning().m_bCollectionEnabled = true;
  }

  static void SetLimits(int iMaximum, float fDistance) {
    MGTuning* pTuning = MGTuning::Get();
    pTuning->m_iMaxCollectionObjects = iMaximum;
    pTuning->m_fCollectionObjectsDistance = fDistance;
  }

  // A collectible with fixed times (a delay of iDelay s, a lifetime of iLife s) and spawn points.
  MGCollectionObject* Make(const str& sName, int iType, int iDelay, int iLife, const str& sSpawns,
                           const str& sMore = "") {
    RunLevel("CollectionObject{ name = '" + sName + "', image = PEBBLE, type = " + std::to_string(iType) +
             ", delaymin = " + std::to_string(iDelay) + ", delaymax = " + std::to_string(iDelay) +
             ", timemin = " + std::to_string(iLife) + ", timemax = " + std::to_string(iLife) +
             ", spawn_positions = " + sSpawns + ", interaction = '" + sName + "'" + sMore + " }");
    return dynamic_cast<MGCollectionObject*>(HX2DObjectManager::GetObject(Class::MG_COLLECTION_OBJECT, sName));
  }

  // Whole seconds of frames of 500 ms.
  static void Run(MGCollectionObject* pObject, float fSeconds) {
    for (float f = 0.f; f < fSeconds; f += 0.5f) ASSERT_EQ(pObject->Update(500.f), 0) << f;
  }

  static bool Sparkles(MGCollectionObject* pObject) {
    auto it = MGSoundBook::Get().GetFXInstances().find(pObject);
    if (it == MGSoundBook::Get().GetFXInstances().end()) return false;
    for (const auto& pFx : it->second)
      if (pFx->GetScriptName() == "fx/fx_boutique_5.lua") return true;
    return false;
  }
};

} // namespace

TEST_F(CollectionObjectTest, ADescriptionWithoutItsPictureItsTimesOrItsSpawnPointsBuildsNothing) {
  const char* const cases[] = {
      "CollectionObject{ delaymin = 1, delaymax = 2, timemin = 1, timemax = 2, spawn_positions = { { 0, 0 } } }",
      "CollectionObject{ image = PEBBLE, delaymax = 2, timemin = 1, timemax = 2, spawn_positions = { { 0, 0 } } }",
      "CollectionObject{ image = PEBBLE, delaymin = 1, timemin = 1, timemax = 2, spawn_positions = { { 0, 0 } } }",
      "CollectionObject{ image = PEBBLE, delaymin = 1, delaymax = 2, timemax = 2, spawn_positions = { { 0, 0 } } }",
      "CollectionObject{ image = PEBBLE, delaymin = 1, delaymax = 2, timemin = 1, spawn_positions = { { 0, 0 } } }",
      // Drawn at random from no spawn point at all.
      "CollectionObject{ image = PEBBLE, delaymin = 1, delaymax = 2, timemin = 1, timemax = 2 }",
  };
  int iExpected = 0;
  for (const char* sLua : cases) {
    RunLevel(sLua);
    EXPECT_EQ(ErrorCount(4), ++iExpected) << sLua;
    EXPECT_EQ(m_Host.m_iWindowErrors, iExpected) << sLua;
  }
  RunLevel("CollectionObject{ image = PEBBLE, delaymin = 1, delaymax = 2, timemin = 1, timemax = 2, "
           "spawn_positions = { { 0, 0 }, 7 } }");
  EXPECT_EQ(ErrorCount(6), 1);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_COLLECTION_OBJECT), 0u);
  // In place, without a spawn point, is fine.
  RunLevel("CollectionObject{ image = PEBBLE, delaymin = 1, delaymax = 2, timemin = 1, timemax = 2, "
           "position_aleatoire = false, positionX = 40, positionY = 50 }");
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_COLLECTION_OBJECT), 1u);
}

TEST_F(CollectionObjectTest, AnItemWaitsShowsWithASparkleFadesAndWaitsAgain) {
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 10, 20, "{ { 100, 50 } }", ", visible = true");
  ASSERT_NE(pPebble, nullptr) << ReadLog();
  EXPECT_EQ(pPebble->GetPosition(), TVec2(100.f, 50.f));
  // Hidden at first whatever its table says, for its whole delay.
  EXPECT_FALSE(pPebble->IsVisible());
  Run(pPebble, 9.5f);
  EXPECT_FALSE(pPebble->IsVisible());
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 0);
  Run(pPebble, 0.5f);
  ASSERT_TRUE(pPebble->IsVisible());
  EXPECT_TRUE(Sparkles(pPebble));
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 1);
  EXPECT_EQ(pPebble->GetTimer()->GetLength(), 20.f);

  // Its lifetime over, it fades over two seconds and stops counting as soon as the fade begins.
  Run(pPebble, 20.f);
  ASSERT_TRUE(pPebble->IsFading());
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 0);
  Run(pPebble, 1.f);
  EXPECT_FLOAT_EQ(pPebble->GetImage()->GetAlpha(), 0.5f);
  Run(pPebble, 1.f);
  EXPECT_FALSE(pPebble->IsFading());
  EXPECT_FALSE(pPebble->IsVisible());
  EXPECT_FALSE(Sparkles(pPebble));
  EXPECT_EQ(pPebble->GetImage()->GetAlpha(), 1.f);
  // After a fade the hidden wait is drawn from the lifetime's range.
  EXPECT_EQ(pPebble->GetTimer()->GetLength(), 20.f);
  Run(pPebble, 20.f);
  EXPECT_TRUE(pPebble->IsVisible());

  // The dog fetching it keeps it; once it lets go, the item waits before it fades.
  pPebble->SetLabradorized(true);
  Run(pPebble, 40.f);
  EXPECT_TRUE(pPebble->IsVisible());
  EXPECT_FALSE(pPebble->IsFading());
  pPebble->SetLabradorized(false);
  pPebble->RestartWaitBeforeFadeTimer();
  Run(pPebble, 4.5f);
  EXPECT_FALSE(pPebble->IsFading());
  Run(pPebble, 0.5f);
  EXPECT_TRUE(pPebble->IsFading());
}

TEST_F(CollectionObjectTest, TheDogComingBackToAnItemItLeftNeitherHoldsItNorStartsItsWaitAgain) {
  // The dog goes from one item to the other and back, each walk shorter than the wait: were each visit to hold the
  // item and each let-go to start its wait again, neither would ever fade.
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 4, "{ { 0, 0 } }");
  MGCollectionObject* pAcorn = Make("LD_Stone_ent_acorncap", 2, 1, 8, "{ { 1000, 0 } }");
  ASSERT_TRUE(pPebble && pAcorn);
  auto Frame = [&](float fSeconds) {
    for (float f = 0.f; f < fSeconds; f += 0.5f) {
      ASSERT_EQ(pPebble->Update(500.f), 0);
      ASSERT_EQ(pAcorn->Update(500.f), 0);
    }
  };
  auto Visit = [](MGCollectionObject* pItem) { pItem->SetLabradorized(true); };
  auto Leave = [](MGCollectionObject* pItem) {
    pItem->SetLabradorized(false);
    pItem->RestartWaitBeforeFadeTimer();
  };
  Frame(1.f);
  ASSERT_TRUE(pPebble->IsVisible() && pAcorn->IsVisible());
  // Held past its lifetime by the first visit, the pebble waits its five seconds from the first let-go on.
  Visit(pPebble);
  Frame(6.f);
  EXPECT_FALSE(pPebble->IsFading());
  Leave(pPebble);
  Visit(pAcorn);
  Frame(3.f);
  Leave(pAcorn);
  Visit(pPebble);
  Frame(1.5f);
  EXPECT_FALSE(pPebble->IsFading());
  Frame(0.5f);
  EXPECT_TRUE(pPebble->IsFading());
  Leave(pPebble);
  Visit(pAcorn);
  // The acorn, whose lifetime ended while the dog was at it and let go at second 10, fades at second 15 though
  // the dog is back at it.
  Frame(2.5f);
  EXPECT_FALSE(pAcorn->IsFading());
  Frame(0.5f);
  EXPECT_TRUE(pAcorn->IsFading());
  // Hidden after its fade, an item the dog lets go of starts no wait for its next appearance.
  Frame(2.f);
  ASSERT_FALSE(pPebble->IsVisible());
  Leave(pPebble);
  EXPECT_EQ(pPebble->GetWaitBeforeFadeTimer(), nullptr);
}

TEST_F(CollectionObjectTest, TheLimitsKeepTheWorldSparse) {
  SetLimits(1, 300.f);
  // Two of one type and one of another, all due at once.
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 10, "{ { 0, 0 } }");
  MGCollectionObject* pWing = Make("LD_Stone_lune_mothwing", 1, 1, 10, "{ { 1000, 0 } }");
  MGCollectionObject* pAcorn = Make("LD_Stone_ent_acorncap", 2, 1, 10, "{ { -1000, 0 } }");
  ASSERT_TRUE(pPebble && pWing && pAcorn);
  auto Frame = [&](float fMs) {
    for (MGCollectionObject* p : {pPebble, pWing, pAcorn}) ASSERT_EQ(p->Update(fMs), 0);
  };
  Frame(1000.f);
  ASSERT_TRUE(pPebble->IsVisible());
  EXPECT_FALSE(pWing->IsVisible());
  EXPECT_FALSE(pAcorn->IsVisible());
  // The other type waits for a free place: it comes once the first begins to fade.
  for (int i = 0; i < 9; ++i) Frame(1000.f);
  EXPECT_FALSE(pAcorn->IsVisible());
  SetLimits(2, 300.f);
  for (int i = 0; i < 2; ++i) Frame(1000.f);
  EXPECT_TRUE(pAcorn->IsVisible());
  // Never two of one type at once, even with room for them.
  EXPECT_FALSE(pWing->IsVisible() && pPebble->IsVisible());

  // Switched off, every item hides and no longer counts; switched on, they come back within the limits.
  MGGame::GetInstance()->GetTuning().m_bCollectionEnabled = false;
  Frame(16.f);
  EXPECT_FALSE(pPebble->IsVisible() || pWing->IsVisible() || pAcorn->IsVisible());
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 0);
  MGGame::GetInstance()->GetTuning().m_bCollectionEnabled = true;
  int iMostShown = 0;
  for (int i = 0; i < 40; ++i) {
    Frame(1000.f);
    iMostShown = std::max(iMostShown, MGCollectionObject::GetVisibleCount());
    EXPECT_FALSE(pWing->IsVisible() && pPebble->IsVisible() && !pWing->IsFading() && !pPebble->IsFading());
  }
  EXPECT_EQ(iMostShown, 2);
}

TEST_F(CollectionObjectTest, ASpawnPointNearerThanTheDistanceToAVisibleItemIsRefusedAndOneAtItAccepted) {
  MGCollectionObject* pShown = Make("LD_Stone_vent_feather", 3, 1, 100, "{ { 0, 0 } }");
  ASSERT_NE(pShown, nullptr);
  ASSERT_EQ(pShown->Update(1000.f), 0);
  ASSERT_TRUE(pShown->IsVisible());
  // Spawn points at 299 and exactly 300 from the shown item: only the second is ever drawn.
  MGCollectionObject* pNext = Make("LD_Stone_ent_barkscroll", 2, 1, 100, "{ { 299, 0 }, { 0, 300 } }");
  ASSERT_NE(pNext, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pNext->GetRandomSpawnPosition(), TVec2(0.f, 300.f));
  // With every point refused, the last one drawn is taken all the same.
  MGCollectionObject* pLast = Make("LD_Stone_vent_dandelion", 4, 1, 100, "{ { 10, 0 } }");
  ASSERT_NE(pLast, nullptr);
  EXPECT_EQ(pLast->GetRandomSpawnPosition(), TVec2(10.f, 0.f));
}

TEST_F(CollectionObjectTest, ACarriedItemWaitsAgainWhenLetGoAndADeliveredOneWithoutRespawnStaysAway) {
  MGCollectionObject* pStone = Make("LD_Stone_faery_1", 4, 1, 30, "{ { 0, 0 } }", ", respawn = false");
  ASSERT_NE(pStone, nullptr);
  Run(pStone, 1.f);
  ASSERT_TRUE(pStone->IsVisible());
  // Carried, its lifetime stands still.
  pStone->SetTaken(true);
  Run(pStone, 100.f);
  EXPECT_EQ(pStone->GetTimer()->GetTimeLeft(), pStone->GetTimer()->GetLength());
  EXPECT_TRUE(pStone->IsVisible());
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 1);
  // Let go, it is put away for a new delay.
  pStone->SetTaken(false);
  Run(pStone, 0.5f);
  EXPECT_FALSE(pStone->IsVisible());
  EXPECT_EQ(pStone->GetTimer()->GetLength(), 1.f);
  Run(pStone, 1.f);
  ASSERT_TRUE(pStone->IsVisible());
  // Delivered: it never comes back.
  pStone->SetTaken(true);
  Run(pStone, 1.f);
  pStone->SetTimesTaken(2);
  pStone->SetTaken(false);
  Run(pStone, 200.f);
  EXPECT_FALSE(pStone->IsVisible());
}

TEST_F(CollectionObjectTest, ASavedItemComesBackWithItsTimerAndItsSparkle) {
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 2, 30, "{ { 100, 50 } }");
  ASSERT_NE(pPebble, nullptr);
  // Another item of the level, hidden and waiting, for a second save below.
  MGCollectionObject* pOther = Make("LD_Stone_other_pebble", 1, 2, 30, "{ { 100, 50 } }");
  ASSERT_NE(pOther, nullptr);
  Run(pPebble, 2.f);
  ASSERT_TRUE(pPebble->IsVisible());
  Run(pPebble, 5.f);
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pPebble, &result);
  ASSERT_EQ(result, 0);
  EXPECT_NE(sSaved.find("visible = true,\ntimer_length = 30.000000,\ntimer_time_left = 25.000000,\ntaken = false,\n"
                        "times_taken = 1,\nlabradorized = false,\n"),
            str::npos)
      << sSaved;

  // The level builds it again (hidden, waiting), then the save applies its state.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pPebble->GetID()), 0);
  pPebble = Make("LD_Stone_lune_pebble", 1, 2, 30, "{ { 100, 50 } }");
  ASSERT_NE(pPebble, nullptr);
  // While a save runs, the constructor's name applies saved state instead.
  ASSERT_EQ(MGRegisterGameSaveLoaders(Script()->GetState()), 0);
  ASSERT_TRUE(Script()->DoLuaString("CollectionObject{" + sSaved + "}"));
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_TRUE(pPebble->IsVisible());
  EXPECT_EQ(SaveToText(*pPebble, &result), sSaved);
  // It counts as shown at once, and gets its sparkle back at its first update.
  EXPECT_EQ(MGCollectionObject::GetVisibleCount(), 1);
  EXPECT_FALSE(Sparkles(pPebble));
  ASSERT_EQ(pPebble->Update(16.f), 0);
  EXPECT_TRUE(Sparkles(pPebble));

  // Let go by the dog, it waits before fading: the wait is saved while it runs and comes back with the item.
  EXPECT_EQ(sSaved.find("wait_time_left"), str::npos);
  pPebble->RestartWaitBeforeFadeTimer();
  str sWaiting = SaveToText(*pPebble, &result);
  EXPECT_NE(sWaiting.find("\nwait_time_left = "), str::npos) << sWaiting;
  const str sName = "\"LD_Stone_lune_pebble\"";
  sWaiting.replace(sWaiting.find(sName), sName.size(), "\"LD_Stone_other_pebble\"");
  ASSERT_EQ(pOther->GetWaitBeforeFadeTimer(), nullptr);
  ASSERT_TRUE(Script()->DoLuaString("CollectionObject{" + sWaiting + "}"));
  ASSERT_NE(pOther->GetWaitBeforeFadeTimer(), nullptr);
  EXPECT_EQ(SaveToText(*pOther, &result), sWaiting);

  // The dog's hold on an item comes back with it, so that the game continued and saved at once writes it again;
  // a carried item the dog held (an older game's save) is let go, without an error.
  pPebble->SetLabradorized(true);
  const str sHeld = SaveToText(*pPebble, &result);
  ASSERT_NE(sHeld.find("\nlabradorized = true,\n"), str::npos) << sHeld;
  pPebble->SetLabradorized(false);
  ASSERT_TRUE(Script()->DoLuaString("CollectionObject{" + sHeld + "}"));
  EXPECT_TRUE(pPebble->IsLabradorized());
  EXPECT_EQ(SaveToText(*pPebble, &result), sHeld);
  str sCarriedAndHeld = sHeld;
  sCarriedAndHeld.replace(sCarriedAndHeld.find("taken = false,"), 14, "taken = true,");
  ASSERT_TRUE(Script()->DoLuaString("CollectionObject{" + sCarriedAndHeld + "}"));
  EXPECT_TRUE(pPebble->IsTaken());
  EXPECT_FALSE(pPebble->IsLabradorized());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  ASSERT_TRUE(Script()->DoLuaString("CollectionObject{ name = 'LD_Stone_nowhere' }"));
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
}

TEST_F(CollectionObjectTest, AVillagerDroppedOnAnItemNoQuestAimsAtRefusesAndOnAFadingOneDoesNothing) {
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 2, "{ { 0, 0 } }");
  ASSERT_NE(pPebble, nullptr);
  MGGnome* pGnome = MakeVillager("{}");
  ASSERT_NE(pGnome, nullptr);
  // Hidden: nothing.
  ASSERT_EQ(pPebble->OnDropInteraction(pGnome), 0);
  EXPECT_TRUE(pGnome->GetBrain()->GetIntentions().empty());
  Run(pPebble, 1.f);
  ASSERT_TRUE(pPebble->IsVisible());
  ASSERT_EQ(pPebble->OnDropInteraction(pGnome), 0);
  ASSERT_EQ(pGnome->GetBrain()->GetIntentions().size(), 1u);
  EXPECT_NE(dynamic_cast<MGImpossibleAction*>(pGnome->GetBrain()->GetIntentions().front()), nullptr);
  EXPECT_FALSE(pPebble->IsTaken());
  ASSERT_EQ(pGnome->GetBrain()->ResetIntentions(true), 0);
  Run(pPebble, 2.f);
  ASSERT_TRUE(pPebble->IsFading());
  ASSERT_EQ(pPebble->OnDropInteraction(pGnome), 0);
  EXPECT_TRUE(pGnome->GetBrain()->GetIntentions().empty());
}

// An item whose errand is full is refused to a newcomer, with nothing taken; a villager already on the errand takes
// it.
TEST_F(CollectionObjectTest, AnItemWhoseErrandIsFullGoesOnlyToAVillagerOnIt) {
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 30, "{ { 0, 0 } }");
  ASSERT_EQ(MGRegisterQuestConstructors(Script()->GetState()), 0);
  RunLevel("Quest{ name = 'Q_errand', Quest_Element{ name = 'QE_errand', interaction = 'LD_Stone_lune_pebble', "
           "max_users = 1 } }");
  auto* pElement = dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, "QE_errand"));
  MGGnome* pGnome = MakeVillager("{}", "Burdock");
  MGGnome* pOnIt = MakeVillager("{}", "Thistle");
  ASSERT_TRUE(pPebble && pElement && pGnome && pOnIt);
  ASSERT_EQ(pOnIt->GetBrain()->LoadQuestElement(pElement, false, false), 0) << ReadLog();
  ASSERT_TRUE(pElement->IsUser(pOnIt));
  Run(pPebble, 1.f);
  ASSERT_TRUE(pPebble->IsVisible());
  ASSERT_EQ(pPebble->OnDropInteraction(pGnome), 0) << ReadLog();
  ASSERT_EQ(pGnome->GetBrain()->GetIntentions().size(), 1u);
  EXPECT_NE(dynamic_cast<MGImpossibleAction*>(pGnome->GetBrain()->GetIntentions().front()), nullptr);
  EXPECT_FALSE(pPebble->IsTaken());
  EXPECT_EQ(pGnome->GetTakenObject(), nullptr);
  ASSERT_EQ(pPebble->OnDropInteraction(pOnIt), 0) << ReadLog();
  EXPECT_TRUE(pPebble->IsTaken());
  EXPECT_EQ(pOnIt->GetTakenObject(), pPebble);
}

TEST_F(CollectionObjectTest, AnErrandsEndHandsThePieceOverCountsItAndRecordsItOnce) {
  struct TomeBlinks : RecordingQuestInterface {
    ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override {
      // Once, never until stopped.
      if (sButton == "tome" && !bLoop) ++iTomeBlinks;
      return 0;
    }
    int iTomeBlinks = 0;
  } hud;
  MGGame* pGame = MGGame::GetInstance();
  pGame->SetQuestInterface(&hud);
  // The game lets go of the interface when the test ends, a failed assertion's early return included.
  struct InterfaceScope {
    MGGame* pGame;
    ~InterfaceScope() { pGame->SetQuestInterface(nullptr); }
  } interfaceScope{pGame};
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 30, "{ { 0, 0 } }");
  MGGnome* pGnome = MakeVillager("{}");
  ASSERT_TRUE(pPebble && pGnome);
  // Twice brought in: the first time counts it, records it as new and blinks the tome; the second only counts it.
  for (int iErrand = 1; iErrand <= 2; ++iErrand) {
    if (!pPebble->IsVisible()) Run(pPebble, 1.f);
    ASSERT_TRUE(pPebble->IsVisible());
    pPebble->SetTaken(true);
    pGnome->SetTakenObject(pPebble);
    Run(pPebble, 0.5f);
    MGDepositObjectDesc desc;
    desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_DEPOSIT_OBJECT);
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_DEPOSIT_OBJECT);
    MGDepositObject* pDeposit = new MGDepositObject();
    ASSERT_EQ(pDeposit->Create(&desc), 0) << ReadLog();
    pDeposit->SetOwner(pGnome);
    ASSERT_EQ(pDeposit->SetInProgress(), 0);
    ASSERT_EQ(pDeposit->SetDone(), 0) << ReadLog();
    EXPECT_EQ(pPebble->GetTimesTaken(), 1 + iErrand);
    EXPECT_FALSE(pPebble->IsTaken());
    EXPECT_EQ(pGnome->GetTakenObject(), nullptr);
    EXPECT_TRUE(pGame->IsObjectCollected("LD_Stone_lune_pebble"));
    EXPECT_EQ(pGame->GetNewCollectedObjects().count("LD_Stone_lune_pebble"), 1u);
    EXPECT_EQ(hud.iTomeBlinks, 1);
    // Let go, it is put away at its next update.
    Run(pPebble, 0.5f);
    EXPECT_FALSE(pPebble->IsVisible());
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pDeposit->GetID()), 0);
  }
}

namespace {

// An object filed among the villagers that is none.
class NoVillager : public HX2DObject {
 public:
  NoVillager(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
  }
};

} // namespace

// A script hands a villager what it carries, or takes it away with "". The villager must be one and the object a
// world object; each wrong name is reported with its check, stops the game window and changes nothing.
TEST_F(CollectionObjectTest, AScriptHandsAVillagerWhatItCarries) {
  MGCollectionObject* pPebble = Make("LD_Stone_lune_pebble", 1, 1, 30, "{ { 0, 0 } }");
  RunLevel("StaticObject{ name = 'ST_shelf', image = PEBBLE }");
  auto* pShelf = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObjectByName("ST_shelf"));
  MGGnome* pGnome = MakeVillager("{}", "Burdock");
  auto* pNoVillager = new NoVillager("Thistle", HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER));
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pNoVillager, true), 0);
  ASSERT_TRUE(pPebble && pShelf && pGnome);
  ASSERT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  struct Case {
    const char* sCall;
    HX2DRenderableObject* pCarried;  // afterwards
    bool bPebbleTaken;
    int iError;  // 0: none
    const char* sCheck;
  } cases[] = {
      {"SetTakenObject('Burdock', 'LD_Stone_lune_pebble')", pPebble, true, 0, ""},
      {"SetTakenObject('Burdock', 'ST_shelf')", pShelf, true, 0, ""},
      {"SetTakenObject('Burdock', '')", nullptr, false, 0, ""},
      {"SetTakenObject('Nobody', '')", pPebble, true, ERROR_NULL_POINTER, "pChar != NULL"},
      {"SetTakenObject('Thistle', 'ST_shelf')", pPebble, true, ERROR_WRONG_TYPE, "pCharacter != NULL"},
      {"SetTakenObject('Burdock', 'ST_nowhere')", pPebble, true, ERROR_WRONG_TYPE, "pObject != NULL"},
      {"SetTakenObject('Burdock', 'Brain of Burdock')", pPebble, true, ERROR_WRONG_TYPE, "pRenderableObject != NULL"},
  };
  for (const Case& c : cases) {
    // The villager comes with the pebble in its hands.
    pPebble->SetTaken(true);
    pGnome->SetTakenObject(pPebble);
    const int iWindowErrors = m_Host.m_iWindowErrors;
    const int iReported = c.iError ? ErrorCount(c.iError) : 0;
    const size_t uLog = ReadLog().size();
    RunLevel(c.sCall);
    EXPECT_EQ(pGnome->GetTakenObject(), c.pCarried) << c.sCall;
    EXPECT_EQ(pPebble->IsTaken(), c.bPebbleTaken) << c.sCall;
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + (c.iError ? 1 : 0)) << c.sCall;
    if (c.iError) {
      EXPECT_EQ(ErrorCount(c.iError), iReported + 1) << c.sCall;
      EXPECT_NE(ReadLog().find(str("\"") + c.sCheck + "\""), str::npos) << c.sCall << ReadLog();
    } else {
      EXPECT_EQ(ReadLog().size(), uLog) << c.sCall << ReadLog();
    }
  }
  pGnome->SetTakenObject(nullptr);
  HX2DObjectManager::UnRegisterObject(pNoVillager->GetID());
}

// Once an item is delivered its still picture shows where it was brought. Without a villager of that name, an
// item in its hands, or the picture the item names, the script is told (1) and the report names what is missing;
// nothing is shown, and the game goes on.
TEST_F(CollectionObjectTest, ADeliveredItemShowsItsPictureOrTheScriptIsTold) {
  MGCollectionObject* pPebble =
      Make("LD_Stone_lune_pebble", 1, 1, 30, "{ { 0, 0 } }", ", object_to_display_after_deposit = 'ST_shelf_pebble'");
  MGCollectionObject* pAcorn =
      Make("LD_Stone_acorn", 2, 1, 30, "{ { 0, 0 } }", ", object_to_display_after_deposit = 'ST_shelf_acorn'");
  RunLevel("StaticObject{ name = 'ST_shelf_pebble', image = PEBBLE, visible = false } "
           "StaticObject{ name = 'ST_stool', image = PEBBLE }");
  auto* pShelf = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObjectByName("ST_shelf_pebble"));
  auto* pStool = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObjectByName("ST_stool"));
  MGGnome* pGnome = MakeVillager("{}", "Burdock");
  ASSERT_TRUE(pPebble && pAcorn && pShelf && pStool && pGnome);
  ASSERT_FALSE(pShelf->IsVisible());
  struct Case {
    const char* sWhat;
    const char* sCharacter;
    HX2DRenderableObject* pCarried;
    int iResult;
    const char* sCheck;  // "": no report
  } cases[] = {
      {"the pebble delivered", "Burdock", pPebble, 0, ""},
      {"nobody of that name", "Nobody", pPebble, 1, "pChar != NULL"},
      {"nothing in its hands", "Burdock", nullptr, 1, "pTakenObject != NULL"},
      {"something that is no item", "Burdock", pStool, 1, "pCollectionObject != NULL"},
      {"an item whose picture is not there", "Burdock", pAcorn, 1, "pStaticObject != NULL"},
  };
  for (const Case& c : cases) {
    pShelf->SetVisible(false);
    pGnome->SetTakenObject(c.pCarried);
    const int iReported = ErrorCount(ERROR_NULL_POINTER);
    EXPECT_EQ(EvalNumber(str("DisplayDroppedObject('") + c.sCharacter + "')"), c.iResult) << c.sWhat;
    EXPECT_EQ(pShelf->IsVisible(), c.iResult == 0) << c.sWhat;
    EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), iReported + (*c.sCheck ? 1 : 0)) << c.sWhat << ReadLog();
    if (*c.sCheck) {
      EXPECT_NE(ReadLog().find(str("\"") + c.sCheck + "\""), str::npos) << c.sWhat << ReadLog();
    }
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  pGnome->SetTakenObject(nullptr);
}
