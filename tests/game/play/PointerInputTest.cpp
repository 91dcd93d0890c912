// The player's pointer and keys on the game: what a press picks, lifting and putting down a villager, the map
// drag, the edge, key and camera scrolling, and the pointer's links to objects that leave the world.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/HX2DTextureDatabase.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGTuning.h"
#include "game/world/MGAnimal.h"
#include "sdk/core/TEvent.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/Paths.h"
#include "tests/game/play/PointerFixture.h"
#include "tests/support/TurnSprite.h"

namespace {

TEST_F(PointerTest, APressPicksTheFrontMostClickableThingWithVillagersFirst) {
  // Back to front: a villager, then on the AIR layer in front of her a pickable square, decor with and without a
  // name on the HUD.
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  PointerTarget* pSquare = Target("square", TVec2(300.f, 380.f), Layer::AIR);
  MGStaticObject* pNamed = Decor("ST_named", TVec2(700.f, 300.f), Layer::FLOOR, "ST_named");
  MGStaticObject* pPlain = Decor("ST_plain", TVec2(700.f, 300.f), Layer::AIR, "");
  ASSERT_NE(pNamed, nullptr);
  ASSERT_NE(pPlain, nullptr);
  List();

  const struct {
    const char* sWhat;
    TPoint point;
    bool bVillagerPickable;
    HX2DRenderableObject* pExpected;
    std::vector<str> vPicks;
  } cases[] = {
      {"a villager behind a pickable object wins, which still got its pick", TPoint(300, 380), true, pVillager,
       {"pick square"}},
      {"a villager that cannot be picked lets the object in front have it", TPoint(300, 380), false, pSquare,
       {"pick square"}},
      {"decor without a HUD name lets the pointer through to the named decor", TPoint(700, 300), true, pNamed, {}},
      {"open ground is the background", TPoint(900, 600), true, m_pBackground, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_vLog.clear();
    pVillager->SetPickable(c.bVillagerPickable);
    m_pGame->GetPointerInput().OnMouseDown(c.point);
    m_pGame->GetPointerInput().OnMouseUp(c.point);
    EXPECT_EQ(m_pGame->GetSelectedSprite() == nullptr ? nullptr : m_pGame->GetSelectedSprite(),
              c.pExpected == m_pBackground ? nullptr : c.pExpected)
        << "a release keeps anything but the background selected";
    EXPECT_EQ(m_vLog, c.vPicks);
  }
  // Decor is selected without its pick: no marker shows.
  m_pGame->GetPointerInput().OnMouseDown(TPoint(700, 300));
  EXPECT_EQ(m_pGame->GetSelectedSprite(), pNamed);
  EXPECT_FALSE(pNamed->m_bPicked);
  // The next press lets go of the last selection.
  pVillager->SetPickable(true);
  m_pGame->GetPointerInput().OnMouseDown(TPoint(300, 380));
  EXPECT_EQ(m_pGame->GetSelectedSprite(), pVillager);
  EXPECT_TRUE(pVillager->m_bPicked);
  EXPECT_TRUE(pVillager->m_pSelectionSprite->IsVisible());
  m_pGame->GetPointerInput().OnMouseDown(TPoint(900, 600));
  EXPECT_FALSE(pVillager->m_bPicked);
  EXPECT_FALSE(pVillager->m_pSelectionSprite->IsVisible());
  EXPECT_EQ(m_pGame->GetSelectedSprite(), m_pBackground);
}

TEST_F(PointerTest, AVillagerIsLiftedFromAboutThirtyTwoUnitsAwayAndOnlyWhenDraggable) {
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  List();
  const struct {
    int dx;
    int dy;
    bool bDraggable;
    bool bLifted;
  } cases[] = {
      {31, 6, true, false},   // 997 squared units from her feet
      {30, -10, true, true},  // 1000
      {0, 200, true, true},
      {0, 200, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << (c.bDraggable ? "" : " not draggable"));
    pVillager->SetDraggable(c.bDraggable);
    m_pGame->GetPointerInput().OnMouseDown(Body(pVillager));
    // The move is measured from her feet, not from where she was pressed.
    m_pGame->GetPointerInput().OnMouseMove(TPoint(300 + c.dx, 400 + c.dy));
    EXPECT_EQ(pVillager->m_bDragging, c.bLifted);
    EXPECT_EQ(m_pGame->GetSelectedSprite(), pVillager) << "lifted or not, she stays selected";
    EXPECT_EQ(InTree(pVillager), !c.bLifted) << "a carried villager is out of the world's index";
    EXPECT_EQ(pVillager->GetAnimal()->IsVisible(), !c.bLifted) << "and her pet is hidden";
    if (c.bLifted) {
      EXPECT_EQ(pVillager->m_pSelectionSprite->GetPosition().y, 20.f) << "her marker is lifted with her";
      bool bListed = false;
      for (const auto& layer : m_pGame->GetRenderingList())
        for (HX2DRenderableObject* pObject : layer.m_vObjects) bListed = bListed || pObject == pVillager;
      EXPECT_FALSE(bListed);
    }
    m_pGame->GetPointerInput().OnMouseUp(TPoint(300 + c.dx, 400 + c.dy));
    EXPECT_FALSE(pVillager->m_bDragging);
    EXPECT_TRUE(InTree(pVillager));
    EXPECT_TRUE(InTree(pVillager->GetAnimal()));
    EXPECT_EQ(pVillager->m_pSelectionSprite->GetPosition().y, 0.f);
    pVillager->SetPosition(TVec2(300.f, 400.f), true);
    List();
  }
}

TEST_F(PointerTest, EveryWayADragEndsPutsTheVillagerAndHerPetBack) {
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  enum class End { kRelease, kPress, kUnselect, kForeground };
  const struct {
    const char* sWhat;
    End eEnd;
  } cases[] = {
      {"the release", End::kRelease},
      {"a press after a release that was missed", End::kPress},
      {"the script's unselect", End::kUnselect},
      {"the program leaving the foreground", End::kForeground},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_pGame->SetGameState(GameState::PLAYING);
    m_pBackend->SetForeground(true);
    pVillager->SetPosition(TVec2(300.f, 400.f), true);
    List();
    Press(Body(pVillager));
    m_pGame->GetPointerInput().OnMouseMove(TPoint(500, 450));
    ASSERT_TRUE(pVillager->m_bDragging);
    switch (c.eEnd) {
      case End::kRelease: m_pGame->GetPointerInput().OnMouseUp(TPoint(500, 450)); break;
      case End::kPress: m_pGame->GetPointerInput().OnMouseDown(TPoint(500, 450)); break;
      case End::kUnselect: m_pGame->UnselectCurrent(); break;
      case End::kForeground: {
        m_pBackend->SetForeground(false);
        bool bDragging = true;
        EXPECT_EQ(m_pGame->GetPointerInput().Update(0.f, bDragging), 0);
        EXPECT_FALSE(m_pGame->GetPointerInput().IsMouseButtonDown());
        break;
      }
    }
    EXPECT_FALSE(pVillager->m_bDragging);
    EXPECT_TRUE(InTree(pVillager));
    EXPECT_TRUE(InTree(pVillager->GetAnimal()));
    EXPECT_TRUE(pVillager->GetAnimal()->IsVisible());
    EXPECT_EQ(pVillager->m_pSelectionSprite->GetPosition().y, 0.f) << "her marker is down again";
    EXPECT_FALSE(std::isnan(pVillager->GetPosition().x) || std::isnan(pVillager->GetPosition().y));
    m_pGame->UnselectCurrent();
  }
}

TEST_F(PointerTest, AReleaseHandsTheVillagerToTheFrontMostDropTargetWhereItWantsHer) {
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  PointerTarget* pBack = Target("back", TVec2(600.f, 300.f), Layer::FLOOR);
  PointerTarget* pFront = Target("front", TVec2(600.f, 300.f), Layer::AIR);
  pFront->m_bGivesPosition = true;
  pFront->m_vDropPosition = TVec2(640.f, 310.f);
  List();
  Press(Body(pVillager));
  m_pGame->GetPointerInput().OnMouseMove(TPoint(600, 300));
  m_vLog.clear();
  m_pGame->GetPointerInput().OnMouseUp(TPoint(600, 300));
  EXPECT_EQ(m_vLog, std::vector<str>({"drop Burdock on front"}));
  EXPECT_EQ(pVillager->GetPosition(), TVec2(640.f, 310.f)) << "where the target wants her (no walkable areas here)";
  EXPECT_EQ(pBack->GetName(), "back");

  // Over nothing she is put down under the pointer, without an interaction or a hint.
  m_pGame->GetTuning().SetTutorialDrop("", "");
  List();
  Press(Body(pVillager));
  m_pGame->GetPointerInput().OnMouseMove(TPoint(200, 600));
  m_vLog.clear();
  m_pGame->GetPointerInput().OnMouseUp(TPoint(200, 600));
  EXPECT_TRUE(m_vLog.empty());
  EXPECT_TRUE(m_Information.m_vLog.empty());
}

TEST_F(PointerTest, AFailedDropStopsTheGameWindowOnceTheVillagerIsPutDown) {
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  PointerTarget* pTarget = Target("broken", TVec2(600.f, 300.f), Layer::FLOOR);
  pTarget->m_bDropFails = true;
  enum class End { kRelease, kPress, kForeground };
  const struct {
    const char* sWhat;
    End eEnd;
  } cases[] = {
      {"the release", End::kRelease},
      {"a press after a release that was missed", End::kPress},
      {"the program leaving the foreground", End::kForeground},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_pGame->SetGameState(GameState::PLAYING);
    m_pBackend->SetForeground(true);
    pVillager->SetPosition(TVec2(300.f, 400.f), true);
    List();
    Press(Body(pVillager));
    m_pGame->GetPointerInput().OnMouseMove(TPoint(600, 300));
    ASSERT_TRUE(pVillager->m_bDragging);
    const int iErrorsBefore = m_Host.m_iWindowErrors;
    m_vLog.clear();
    switch (c.eEnd) {
      case End::kRelease:
        m_pGame->GetPointerInput().OnMouseUp(TPoint(600, 300));
        EXPECT_EQ(m_Host.m_iWindowErrors, iErrorsBefore + 1) << "the game window stops";
        break;
      case End::kPress:
        m_pGame->GetPointerInput().OnMouseDown(TPoint(600, 300));
        EXPECT_EQ(m_Host.m_iWindowErrors, iErrorsBefore + 1) << "the game window stops";
        break;
      case End::kForeground: {
        m_pBackend->SetForeground(false);
        bool bDragging = true;
        // The frame fails, which stops the game window.
        EXPECT_EQ(m_pGame->GetPointerInput().Update(0.f, bDragging), 1);
        break;
      }
    }
    EXPECT_EQ(m_vLog, std::vector<str>({"drop Burdock on broken"}));
    // The put-down itself went through.
    EXPECT_FALSE(pVillager->m_bDragging);
    EXPECT_TRUE(InTree(pVillager));
    EXPECT_TRUE(InTree(pVillager->GetAnimal()));
    m_pGame->UnselectCurrent();
  }
  EXPECT_NE(ReadLog().find("the job could not start"), str::npos);
}

TEST_F(PointerTest, TheTutorialsHintComesOnAWrongDropOnlyInTheLinearTutorial) {
  MGGnome* pVillager = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  Target("LD_well", TVec2(600.f, 300.f), Layer::FLOOR);
  const struct {
    const char* sExpected;
    TPoint drop;
    bool bLinear;
    bool bHint;
  } cases[] = {
      {"LD_well", TPoint(600, 300), true, false},  {"LD_mill", TPoint(600, 300), true, true},
      {"LD_well", TPoint(200, 600), true, true},   {"Spirit", TPoint(600, 300), true, true},
      {"LD_mill", TPoint(600, 300), false, false}, {"", TPoint(200, 600), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sExpected << " " << c.drop.x << (c.bLinear ? " linear" : ""));
    m_Information.m_vLog.clear();
    m_pGame->GetTuning().SetTutorialDrop(c.sExpected, "drop_hint");
    m_pGame->SetInLinearTutorial(c.bLinear);
    pVillager->SetPosition(TVec2(300.f, 400.f), true);
    List();
    Press(Body(pVillager));
    m_pGame->GetPointerInput().OnMouseMove(c.drop);
    m_pGame->GetPointerInput().OnMouseUp(c.drop);
    std::vector<str> vExpected;
    if (c.bHint) vExpected.push_back("information drop_hint backgrounds/dialog/vignette_fee");
    // The drag feedback hides the bubble on each move; only the hint matters here.
    std::vector<str> vHints;
    for (const str& s : m_Information.m_vLog)
      if (s != "hide tooltip") vHints.push_back(s);
    EXPECT_EQ(vHints, vExpected);
  }
}

TEST_F(PointerTest, EdgeZonesScrollWhileAVillagerIsHeldAndTheRightAndBottomSpeedsCountFromTheLeftAndTop) {
  MGGnome* pVillager = Villager("Burdock", 500.f, 400.f);
  ASSERT_NE(pVillager, nullptr);
  // Held without being lifted: she may not leave her job.
  pVillager->SetDraggable(false);
  m_HUD.m_iHeight = 118;  // the bottom zone starts at 768 - 118 - 150 = 500
  List();
  const struct {
    TPoint point;
    bool bEdge;
    TVec2 vSpeed;
  } cases[] = {
      {TPoint(1000, 300), true, TVec2(-5.f * 850.f / 874.f, 0.f)},
      {TPoint(875, 300), true, TVec2(-5.f * 725.f / 874.f, 0.f)},  // already about -4.15 just inside
      {TPoint(100, 300), true, TVec2(5.f * 50.f / 150.f, 0.f)},
      {TPoint(500, 100), true, TVec2(0.f, 5.f * 50.f / 150.f)},
      {TPoint(500, 700), true, TVec2(0.f, -5.f * 550.f / 500.f)},  // beyond 5 before the frame's clamp
      {TPoint(0, 0), true, TVec2(5.f, 5.f)},
      {TPoint(500, 300), false, TVec2()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
    m_pGame->GetPointerInput().OnMouseDown(Body(pVillager));
    m_pGame->GetPointerInput().OnMouseMove(c.point);
    EXPECT_EQ(m_pGame->GetPointerInput().IsEdgeScrolling(), c.bEdge);
    EXPECT_NEAR(m_pGame->GetPointerInput().GetEdgeScrollSpeed().x, c.vSpeed.x, 1e-4f);
    EXPECT_NEAR(m_pGame->GetPointerInput().GetEdgeScrollSpeed().y, c.vSpeed.y, 1e-4f);
    // Each frame moves the view by the speed, clamped to 5, times "scrolling_factor" (2).
    const TVec2 vBefore = Translation();
    m_pGame->GetPointerInput().UpdateScrolling();
    const TVec2 vStep = Translation() - vBefore;
    EXPECT_NEAR(vStep.x, 2.f * std::max(-5.f, std::min(5.f, c.vSpeed.x)), 1e-3f);
    EXPECT_NEAR(vStep.y, 2.f * std::max(-5.f, std::min(5.f, c.vSpeed.y)), 1e-3f);
    m_pGame->GetPointerInput().OnMouseUp(c.point);
    EXPECT_FALSE(m_pGame->GetPointerInput().IsEdgeScrolling());
    m_pBackground->SetViewPoint(512.f, 256.f);
  }
  // An open dialog holds the edge scrolling.
  m_pGame->GetPointerInput().OnMouseDown(Body(pVillager));
  m_pGame->GetPointerInput().OnMouseMove(TPoint(1000, 300));
  m_pGame->GetPointerInput().SetDialogOpen(true);
  m_pGame->GetPointerInput().UpdateScrolling();
  EXPECT_EQ(Translation(), TVec2(0.f, 0.f));
}

TEST_F(PointerTest, ArrowsAndBothLetterLayoutsScrollAndAReleaseEndsTheCameraPause) {
  const struct {
    char key;
    TVec2 vStep;
  } cases[] = {
      {static_cast<char>(TEvent::kUp), TVec2(0.f, 10.f)},   {'Z', TVec2(0.f, 10.f)},  {'W', TVec2(0.f, 10.f)},
      {static_cast<char>(TEvent::kDown), TVec2(0.f, -10.f)}, {'S', TVec2(0.f, -10.f)},
      {static_cast<char>(TEvent::kRight), TVec2(-10.f, 0.f)}, {'D', TVec2(-10.f, 0.f)},
      {static_cast<char>(TEvent::kLeft), TVec2(10.f, 0.f)},  {'A', TVec2(10.f, 0.f)},  {'Q', TVec2(10.f, 0.f)},
  };
  m_pBackground->SetViewPoint(0.f, 500.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key));
    EXPECT_FALSE(m_pGame->GetPointerInput().OnKeyDown(c.key));
    EXPECT_TRUE(m_pGame->GetPointerInput().IsKeyScrolling());
    const TVec2 vBefore = Translation();
    m_pGame->GetPointerInput().UpdateScrolling();
    EXPECT_EQ(Translation() - vBefore, c.vStep);
    EXPECT_TRUE(m_pGame->GetPointerInput().OnKeyUp(c.key));
    EXPECT_FALSE(m_pGame->GetPointerInput().IsKeyScrolling());
  }
  EXPECT_FALSE(m_pGame->GetPointerInput().OnKeyDown('X'));
  EXPECT_FALSE(m_pGame->GetPointerInput().IsKeyScrolling());
  EXPECT_FALSE(m_pGame->GetPointerInput().OnKeyUp('X'));

  // Releasing one of two held keys ends the camera's pause while the other still scrolls.
  m_pGame->GetPointerInput().OnKeyDown('Z');
  m_pGame->GetPointerInput().OnKeyDown('D');
  m_pGame->GetPointerInput().OnKeyUp('Z');
  EXPECT_FALSE(m_pGame->GetPointerInput().IsKeyScrolling());
  TVec2 vBefore = Translation();
  m_pGame->GetPointerInput().UpdateScrolling();
  EXPECT_EQ(Translation() - vBefore, TVec2(-10.f, 0.f));
  // Leaving the foreground lets go of the keys but keeps the camera paused as it was.
  m_pGame->GetPointerInput().OnKeyDown('S');
  m_pBackend->SetForeground(false);
  bool bDragging = false;
  m_pGame->GetPointerInput().Update(0.f, bDragging);
  EXPECT_TRUE(m_pGame->GetPointerInput().IsKeyScrolling());
  vBefore = Translation();
  m_pGame->GetPointerInput().UpdateScrolling();
  EXPECT_EQ(Translation(), vBefore);
  // No scrolling of any kind while the map navigation is off.
  m_pBackend->SetForeground(true);
  m_pGame->GetPointerInput().OnKeyDown('S');
  m_pGame->DisableMapNavigation(true);
  m_pGame->GetPointerInput().UpdateScrolling();
  EXPECT_EQ(Translation(), vBefore);
}

TEST_F(PointerTest, TheGroundDragsTheMapByThePointersMovementWhenNavigationIsOn) {
  List();
  for (bool bNavigation : {true, false}) {
    SCOPED_TRACE(bNavigation ? "navigation on" : "navigation off");
    m_pGame->DisableMapNavigation(!bNavigation);
    m_pBackground->SetViewPoint(0.f, 500.f);
    Press(TPoint(600, 500));
    ASSERT_EQ(m_pGame->GetSelectedSprite(), m_pBackground);
    const TVec2 vBefore = Translation();
    m_pGame->GetPointerInput().OnMouseMove(TPoint(630, 490));
    m_pGame->GetPointerInput().OnMouseMove(TPoint(640, 470));
    EXPECT_EQ(Translation() - vBefore, bNavigation ? TVec2(40.f, -30.f) : TVec2());
    m_pGame->GetPointerInput().OnMouseUp(TPoint(640, 470));
    EXPECT_EQ(m_pGame->GetSelectedSprite(), nullptr);
  }
}

TEST_F(PointerTest, HoverAsksTheObjectsFrontToBackAtThePreviousPointUntilOneTakesIt) {
  PointerTarget* pBack = Target("back", TVec2(600.f, 300.f), Layer::FLOOR);
  PointerTarget* pFront = Target("front", TVec2(600.f, 300.f), Layer::AIR);
  List();
  m_pGame->GetPointerInput().OnMouseMove(TPoint(600, 300));
  // The first move is asked at the point before it (the origin, where nothing takes it): each object in turn.
  EXPECT_EQ(m_vLog, std::vector<str>({"over front", "over back"}));
  m_vLog.clear();
  pFront->m_bTakesHover = true;
  m_pGame->GetPointerInput().OnMouseMove(TPoint(900, 700));
  EXPECT_EQ(m_vLog, std::vector<str>({"over front"})) << "asked at (600, 300), the front one takes it";
  EXPECT_EQ(pBack->GetName(), "back");
}

TEST_F(PointerTest, PauseKeepsTheStateItLeftAndComesBackToIt) {
  const GameState states[] = {GameState::PLAYING, GameState::MAP, GameState::SHOP};
  for (GameState eState : states) {
    m_pGame->SetGameState(eState);
    m_pGame->SetPreviousGameState(GameState::LOADING);
    m_pGame->PauseGame(false);
    EXPECT_EQ(m_pGame->GetGameState(), eState) << "not paused: nothing to undo";
    m_pGame->PauseGame(true);
    m_pGame->PauseGame(true);
    EXPECT_EQ(m_pGame->GetGameState(), GameState::PAUSED);
    m_pGame->PauseGame(false);
    EXPECT_EQ(m_pGame->GetGameState(), eState);
    EXPECT_EQ(m_pGame->GetPreviousGameState(), GameState::PAUSED);
  }
  // The right button is the game's, the wheel is not.
  EXPECT_TRUE(m_pGame->GetPointerInput().OnExtendedMouseEvent(TPoint(), TEvent::kRightDown));
  EXPECT_TRUE(m_pGame->GetPointerInput().OnExtendedMouseEvent(TPoint(), TEvent::kRightUp));
  EXPECT_FALSE(m_pGame->GetPointerInput().OnExtendedMouseEvent(TPoint(), TEvent::kWheelUp));
  EXPECT_FALSE(m_pGame->GetPointerInput().OnExtendedMouseEvent(TPoint(), TEvent::kWheelDown));
}

TEST_F(PointerTest, AnObjectThatLeavesTheWorldLeavesNoPointerBehind) {
  MGGnome* pCarried = Villager("Burdock", 300.f, 400.f);
  ASSERT_NE(pCarried, nullptr);
  PointerTarget* pTarget = Target("stone", TVec2(600.f, 300.f), Layer::FLOOR);
  List();
  Press(Body(pCarried));
  m_pGame->GetPointerInput().OnMouseMove(TPoint(600, 300));
  ASSERT_TRUE(pCarried->m_bDragging);
  pCarried->SetOverInteractiveZone(pTarget);
  pCarried->SetTakenObject(pTarget);
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pTarget->GetID()), 0);
  EXPECT_EQ(pCarried->GetOverInteractiveZone(), nullptr);
  EXPECT_EQ(pCarried->GetTakenObject(), nullptr);

  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pCarried->GetID()), 0);
  EXPECT_EQ(m_pGame->GetSelectedSprite(), nullptr);
  // The frame, a press, a move and a release find nothing to reach.
  m_pGame->SetGameState(GameState::PLAYING);
  bool bDragging = true;
  EXPECT_EQ(m_pGame->GetPointerInput().Update(16.f, bDragging), 0);
  EXPECT_FALSE(bDragging);
  m_pGame->GetPointerInput().OnMouseMove(TPoint(610, 300));
  m_pGame->GetPointerInput().OnMouseUp(TPoint(610, 300));
  m_pGame->GetPointerInput().OnMouseDown(TPoint(610, 300));
  EXPECT_EQ(m_pGame->GetSelectedSprite(), m_pBackground);
}

