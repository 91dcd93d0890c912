// The creatures' constructors and the creature functions, called as the level, quest and save scripts call them.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <memory>
#include <set>

#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/ai/brains/MGBrain.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGBindGame.h"
#include "game/ui/MGBanquetAndEndQuestWindow.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGLabrador.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/play/GameWindowStandIn.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/CharacterFixture.h"
#include "tests/game/world/CreatureFixture.h"

namespace {

class BindCreaturesTest : public WithTheGame<CreatureTest> {
 protected:
  void SetUp() override {
    WithTheGame<CreatureTest>::SetUp();
    ASSERT_EQ(MGRegisterGameGlobals(Script()->GetState()), 0);
  }
  void TearDown() override {
    ClearPendingObjects();
    WithTheGame<CreatureTest>::TearDown();
  }

  bool Run(const str& sLua) { return Script()->DoLuaString(sLua); }
  double Number(const str& sExpression) {
    Run("gResult = " + sExpression);
    return Script()->GetGlobalNumber("gResult", -99);
  }
  template <class T>
  static T* Creature(const str& sName) {
    return dynamic_cast<T*>(HX2DObjectManager::GetObjectByName(sName));
  }
  static size_t Count(ClassID classID) { return HX2DObjectManager::GetObjectCount(classID); }
  // Registered walks of the class, as many as its ids allow; no brain takes them, so the test frees them as it ends.
  template <class TWalk, class TDesc>
  void FillWith(ClassID walkClass) {
    while (Count(walkClass) < 255) {
      auto pWalk = std::make_unique<TWalk>();
      TDesc desc;
      desc.m_sName = HX2DObjectManager::GetAvailableName(walkClass);
      desc.m_ObjectID = HX2DObjectManager::GetAvailableID(walkClass);
      ASSERT_EQ(pWalk->Create(&desc), 0) << ReadLog();
      KeepUntilTheEnd(pWalk.release());
    }
  }
};

} // namespace

TEST_F(BindCreaturesTest, ABeeRunsTheFlightsOfItsTableOnceEachOnlyWhenTheyAreStartedAndQueued) {
  // As the sample village writes its worker bee: the first flight under way, the two others waiting their turn.
  ASSERT_TRUE(Run("Bee{ name = 'Bee_01', positionX = -300, positionY = -250,"
                  "  NotPathMove{ state = 1, destinationX = -250, destinationY = -250 },"
                  "  NotPathMove{ state = 3, destinationX = -250, destinationY = 50 },"
                  "  NotPathMove{ state = 3, destinationX = -350, destinationY = 50 } }"));
  // Built inside a table, actions start as nothing at all: this bee has nothing under way.
  ASSERT_TRUE(Run("Bee{ name = 'Bee_02', positionX = -100, positionY = -250,"
                  "  NotPathMove{ destinationX = -50, destinationY = -250 } }"));
  MGBee* pBee = Creature<MGBee>("Bee_01");
  ASSERT_TRUE(pBee && Creature<MGBee>("Bee_02")) << ReadLog();
  std::vector<TVec2> vLandings;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
    const TVec2 v = pBee->GetPosition();
    if (pBee->GetDirection().x == 0.f && pBee->GetDirection().y == 0.f &&
        (vLandings.empty() || vLandings.back().x != v.x || vLandings.back().y != v.y))
      vLandings.push_back(v);
  }
  ASSERT_EQ(vLandings.size(), 3u);
  EXPECT_EQ(vLandings[0].x, -250.f);
  EXPECT_EQ(vLandings[1].y, 50.f) << "over the pond";
  EXPECT_EQ(vLandings[2].x, -350.f);
  for (const MGAction* pAction : pBee->GetBrain()->GetIntentions())
    EXPECT_EQ(pAction->GetState(), ActionState::DONE);
  EXPECT_EQ(pBee->GetBrain()->GetIntentions().size(), 3u) << "flights of a script stay, done";
  EXPECT_EQ(Creature<MGBee>("Bee_02")->GetPosition().x, -100.f);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