TEST_F(PointerTest, TheCameraFollowsAVillagerWalkingTowardABorderByHerOwnStep) {
  MGGnome* pVillager = Villager("Burdock", 960.f, 400.f);  // 64 pixels from the right edge
  ASSERT_NE(pVillager, nullptr);
  m_pBackground->SetViewPoint(512.f, 256.f);
  m_pGame->SetSelectedSprite(pVillager);
  // Walking right, toward the edge she is near: the view moves by her step exactly.
  pVillager->SetDirection(TVec2(1.f, 0.f));
  const float fStep = pVillager->GetSpeed() * 50.f * 0.001f;
  ASSERT_GT(fStep, 0.f);
  m_pGame->GetPointerInput().FollowSelection(50.f);
  EXPECT_NEAR(Translation().x, -fStep, 1e-3f);
  EXPECT_EQ(Translation().y, 0.f);
  // Walking away from it: the view stays.
  m_pBackground->SetViewPoint(512.f, 256.f);
  pVillager->SetDirection(TVec2(-1.f, 0.f));
  m_pGame->GetPointerInput().FollowSelection(50.f);
  EXPECT_EQ(Translation(), TVec2(0.f, 0.f));
  // Standing: the view glides toward her by "cam_transition_speed" (4) along the direction from the middle.
  pVillager->SetDirection(TVec2());
  m_pGame->GetPointerInput().FollowSelection(50.f);
  TVec2 vToHer = pVillager->GetPosition() - TVec2(512.f, 256.f);
  vToHer.Normalize();
  EXPECT_NEAR(Translation().x, -4.f * vToHer.x, 1e-4f);
  EXPECT_EQ(Translation().y, 0.f) << "she is far from the top and the bottom";
  // A scroll key held pauses it.
  m_pBackground->SetViewPoint(512.f, 256.f);
  m_pGame->GetPointerInput().OnKeyDown('Z');
  m_pGame->GetPointerInput().FollowSelection(50.f);
  EXPECT_EQ(Translation(), TVec2(0.f, 0.f));
}

} // namespace