TEST_F(BindCreaturesTest, ASavedBeeMidFlightRunsBackThroughItsConstructorByteForByte) {
  ASSERT_TRUE(Run("Bee{ name = 'Bee_01', positionX = -300, positionY = -250, zone1x = 3,"
                  "  NotPathMove{ state = 1, destinationX = -250, destinationY = -250 },"
                  "  NotPathMove{ state = 3, destinationX = -250, destinationY = 50 } }"));
  MGBee* pBee = Creature<MGBee>("Bee_01");
  ASSERT_TRUE(pBee);
  ASSERT_TRUE(RunFrames(2, 100.f));
  ASSERT_EQ(pBee->SetAnim(Animation::WAIT_FACE, true), 0);  // the animation is no state of its own
  const str sSaved = Save(*pBee);
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pBee->GetID()), 0);
  ASSERT_TRUE(Run("Bee{\n" + sSaved + "}")) << sSaved;
  MGBee* pAgain = Creature<MGBee>("Bee_01");
  ASSERT_TRUE(pAgain) << ReadLog();
  ASSERT_EQ(pAgain->SetAnim(Animation::WAIT_FACE, true), 0);
  EXPECT_EQ(Save(*pAgain), sSaved);
  // And it flies on from where it was.
  ASSERT_TRUE(RunFrames(50, 100.f));
  EXPECT_EQ(pAgain->GetPosition().y, 50.f);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindCreaturesTest, AConstructorThatFailsLeavesNoCreatureNoBrainAndNoActionBehind) {
  // Each a second time under a name already taken: registration fails after the brain was made, with the actions
  // the table nested.
  const struct {
    const char* sConstructor;
    ClassID brainClass;  // 0: no brain
    const char* sActions;
  } cases[] = {
      {"Bee{ name = 'Bee_00'%s }", Class::MG_BEE_BRAIN,
       ", NotPathMove{ state = 1, destinationX = 0, destinationY = 0 }"},
      {"Labrador{ name = 'Labrador'%s }", Class::MG_LABRADOR_BRAIN, ", Move{ destinationX = -50, destinationY = -50 }"},
      {"HermitFaery{ name = 'HermitFaery'%s }", Class::MG_HERMIT_FAERY_BRAIN, ""},
      {"Luciole{ name = 'Luciole'%s }", Class::MG_FIREFLY_BRAIN, ""},
      {"Muse{ name = 'Muse'%s }", Class::MG_MUSE_BRAIN, ""},
      {"Sage{ name = 'Sage'%s }", 0, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Run(lw::Format(c.sConstructor, ""))) << c.sConstructor;
    const size_t uCreatures = Count(Class::MG_PNJ), uBrains = c.brainClass ? Count(c.brainClass) : 0;
    const size_t uFlights = Count(Class::MG_NOT_PATH_MOVE), uWalks = Count(Class::MG_MOVE);
    const int iWindowErrors = m_Host.m_iWindowErrors;
    ASSERT_TRUE(Run(lw::Format(c.sConstructor, c.sActions))) << c.sConstructor;
    EXPECT_EQ(Count(Class::MG_PNJ), uCreatures) << c.sConstructor;
    EXPECT_TRUE(!c.brainClass || Count(c.brainClass) == uBrains) << c.sConstructor;
    EXPECT_EQ(Count(Class::MG_NOT_PATH_MOVE), uFlights) << c.sConstructor;
    EXPECT_EQ(Count(Class::MG_MOVE), uWalks) << c.sConstructor;
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + 1) << c.sConstructor;
  }
  EXPECT_EQ(MGLabrador::Find(), Creature<MGLabrador>("Labrador")) << "the first dog stays the game's";
}

// A level may hold two creatures of a kind: each brain is named after its owner, so the second is built beside the
// first instead of being refused for its brain's name.
TEST_F(BindCreaturesTest, TwoCreaturesOfAKindEachHaveABrainOfTheirOwn) {
  const struct {
    const char* sKind;
    ClassID brainClass;
  } kinds[] = {
      {"Muse", Class::MG_MUSE_BRAIN},     {"HermitFaery", Class::MG_HERMIT_FAERY_BRAIN},
      {"Labrador", Class::MG_LABRADOR_BRAIN}, {"Bee", Class::MG_BEE_BRAIN},
      {"Luciole", Class::MG_FIREFLY_BRAIN},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.sKind);
    for (const char* sWhich : {"First", "Second"}) {
      ASSERT_TRUE(Run(lw::Format("%s{ name = '%s%s', positionX = -150, positionY = -150 }", kind.sKind, sWhich,
                                 kind.sKind)));
    }
    EXPECT_EQ(Count(kind.brainClass), 2u) << ReadLog();
    for (const char* sWhich : {"First", "Second"}) {
      const str sOwner = str(sWhich) + kind.sKind;
      HX2DObject* pBrain = HX2DObjectManager::FindObject(kind.brainClass, "Brain of " + sOwner);
      ASSERT_NE(pBrain, nullptr) << sOwner;
      EXPECT_EQ(static_cast<MGBrain*>(pBrain)->GetOwner(), Creature<MGAnimatedObject>(sOwner));
    }
  }
  EXPECT_EQ(ErrorCount(ERROR_KEY_PRESENT), 0) << ReadLog();
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindCreaturesTest, ADogWhoseTableNestsAnythingButActionsIsNotBuiltAndTheGameGoesOn) {
  ASSERT_TRUE(Run("Labrador{ name = 'Labrador', Image{ key = 0, image = 'a.png' },"
                  "  Move{ destinationX = -50, destinationY = -50 } }"));
  EXPECT_EQ(MGLabrador::Find(), nullptr);
  EXPECT_EQ(Count(Class::MG_PNJ), 0u);
  EXPECT_EQ(Count(Class::MG_LABRADOR_BRAIN), 0u);
  EXPECT_EQ(Count(Class::MG_MOVE), 0u) << "the walk it took goes with it";
  EXPECT_EQ(ErrorCount(ERROR_INIT_FAILED), 1);
  EXPECT_NE(ReadLog().find("!bUnexpectedTypeEncountered"), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);

  ASSERT_TRUE(Run("Labrador{ name = 'Labrador', positionX = -150, positionY = -150 }"));
  EXPECT_EQ(MGLabrador::Find(), Creature<MGLabrador>("Labrador"));
}