namespace {

// The screen points where what the searches under the pointer pick is checked against a plain walk of the list: a
// sparse grid over the screen and a little beyond it, and around the picture of each object of the list, as it is
// drawn now, its centre, its corners and the middles of its edges, a pixel inside and a pixel outside each edge. A
// rectangle kept with the list that no longer holds the picture (the searches' cheap rejection gone wrong) leaves
// out the picture's edges first.
std::vector<TPoint> ProbePoints(const std::vector<MGGame::RenderLayer>& vList) {
  const TRect kArea(-8, -8, 1040, 776);
  std::set<std::pair<int, int>> points;
  const auto add = [&](int x, int y) {
    if (x >= kArea.left && x < kArea.right && y >= kArea.top && y < kArea.bottom) points.insert({x, y});
  };
  for (int y = kArea.top + 3; y < kArea.bottom; y += 61) {
    for (int x = kArea.left + 5; x < kArea.right; x += 67) add(x, y);
  }
  for (const MGGame::RenderLayer& layer : vList) {
    for (HX2DRenderableObject* pObject : layer.m_vObjects) {
      HX2DImageInterface* pImage = pObject->GetImage();
      if (!pImage || !pImage->GetSprite()) continue;
      const TRect rect = pImage->GetSprite()->GetRect(pObject->GetParentDrawSpec(), -1);
      for (int x : {rect.left - 1, rect.left, (rect.left + rect.right) / 2, rect.right - 1, rect.right}) {
        for (int y : {rect.top - 1, rect.top, (rect.top + rect.bottom) / 2, rect.bottom - 1, rect.bottom}) add(x, y);
      }
    }
  }
  std::vector<TPoint> vPoints;
  for (const auto& point : points) vPoints.emplace_back(point.first, point.second);
  return vPoints;
}

TEST_F(PointerTest, ThePressPicksExactlyWhatAPlainHitTestOfEveryObjectPicks) {
  // Sixty overlapping pictures on three layers, the view at a fractional place, and after the list was made a few
  // pictures moved and one scaled: the cheap rejection of the searches must never pass over what is under the
  // pointer.
  std::vector<PointerTarget*> vTargets;
  for (int i = 0; i < 60; ++i) {
    const TVec2 vAt(static_cast<float>((i * 137) % 900 + 40), static_cast<float>((i * 71) % 600 + 40));
    const int iLayer = Layer::FLOOR + i % 3;
    vTargets.push_back(Target(lw::Format("target_%d", i), vAt, iLayer, i % 4 == 0 ? m_sWide : m_sSquare));
  }
  m_pBackground->SetViewPoint(530.5f, 270.25f);
  List();
  for (int i = 0; i < 60; i += 7) vTargets[i]->SetPosition(vTargets[i]->GetPosition() + TVec2(33.f, -21.f), false);
  vTargets[5]->GetImage()->GetSprite()->GetMatrix().Scale(3.f, 3.f);

  int iPoints = 0, iHits = 0;
  const auto& vList = m_pGame->GetRenderingList();
  for (const TPoint& point : ProbePoints(vList)) {
    // The plain walk: every object front to back, the renderables' own hit test only.
    HX2DRenderableObject* pExpected = nullptr;
    for (auto itLayer = vList.rbegin(); itLayer != vList.rend() && !pExpected; ++itLayer) {
      for (auto it = itLayer->m_vObjects.rbegin(); it != itLayer->m_vObjects.rend() && !pExpected; ++it) {
        if ((*it)->HitTest(point, (*it)->GetParentDrawSpec())) pExpected = *it;
      }
    }
    m_pGame->GetPointerInput().DragTest(point);
    HX2DRenderableObject* pPicked = m_pGame->GetSelectedSprite();
    ASSERT_EQ(pPicked, pExpected ? pExpected : m_pBackground) << point.x << ", " << point.y;
    ++iPoints;
    iHits += pExpected != nullptr;
  }
  EXPECT_GT(iHits, iPoints / 4) << "the scene covers a good part of the screen";
  EXPECT_LT(iHits, iPoints) << "and leaves open ground";
}

} // namespace