TEST_F(BindCreaturesTest, FunctionsWithoutTheirCreatureReportItAndGiveTheirFailure) {
  const struct {
    const char* sCall;
    double dResult;  // -99: no result
    int iError;
    int iWindowErrors;
  } cases[] = {
      {"AIMoveLabrador({ x = -50, y = -50 }, '')", 1, ERROR_NULL_POINTER, 0},
      {"FireflyFollow('')", 1, ERROR_NULL_POINTER, 0},
      {"MoveQueenBee(-50, -50)", 1, ERROR_NULL_POINTER, 0},
      {"StartTalking('Muse', 2)", -99, ERROR_NULL_POINTER, 1},
      {"StartTalking('Sage', 2)", -99, ERROR_NULL_POINTER, 1},
      {"StartTalking('HermitFaery', 2)", -99, ERROR_NULL_POINTER, 1},
      {"GetFireflyFollow()", -99, ERROR_NULL_POINTER, 1},
      // The villager functions, for a villager nobody bears the name of, or a creature that is none.
      {"SetPositionToMove('Pip', -50, -50, {})", -99, ERROR_NULL_POINTER, 1},
      {"DisableAIForCharacter('Pip', true)", -99, ERROR_NULL_POINTER, 1},
      {"Muse{ name = 'Muse' } SetPositionToMove('Muse', -50, -50, {})", -99, ERROR_WRONG_TYPE, 1},
  };
  for (const auto& c : cases) {
    const int iErrors = ErrorCount(c.iError), iWindowErrors = m_Host.m_iWindowErrors;
    EXPECT_EQ(Number(c.sCall), c.dResult) << c.sCall;
    EXPECT_EQ(ErrorCount(c.iError), iErrors + 1) << c.sCall;
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + c.iWindowErrors) << c.sCall;
  }
  EXPECT_EQ(Count(Class::MG_MOVE), 0u) << "no walk made for a missing dog or villager";
  EXPECT_EQ(Count(Class::MG_NOT_PATH_MOVE), 0u);
  // Nothing to switch off, and nobody else talks.
  const str sLog = ReadLog();
  EXPECT_TRUE(Run("DisableAIForLabrador(true) StartTalking('Pip', 2)"));
  EXPECT_EQ(ReadLog(), sLog);
}

// With every id of its class taken no walk can be made: the function says so, and the creature keeps its way.
TEST_F(BindCreaturesTest, WhenNoWalkCanBeMadeTheFunctionsThatSendACreatureFailAndItKeepsItsWay) {
  ASSERT_TRUE(Run("Bee{ name = 'Bee_00', positionX = -300, positionY = -250,"
                  "  NotPathMove{ state = 1, destinationX = 300, destinationY = -250 } } "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false,"
                  "  Move{ state = 1, destinationX = -50, destinationY = -150 } }"));
  MGBee* pQueen = Creature<MGBee>("Bee_00");
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  ASSERT_TRUE(pQueen && pDog) << ReadLog();
  const struct {
    const char* sCall;
    ClassID walkClass;
    MGBrain* pBrain;
  } cases[] = {
      {"MoveQueenBee(-100, 100)", Class::MG_NOT_PATH_MOVE, pQueen->GetBrain()},
      {"AIMoveLabrador({ x = -300, y = -250 }, 'Arrived')", Class::MG_MOVE, pDog->GetBrain()},
  };
  for (const auto& c : cases) {
    MGAction* pWay = c.pBrain->GetCurrentIntention();
    ASSERT_TRUE(pWay) << c.sCall;
    // Walks that fill the class up: fewer than 255 of a class always leave an id free.
    if (c.walkClass == Class::MG_MOVE) FillWith<MGMove, MGMoveDesc>(c.walkClass);
    else FillWith<MGNotPathMove, MGNotPathMoveDesc>(c.walkClass);
    const int iErrors = ErrorCount(ERROR_TOO_MANY_ELEMENTS);
    EXPECT_EQ(Number(c.sCall), 1) << c.sCall;
    EXPECT_EQ(ErrorCount(ERROR_TOO_MANY_ELEMENTS), iErrors + 1) << c.sCall;
    EXPECT_EQ(Count(c.walkClass), 255u) << c.sCall;
    EXPECT_EQ(c.pBrain->GetCurrentIntention(), pWay) << c.sCall;
    EXPECT_EQ(c.pBrain->GetIntentions().size(), 1u) << c.sCall;
  }
  EXPECT_EQ(pDog->GetBrain()->GetCallbackEndMove(), "") << "no arrival to call back";
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

TEST_F(BindCreaturesTest, TheQueenBeeDropsWhatSheDidAndFliesStraightToThePoint) {
  ASSERT_TRUE(Run("Bee{ name = 'Bee_00', positionX = -300, positionY = -250,"
                  "  NotPathMove{ state = 1, destinationX = 300, destinationY = -250 } }"));
  MGBee* pQueen = Creature<MGBee>("Bee_00");
  ASSERT_TRUE(pQueen);
  ASSERT_TRUE(RunFrames(2, 100.f));
  const TVec2 vFrom = pQueen->GetPosition();
  EXPECT_EQ(Number("MoveQueenBee(-100, 100)"), 0);
  ASSERT_EQ(pQueen->GetBrain()->GetIntentions().size(), 1u);
  // Every point of her way lies on the line to the pond, where she lands.
  const TVec2 vTo(-100.f, 100.f), vLine = vTo - vFrom;
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(RunFrames(1, 100.f));
    const TVec2 v = pQueen->GetPosition() - vFrom;
    EXPECT_NEAR(v.x * vLine.y - v.y * vLine.x, 0.f, 0.5f * vLine.Length()) << i;
  }
  EXPECT_EQ(pQueen->GetPosition().x, -100.f);
  EXPECT_EQ(pQueen->GetPosition().y, 100.f);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

// A level that places a creature past the int range (once undefined behaviour where its picture's rectangle was
// taken): the creature stands at the world's edge, its picture beside it, and the scripts' own mover keeps it there.
TEST_F(BindCreaturesTest, ACreaturePlacedBeyondTheWorldStandsAtItsEdge) {
  const char* const kMuseBeyondTheIntRange = "Muse{ name = \"BigMuse\", positionX = 2^31, positionY = 100 }";
  ASSERT_TRUE(Run(kMuseBeyondTheIntRange));
  MGMuse* pMuse = Creature<MGMuse>("BigMuse");
  ASSERT_TRUE(pMuse) << ReadLog();
  EXPECT_EQ(pMuse->GetPosition(), TVec2(kWorldLimit, 100.f));
  const TRect rect = pMuse->GetRect();
  EXPECT_LE(rect.left, rect.right);
  EXPECT_NEAR(rect.left, kWorldLimit, 1000.f);
  ASSERT_TRUE(RunFrames(2, 100.f));
  ASSERT_TRUE(Run("SetPosition('BigMuse', -2^31, 2^53)"));
  EXPECT_EQ(pMuse->GetPosition(), TVec2(-kWorldLimit, kWorldLimit));
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindCreaturesTest, StartTalkingReachesTheThreeStoryFigures) {
  ASSERT_TRUE(Run("Muse{ name = 'Muse' } Sage{ name = 'Sage' } HermitFaery{ name = 'HermitFaery' }"));
  ASSERT_TRUE(Run("StartTalking('Muse', 2) StartTalking('Sage', 2) StartTalking('HermitFaery', 2)"));
  EXPECT_EQ(Creature<MGMuse>("Muse")->GetCurrentAnim(), Animation::TALK_FACE_RIGHT);
  EXPECT_EQ(Creature<MGSage>("Sage")->GetCurrentAnim(), Animation::TALK_FACE_LEFT);
  EXPECT_EQ(Creature<MGHermitFaery>("HermitFaery")->GetCurrentAnim(), Animation::TALK_FACE_LEFT);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindCreaturesTest, FireflyFollowTakesAVillagerOrNobodyAndKeepsTheNameAsGiven) {
  AddWalker<TestVillager>(Class::MG_CHARACTER, "Pip", {-300.f, -150.f});
  ASSERT_TRUE(Run("Luciole{ name = 'Luciole', positionX = -100, positionY = -150 }"));
  MGFirefly* pFirefly = Creature<MGFirefly>("Luciole");
  ASSERT_TRUE(pFirefly);
  EXPECT_EQ(Number("FireflyFollow('Pip')"), 0);
  Run("gName = GetFireflyFollow()");
  EXPECT_EQ(Script()->GetGlobalString("gName", "?"), "Pip");
  EXPECT_EQ(Number("FireflyFollow('Luciole')"), 1) << "the firefly is no villager";
  Run("gName = GetFireflyFollow()");
  EXPECT_EQ(Script()->GetGlobalString("gName", "?"), "Pip");
  EXPECT_EQ(Number("FireflyFollow('')"), 0);
  EXPECT_EQ(pFirefly->GetBrain()->GetFollowedObject(), nullptr);
}

TEST_F(BindCreaturesTest, TheDogCallsItsScriptBackOnceOnArrivalEvenWhenTheCallbackSendsItOnAgain) {
  ASSERT_TRUE(Run("Labrador{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false }"));
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  ASSERT_TRUE(pDog);
  // The first arrival sends the dog on at once, with a callback of its own.
  ASSERT_TRUE(Run("gFirst, gSecond = 0, 0 "
                  "function OnFirstArrival() "
                  "  gFirst = gFirst + 1 "
                  "  local x, y = GetDogPosition() "
                  "  gFirstAt = x .. ',' .. y "
                  "  AIMoveLabrador({ x = -300, y = -250 }, 'OnSecondArrival') "
                  "end "
                  "function OnSecondArrival() gSecond = gSecond + 1 end"));
  lua_pushcfunction(Script()->GetState(), [](lua_State* L) -> int {
    const MGLabrador* pLabrador = MGLabrador::Find();
    lua_pushnumber(L, pLabrador->GetPosition().x);
    lua_pushnumber(L, pLabrador->GetPosition().y);
    return 2;
  });
  lua_setglobal(Script()->GetState(), "GetDogPosition");
  EXPECT_EQ(Number("AIMoveLabrador({ x = -50, y = -200 }, 'OnFirstArrival')"), 0);
  EXPECT_EQ(pDog->GetBrain()->GetCallbackEndMove(), "OnFirstArrival");
  ASSERT_TRUE(RunFrames(40, 100.f)) << ReadLog();
  EXPECT_EQ(Number("gFirst"), 1);
  Run("gText = gFirstAt");
  EXPECT_EQ(Script()->GetGlobalString("gText", "?"), "-50,-200") << "called once the dog stood on the point";
  ASSERT_TRUE(RunFrames(40, 100.f)) << ReadLog();
  EXPECT_EQ(Number("gSecond"), 1);
  EXPECT_EQ(pDog->GetPosition().x, -300.f);
  EXPECT_EQ(pDog->GetPosition().y, -250.f);
  EXPECT_EQ(pDog->GetBrain()->GetCallbackEndMove(), "");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  EXPECT_EQ(ReadLog(), "");
}

// The dog runs for an item on show and holds it past its lifetime; its next choice lets it go (the item then waits
// before it fades) and takes another one.
TEST_F(BindCreaturesTest, TheDogFetchesTheVisibleCollectiblesInTurnAndHoldsThemFromFading) {
  // Items appear here only when the script shows them: a short-lived one, then one that outlives the dog's cycle.
  ASSERT_TRUE(Run("G_collection_object_wait_before_fade_time = 3 G_collection_object_fade_time = 1 "
                  "CollectionObject{ name = 'C1', positionX = -300, positionY = -200, image = 'fx/particles/spark.png',"
                  "  delaymin = 0, delaymax = 0, timemin = 2, timemax = 2, position_aleatoire = false } "
                  "CollectionObject{ name = 'C2', type = 1, positionX = -100, positionY = -250,"
                  "  image = 'fx/particles/spark.png', delaymin = 0, delaymax = 0, timemin = 60, timemax = 60,"
                  "  position_aleatoire = false } "
                  "ShowCollectionObjectOnScreen(-300, -200, 0) "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150 }"));
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  MGCollectionObject* pFirst = Creature<MGCollectionObject>("C1");
  MGCollectionObject* pSecond = Creature<MGCollectionObject>("C2");
  ASSERT_TRUE(pDog && pFirst && pSecond) << ReadLog();
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_EQ(pDog->GetBrain()->GetCollectionObject(), pFirst) << "the only item on show";
  EXPECT_TRUE(pFirst->IsLabradorized());
  ASSERT_TRUE(Run("ShowCollectionObjectOnScreen(-100, -250, 1)"));
  ASSERT_TRUE(pSecond->IsVisible());
  // It runs there and waits beside it; the item outlives its two seconds while the dog is at it.
  ASSERT_TRUE(RunFrames(40, 100.f)) << ReadLog();
  EXPECT_TRUE(pFirst->IsVisible());
  EXPECT_EQ(pDog->GetBrain()->GetCollectionObject(), pFirst);
  EXPECT_LT((pDog->GetPosition() - pFirst->GetPosition()).Length(), 20.f);
  // Its next choice lets the item go and takes the other.
  for (int i = 0; i < 100 && pDog->GetBrain()->GetCollectionObject() == pFirst; ++i) ASSERT_TRUE(RunFrames(1, 100.f));
  EXPECT_FALSE(pFirst->IsLabradorized());
  EXPECT_EQ(pDog->GetBrain()->GetCollectionObject(), pSecond);
  EXPECT_TRUE(pSecond->IsLabradorized());
  // Let go, the first item still shows for its wait, then fades out and hides.
  ASSERT_TRUE(RunFrames(25, 100.f)) << ReadLog();
  EXPECT_TRUE(pFirst->IsVisible());
  ASSERT_TRUE(RunFrames(20, 100.f)) << ReadLog();
  EXPECT_FALSE(pFirst->IsVisible());
  EXPECT_TRUE(pSecond->IsVisible());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

// A walk the script orders lets go of the item the dog ran for: the item may fade again, and its going no longer
// cuts the walk short.
TEST_F(BindCreaturesTest, AScriptedWalkLetsGoOfTheItemTheDogRanFor) {
  ASSERT_TRUE(Run("CollectionObject{ name = 'C1', positionX = -300, positionY = -200, image = 'fx/particles/spark.png',"
                  "  delaymin = 0, delaymax = 0, timemin = 60, timemax = 60, position_aleatoire = false } "
                  "ShowCollectionObjectOnScreen(-300, -200, 0) "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150 }"));
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  MGCollectionObject* pItem = Creature<MGCollectionObject>("C1");
  ASSERT_TRUE(pDog && pItem) << ReadLog();
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_EQ(pDog->GetBrain()->GetCollectionObject(), pItem);
  EXPECT_EQ(Number("AIMoveLabrador({ x = -50, y = -200 }, '')"), 0);
  const MGAction* pWalk = pDog->GetBrain()->GetCurrentIntention();
  ASSERT_NE(dynamic_cast<const MGMove*>(pWalk), nullptr);
  EXPECT_EQ(pDog->GetBrain()->GetCollectionObject(), nullptr);
  EXPECT_FALSE(pItem->IsLabradorized());
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  EXPECT_EQ(pDog->GetBrain()->GetCurrentIntention(), pWalk);
  // A point beyond any float is refused like a NaN one.
  const int iErrors = ErrorCount(ERROR_WRONG_LUA_VALUE);
  EXPECT_EQ(Number("AIMoveLabrador({ x = 1e300, y = 0 }, '')"), 1);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_LUA_VALUE), iErrors + 1);
  EXPECT_EQ(pDog->GetBrain()->GetCurrentIntention(), pWalk);
}

// An item that leaves the world while the dog runs for it (delivered, or deleted by a script) is one the dog no
// longer points at: not saved, not let go, and the dog's next choice goes on without it.
TEST_F(BindCreaturesTest, AnItemGoneWhileTheDogRunsForItIsForgotten) {
  ASSERT_TRUE(Run("CollectionObject{ name = 'C1', positionX = -300, positionY = -200, image = 'fx/particles/spark.png',"
                  "  delaymin = 0, delaymax = 0, timemin = 60, timemax = 60, position_aleatoire = false } "
                  "ShowCollectionObjectOnScreen(-300, -200, 0) "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150 }"));
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  MGCollectionObject* pItem = Creature<MGCollectionObject>("C1");
  ASSERT_TRUE(pDog && pItem) << ReadLog();
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_EQ(pDog->GetBrain()->GetCollectionObject(), pItem);
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pItem->GetID()), 0);
  EXPECT_EQ(pDog->GetBrain()->GetCollectionObject(), nullptr);
  EXPECT_EQ(Save(*pDog).find("collection_object"), str::npos);
  // Its walk, its wait and the next choice.
  ASSERT_TRUE(RunFrames(100, 100.f)) << ReadLog();
  EXPECT_NE(pDog->GetBrain()->GetCurrentIntention(), nullptr);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  EXPECT_EQ(ReadLog(), "");
}

// The save file is run as Lua: a name with a quote or a backslash in it reads back as it was.
TEST_F(BindCreaturesTest, TheNamesTheCreaturesSaveReadBackAsTheyWere) {
  const str sVillager = "Pip \"the\\Quick\"", sItem = "C \"1\"\\";
  AddWalker<TestVillager>(Class::MG_CHARACTER, sVillager, {-300.f, -150.f});
  ASSERT_TRUE(Run("CollectionObject{ name = 'C \"1\"\\\\', positionX = -300, positionY = -200,"
                  "  image = 'fx/particles/spark.png', delaymin = 0, delaymax = 0, timemin = 60, timemax = 60,"
                  "  position_aleatoire = false } "
                  "ShowCollectionObjectOnScreen(-300, -200, 0) "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150 } "
                  "Luciole{ name = 'Luciole', positionX = -100, positionY = -150 } "
                  "FireflyFollow('Pip \"the\\\\Quick\"')"))
      << ReadLog();
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  MGFirefly* pFirefly = Creature<MGFirefly>("Luciole");
  ASSERT_TRUE(pDog && pFirefly) << ReadLog();
  ASSERT_EQ(pFirefly->GetFollowedObjectName(), sVillager);
  ASSERT_TRUE(RunFrames(1, 100.f)) << ReadLog();
  ASSERT_NE(pDog->GetBrain()->GetCollectionObject(), nullptr);
  ASSERT_EQ(pDog->GetBrain()->GetCollectionObject()->GetName(), sItem);
  const struct {
    HX2DObject* pCreature;
    const char* sKey;
    str sName;
  } cases[] = {{pFirefly, "followed_object", sVillager}, {pDog, "collection_object", sItem}};
  for (const auto& c : cases) {
    const str sSaved = Save(*c.pCreature);
    ASSERT_TRUE(Run("gSaved = {\n" + sSaved + "} gName = gSaved." + c.sKey)) << sSaved;
    EXPECT_EQ(Script()->GetGlobalString("gName", "?"), c.sName) << sSaved;
  }
}