namespace {

// The walks as the rules say them, every object of the list hit-tested in full, front to back: what the searches
// under the pointer must pick whatever they pass over cheaply.
HX2DRenderableObject* PlainPress(const std::vector<MGGame::RenderLayer>& vList, const TPoint& point,
                                 HX2DRenderableObject* pGround) {
  HX2DRenderableObject* pFound = nullptr;
  for (auto itLayer = vList.rbegin(); itLayer != vList.rend(); ++itLayer) {
    for (auto it = itLayer->m_vObjects.rbegin(); it != itLayer->m_vObjects.rend(); ++it) {
      HX2DRenderableObject* pObject = *it;
      if (!pObject->HitTest(point, pObject->GetParentDrawSpec())) continue;
      if (auto* pCharacter = dynamic_cast<MGCharacter*>(pObject)) {
        if (pCharacter->IsPickable()) return pCharacter;
        continue;
      }
      if (pFound) continue;
      if (auto* pStatic = dynamic_cast<MGStaticObject*>(pObject)) {
        if (!pStatic->GetHUDName().empty()) pFound = pStatic;
        continue;
      }
      if (dynamic_cast<HX2DIPickable*>(pObject) || dynamic_cast<HX2DIDraggable*>(pObject)) pFound = pObject;
    }
  }
  return pFound ? pFound : pGround;
}

HX2DRenderableObject* PlainDropTarget(const std::vector<MGGame::RenderLayer>& vList, const TPoint& point) {
  for (auto itLayer = vList.rbegin(); itLayer != vList.rend(); ++itLayer) {
    for (auto it = itLayer->m_vObjects.rbegin(); it != itLayer->m_vObjects.rend(); ++it) {
      if (dynamic_cast<HX2DIDropInteraction*>(*it) && (*it)->HitTest(point, (*it)->GetParentDrawSpec())) return *it;
    }
  }
  return nullptr;
}

TEST_F(PointerTest, ThePressTheReleaseAndTheDropFeedbackPickExactlyWhatThePlainWalkPicks) {
  // Overlapping pictures on three layers, some partly off the screen, decor with and without a name on the HUD,
  // pickable villagers and their pets (picked by their pixels); then, step by step, what may change between the
  // making of the list and the pointer's searches. After each step every probe point is pressed, and the carried
  // villager dropped, where the plain walk says.
  MGGnome* pCarried = Villager("Carried", 60.f, 700.f);
  ASSERT_NE(pCarried, nullptr);
  std::vector<PointerTarget*> vTargets;
  for (int i = 0; i < 24; ++i) {
    // The first four straddle the screen's edges.
    const TVec2 vAt = i < 4 ? TVec2(i % 2 ? 1030.f : -12.f, i < 2 ? -15.f : 770.f)
                            : TVec2(static_cast<float>((i * 137) % 900 + 40), static_cast<float>((i * 71) % 600 + 40));
    vTargets.push_back(Target(lw::Format("target_%d", i), vAt, Layer::FLOOR + i % 3, i % 5 == 0 ? m_sWide : m_sSquare));
  }
  // Still pictures that take their pixels' word (opaque ones: the answer must not change).
  vTargets[6]->SetPrecisePick(true);
  vTargets[7]->SetPrecisePick(true);
  // Turned before the list: its rectangle holds corners its pixels do not cover.
  TurnSprite(vTargets[8]->GetImage()->GetSprite().get(), 45.f);
  std::vector<MGStaticObject*> vDecor;
  for (int i = 0; i < 6; ++i) {
    vDecor.push_back(Decor(lw::Format("decor_%d", i), TVec2(100.f + 150.f * i, 200.f + 60.f * (i % 3)),
                           Layer::FLOOR + i % 3, i % 2 ? "Old oak" : ""));
    ASSERT_NE(vDecor.back(), nullptr);
  }
  std::vector<MGGnome*> vVillagers;
  for (int i = 0; i < 3; ++i) {
    vVillagers.push_back(Villager(lw::Format("villager_%d", i), 250.f + 200.f * i, 420.f));
    ASSERT_NE(vVillagers.back(), nullptr);
    vVillagers.back()->SetPickable(i != 1);
  }
  // A texture pack whose one frame is the wide picture, for a still picture to show after the list.
  const str sPack = "user:wide_pack.xml";
  {
    str sNative;
    ASSERT_TRUE(lw::ResolvePath(sPack, sNative));
    std::ofstream(sNative) << "<animation sheet=\"" << m_sWide << "\">\n"
                           << "<frame x=\"0\" y=\"0\" w=\"300\" h=\"200\"></frame>\n</animation>\n";
    HX2DTextureDatabaseDesc desc;
    desc.m_sName = desc.m_sTexturePack = sPack;
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::HX2D_TEXTURE_DATABASE);
    auto* pDatabase = new HX2DTextureDatabase();
    ASSERT_EQ(pDatabase->Create(&desc), 0);
  }
  m_pBackground->SetViewPoint(530.5f, 270.25f);
  m_pGame->SetGameState(GameState::PLAYING);
  List();
  // Lifted the way the player lifts her: out of the list and the index.
  Press(Body(pCarried));
  m_pGame->GetPointerInput().OnMouseMove(TPoint(400, 90));
  ASSERT_TRUE(pCarried->m_bDragging);
  const TVec2 vMarker = pCarried->m_pSelectionSprite->GetPosition();