TEST_F(BindCreaturesTest, ARecruitIsOfTheKindTheVillageHasFewestOfWithItsFavouriteCompetenceAtLevelOne) {
  // Villagers as CharacterTest configures them.
  ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
  ASSERT_TRUE(Script()->DoLuaString(kVillagerConfig));
  ASSERT_EQ(MGAnimal::CreateAnimMap(), 0);
  ASSERT_TRUE(Run("names_farfadet = { 'F1', 'F2', 'F3' } names_gnome = { 'G1', 'G2' } names_pixie = { 'P1', 'P2' } "
                  "names_dryade = { 'D1', 'D2', 'D3', 'D4' } "
                  "function Metiers() return { nature = { level = 0 }, exploration = { level = 0 }, "
                  "  knowledge = { level = 0 }, music = { level = 0 } } end "
                  "for _, t in ipairs({ 'farfadet', 'farfadet', 'gnome', 'pixie', 'dryade', 'dryade', 'dryade' }) do "
                  "  Character{ type = t, metiers = Metiers() } end"));
  ASSERT_EQ(Number("GetNumberOfCharacter()"), 7);
  std::set<str> kinds;
  for (int i = 0; i < 12; ++i) {
    g_pRandom->Seed(100 + i);
    ASSERT_TRUE(Run("RecruitNewCharacter({ metiers = Metiers() })")) << ReadLog();
    Run("gName = GetLastCharacterName()");
    const str sName = Script()->GetGlobalString("gName", "?");
    MGCharacter* pRecruit = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
    ASSERT_TRUE(pRecruit) << sName << ReadLog();
    kinds.insert(pRecruit->GetTypeName());
    const int eFavourite = pRecruit->GetTypeName() == "gnome" ? Competence::KNOWLEDGE : Competence::MUSIC;
    EXPECT_EQ(pRecruit->GetCompetenceLevel(eFavourite), 1) << sName;
    // Back to one gnome and one pixie for the next draw.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pRecruit->GetID()), 0);
  }
  EXPECT_EQ(kinds, (std::set<str>{"gnome", "pixies"}));
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  HX2DObjectManager::DeleteAll();
  MGAnimal::ClearAnimMap();
}

TEST_F(BindCreaturesTest, TheGuideFaeryWithoutHerWindowOnAGameScreenIsReportedAndNothingIsBuilt) {
  struct Row {
    bool bGameScreen;
    int iErrors;
    const char* pLogged;
  };
  const Row kRows[] = {
      // A level played with no screen (the tools): no faery to place, a warning, and the level goes on.
      {false, 0, "there is no faery to place"},
      // A game screen whose layout lacks the faery's window: reported, the game's work stopped.
      {true, 1, "pWindow != NULL"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.bGameScreen);
    GameWindowStandIn screen;
    if (row.bGameScreen) MGIGameWindow::Install(&screen);
    m_Host.m_iWindowErrors = 0;
    const size_t uLogBefore = ReadLog().size();
    const bool bRan = Run("Faery{ positionX = 10, positionY = 20 }");
    MGIGameWindow::Install(nullptr);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(m_Host.m_iWindowErrors, row.iErrors);
    EXPECT_NE(ReadLog().find(row.pLogged, uLogBefore), str::npos) << ReadLog();
    EXPECT_EQ(MGGame::GetInstance()->GetFaeryWindow(), nullptr) << "nothing built";
  }
}

TEST_F(BindCreaturesTest, TheBanquetGreetsTheRecruitByNameAndARefusedRecruitIsNotGreeted) {
  ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
  ASSERT_TRUE(Script()->DoLuaString(kVillagerConfig));
  ASSERT_EQ(MGAnimal::CreateAnimMap(), 0);
  // A platform for the game's texts, in English.
  auto backend = std::make_unique<lw::HeadlessBackend>();
  str sBackendError;
  ASSERT_TRUE(backend->Init(lw::BackendOptions(), sBackendError)) << sBackendError;
  auto pPlatform = std::make_unique<TPlatform>(std::move(backend), 0);
  ASSERT_TRUE(pPlatform->GetStringTable()->LoadStringTable("assets/strings_en.xml"));
  TWindowManager::GetInstance()->AddWindowType("BanquetAndEndQuestWindow", MGBanquetAndEndQuestWindow::Factory);
  WriteUserFile("user:ui/banquet.lua",
                "return { type = 'Window', name = 'top', { type = 'BanquetAndEndQuestWindow', name = 'banquet', "
                "w = 1024, h = 568, translate = false, size = 30, fading_time = 1, stay_time = 2 } }");
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/banquet.lua"));
  MGBanquetAndEndQuestWindow* pBanquet = MGBanquetAndEndQuestWindow::GetInstance();
  ASSERT_NE(pBanquet, nullptr);
  // One villager of each kind; the names of the pools are no keys of the table: the greeting quotes them.
  ASSERT_TRUE(Run("names_farfadet = { 'F1', 'F2' } names_gnome = { 'G1', 'G2' } names_pixie = { 'P1', 'P2' } "
                  "names_dryade = { 'D1', 'D2' } "
                  "function Metiers() return { nature = { level = 0 }, exploration = { level = 0 }, "
                  "  knowledge = { level = 0 }, music = { level = 0 } } end "
                  "for _, t in ipairs({ 'farfadet', 'gnome', 'pixie', 'dryade' }) do "
                  "  Character{ type = t, metiers = Metiers() } end"));
  ASSERT_EQ(Number("GetNumberOfCharacter()"), 4);
  ASSERT_TRUE(Run("RecruitNewCharacter({ metiers = Metiers() })")) << ReadLog();
  ASSERT_EQ(Number("GetNumberOfCharacter()"), 5);
  Run("gName = GetLastCharacterName()");
  const str sRecruit = Script()->GetGlobalString("gName", "?");
  const str sGreeting = pBanquet->GetText();
  EXPECT_EQ(sGreeting.rfind("What a feast! ", 0), 0u) << sGreeting;
  EXPECT_NE(sGreeting.find("\"" + sRecruit + "\""), str::npos) << sGreeting;
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // Every pool empty: the recruit is refused (reported, the game's work stopped), and nobody is greeted, least of
  // all the villager who came before.
  ASSERT_EQ(pBanquet->DisplayText("The feast goes on"), 0);
  ASSERT_TRUE(Run("names_farfadet = {} names_gnome = {} names_pixie = {} names_dryade = {}"));
  ASSERT_TRUE(Run("RecruitNewCharacter({ metiers = Metiers() })"));
  EXPECT_EQ(Number("GetNumberOfCharacter()"), 5);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_EQ(pBanquet->GetText(), "The feast goes on");
  TWindowManager::GetInstance()->DestroyAllWindows();
  pPlatform.reset();
  HX2DObjectManager::DeleteAll();
  MGAnimal::ClearAnimMap();
}