  const struct {
    const char* sWhat;
    std::function<void()> fnChange;
  } steps[] = {
      {"as listed", [] {}},
      {"moved, grown, mirrored and turned after the list",
       [&] {
         for (int i = 4; i < 24; i += 5) vTargets[i]->SetPosition(vTargets[i]->GetPosition() + TVec2(33.f, -21.f), false);
         vTargets[9]->GetImage()->GetSprite()->GetMatrix().Scale(3.f, 2.f);
         vTargets[10]->GetImage()->GetSprite()->GetMatrix().Scale(-1.f, 1.f);
         vTargets[11]->GetImage()->GetSprite()->GetSpec().m_uFlags ^= TDrawSpec::kFlipV;
         TurnSprite(vTargets[12]->GetImage()->GetSprite().get(), 90.f);
         TurnSprite(vTargets[13]->GetImage()->GetSprite().get(), 30.f);
         TurnSprite(vDecor[1]->GetImage()->GetSprite().get(), 20.f);
       }},
      {"a larger picture, a moved anchor and a child picture after the list",
       [&] {
         // On a target no step before has touched, so that only its texture tells the list it changed.
         ASSERT_EQ(static_cast<HX2DImage*>(vTargets[17]->GetImage())->SetTexture(m_sWide, -1), 0);
         TDrawSpec& spec = vTargets[15]->GetImage()->GetSprite()->GetSpec();
         spec.m_vRefPoint = TVec2(-30.f, -30.f);
         spec.m_uFlags |= TDrawSpec::kRefPointSet;
         std::shared_ptr<TSprite> pChild = TSprite::Create(0, TTexture::Get(m_sWide));
         pChild->SetPosition(120.f, 0.f);
         ASSERT_TRUE(vTargets[16]->GetImage()->GetSprite()->AddChild(pChild));
       }},
      {"a still picture showing a pack's larger frame after the list",
       [&] {
         // On a square no step before has touched: its sprite is as it was, only its image shows another picture.
         ASSERT_EQ(static_cast<HX2DImage*>(vTargets[18]->GetImage())->SetTexture(sPack, 0), 0);
       }},
      {"the view moved after the list", [&] { m_pBackground->SetViewPoint(610.f, 300.5f); }},
      {"listed again", [&] { List(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.sWhat);
    step.fnChange();
    const auto& vList = m_pGame->GetRenderingList();
    int iPoints = 0, iPicked = 0, iDropped = 0;
    for (const TPoint& point : ProbePoints(vList)) {
      const int x = point.x, y = point.y;
      ++iPoints;
      HX2DRenderableObject* pExpected = PlainPress(vList, point, m_pBackground);
      m_pGame->GetPointerInput().DragTest(point);
      ASSERT_EQ(m_pGame->GetSelectedSprite(), pExpected) << "press at " << x << ", " << y;
      iPicked += pExpected != m_pBackground;

      // Carried over the point: the feedback says nothing of a target only when there is none.
      pCarried->m_bDragging = true;
      m_pGame->SetSelectedSprite(pCarried);
      m_pGame->GetPointerInput().SetMouseButtonDown(true);
      m_HUD.m_vLog.clear();
      m_pGame->GetPointerInput().OnMouseMove(point);
      const bool bOverTarget =
          PlainDropTarget(vList, m_pBackground->ModifyScreenPoint(pCarried, point)) != nullptr;
      EXPECT_EQ(std::count(m_HUD.m_vLog.begin(), m_HUD.m_vLog.end(), "action \"\""), bOverTarget ? 0 : 1)
          << "carried over " << x << ", " << y;

      HX2DRenderableObject* pTarget = PlainDropTarget(vList, point);
      pCarried->m_pSelectionSprite->SetPosition(vMarker.x, vMarker.y);
      HX2DRenderableObject::QuadTree::Detach(pCarried);
      m_vLog.clear();
      // A villager under the point is asked for a chat, which finds no way to walk here (no walkable areas): the
      // log says so, and the drop itself does not fail.
      ASSERT_EQ(m_pGame->GetPointerInput().DropTest(point, pCarried), 0) << "release at " << x << ", " << y;
      // Only the pointer's targets tell of a drop; a villager under the point is left out of this count.
      if (dynamic_cast<MGCharacter*>(pTarget)) continue;
      const std::vector<str> vDrop =
          pTarget ? std::vector<str>{"drop Carried on " + pTarget->GetName()} : std::vector<str>{};
      ASSERT_EQ(m_vLog, vDrop) << "release at " << x << ", " << y;
      iDropped += pTarget != nullptr;
    }
    EXPECT_GT(iPicked, iPoints / 10) << "the scene covers a good part of the screen";
    EXPECT_LT(iPicked, iPoints) << "and leaves open ground";
    EXPECT_GT(iDropped, 0);
  }
}

} // namespace