TEST_F(BindCreaturesTest, AClickOnTheFireflyOpensTheLastWaitingElementAimedAtItAndTheSageOnlyOnceClickable) {
  ASSERT_TRUE(Run("Luciole{ name = 'Luciole', positionX = -100, positionY = -150 } "
                  "Sage{ name = 'Sage', positionX = -250, positionY = -150 } "
                  // What a level sets before its first quest.
                  "G_banquet_play, G_banquet_brew = 'QE_play', 'QE_brew' "
                  "G_banquet_cook, G_banquet_dance = 'QE_cook', 'QE_dance' G_percent_callback = 10 "
                  "gOpened = '' "
                  "function Opened(s) gOpened = gOpened .. s .. ';' return true end "
                  "function OpenedA() return Opened('A') end function OpenedB() return Opened('B') end "
                  "function OpenedSage() return Opened('Sage') end "
                  "Quest{ name = 'Q_glow', "
                  "  Quest_Element{ name = 'QE_a', interaction = 'Luciole', callback_firstclic = 'OpenedA' }, "
                  "  Quest_Element{ name = 'QE_b', interaction = 'Luciole', callback_firstclic = 'OpenedB' } } "
                  "Quest{ name = 'Q_marsh', "
                  "  Quest_Element{ name = 'QE_sage', interaction = 'Sage', callback_firstclic = 'OpenedSage' } }"));
  MGFirefly* pFirefly = Creature<MGFirefly>("Luciole");
  MGSage* pSage = Creature<MGSage>("Sage");
  ASSERT_TRUE(pFirefly && pSage) << ReadLog();
  // A quest holds its elements in the reverse of the script's order, and the click takes the one its list holds
  // last: the element the script wrote first.
  ASSERT_EQ(pFirefly->OnPick(pFirefly->GetPosition()), 0);
  Run("gText = gOpened");
  EXPECT_EQ(Script()->GetGlobalString("gText", "?"), "A;") << "the element listed last";
  ASSERT_EQ(pSage->OnPick(pSage->GetPosition()), 0);
  Run("gText = gOpened");
  EXPECT_EQ(Script()->GetGlobalString("gText", "?"), "A;") << "the sage is not first-clickable yet";
  ASSERT_TRUE(Run("SetFirstClickable('Sage', true)"));
  EXPECT_TRUE(pSage->IsFirstClickable());
  ASSERT_EQ(pSage->OnPick(pSage->GetPosition()), 0);
  Run("gText = gOpened");
  EXPECT_EQ(Script()->GetGlobalString("gText", "?"), "A;Sage;");
  // Once opened, an element waits for no other click.
  ASSERT_EQ(pSage->OnPick(pSage->GetPosition()), 0);
  ASSERT_EQ(pFirefly->OnPick(pFirefly->GetPosition()), 0);
  Run("gText = gOpened");
  EXPECT_EQ(Script()->GetGlobalString("gText", "?"), "A;Sage;B;");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(BindCreaturesTest, ASavedFireflyAndDogFindWhatTheyNameWhenItIsBuiltAfterThem) {
  // A saved game that builds the firefly and the dog before the villager and the item they name.
  ASSERT_TRUE(Run("Luciole{ name = 'Luciole', positionX = -100, positionY = -150, followed_object = 'Pip' } "
                  "Labrador{ name = 'Labrador', positionX = -150, positionY = -150, can_think = false,"
                  "  collection_object = 'C1' } "
                  "CollectionObject{ name = 'C1', positionX = -300, positionY = -200, image = 'fx/particles/spark.png',"
                  "  delaymin = 0, delaymax = 0, timemin = 2, timemax = 2, position_aleatoire = false }"));
  AddWalker<TestVillager>(Class::MG_CHARACTER, "Pip", {-300.f, -150.f});
  MGFirefly* pFirefly = Creature<MGFirefly>("Luciole");
  MGLabrador* pDog = Creature<MGLabrador>("Labrador");
  ASSERT_TRUE(pFirefly && pDog) << ReadLog();
  ASSERT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 0) << ReadLog();
  EXPECT_EQ(pFirefly->GetBrain()->GetFollowedObject(), HX2DObjectManager::GetObjectByName("Pip"));
  EXPECT_EQ(pDog->GetBrain()->GetCollectionObject(), Creature<MGCollectionObject>("C1"));
  EXPECT_NE(Save(*pFirefly).find("followed_object = \"Pip\",\n"), str::npos);
  EXPECT_NE(Save(*pDog).find("collection_object = \"C1\",\n"), str::npos);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();

  // A firefly whose villager is nowhere once the level is complete says so, stands, and keeps the name it was given.
  ASSERT_TRUE(Run("Luciole{ name = 'Luciole_2', followed_object = 'Nobody' }"));
  MGFirefly* pLost = Creature<MGFirefly>("Luciole_2");
  ASSERT_TRUE(pLost);
  const int iBefore = ErrorCount(12);
  ASSERT_EQ(HX2DObjectManager::GetInstance()->PostCreate(), 0) << ReadLog();
  EXPECT_EQ(ErrorCount(12), iBefore + 1) << ReadLog();
  EXPECT_EQ(pLost->GetBrain()->GetFollowedObject(), nullptr);
  EXPECT_NE(Save(*pLost).find("followed_object = \"Nobody\",\n"), str::npos);
}
