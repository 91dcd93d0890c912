// The sample village's new game, loaded through the stages the game window runs: its eight villagers of the four
// kinds with their pets, their moods and waits, their moral and hunger over game time, and the scripts' selection
// of villagers by mood.
#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <vector>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGFight.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFog.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGZone.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

class VillageTest : public SampleVillageTest {
 protected:

  // Runs a script function and gives back the number it answers.
  double Call(const str& sCall) {
    EXPECT_TRUE(Script()->DoLuaString("gAnswer = " + sCall)) << ReadLog();
    return Script()->GetGlobalNumber("gAnswer", -1.0);
  }

  // The bridge mended, as the quest's end has it: its deck is laid and the far bank is in reach. The information
  // panel belongs to the game window, which this game has not.
  void MendTheBridge() {
    ASSERT_TRUE(Script()->DoLuaString("DisplayInformation = DisplayInformation or function() end"));
    ASSERT_EQ(Call("CompleteQuest('Q03_mend_bridge', true)"), 0.0) << ReadLog();
  }

  // The player's screen, 1024 x 768, for the pointer: set before the game is loaded.
  void UseScreen() {
    SetTestScreen(m_pBackend, 1024, 768);
    ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
  }
  static TPoint OnScreen(const TVec2& vWorld) { return MGBackground::GetInstance()->WorldToScreen(vWorld); }
  // A villager's body, 20 units above its feet, where the pointer takes it.
  static TVec2 Body(const HX2DRenderableObject* pObject) { return pObject->GetPosition() - TVec2(0.f, 20.f); }

  // The player presses on the villager where it stands (the view brought there), fHigh above its feet, and carries
  // it off.
  void Lift(MGCharacter* pCarried, float fHigh = 20.f) {
    MGBackground::GetInstance()->SetViewPoint(pCarried->GetPosition().x, pCarried->GetPosition().y);
    ASSERT_EQ(Frame(16), 0) << ReadLog();
    const TPoint body = OnScreen(pCarried->GetPosition() - TVec2(0.f, fHigh));
    m_pGame->GetPointerInput().OnMouseMove(body);
    m_pGame->GetPointerInput().OnMouseDown(body);
    // Lifted once the pointer is about 32 units from its feet.
    m_pGame->GetPointerInput().OnMouseMove(OnScreen(pCarried->GetPosition() + TVec2(0.f, 40.f)));
    ASSERT_TRUE(pCarried->m_bDragging) << pCarried->GetName() << " is not lifted; selected "
                                       << (m_pGame->GetSelectedSprite() ? m_pGame->GetSelectedSprite()->GetName() : "-")
                                       << " draggable " << pCarried->IsDraggable() << " pickable " << pCarried->IsPickable();
  }
  // The view goes where the carried villager is to land, as the scroll at the screen's edge takes it, and the
  // player lets go over the point that where() gives once there.
  void DropOver(const std::function<TVec2()>& where) {
    const TVec2 vFirst = where();
    MGBackground::GetInstance()->SetViewPoint(vFirst.x, vFirst.y);
    ASSERT_EQ(Frame(16), 0) << ReadLog();
    const TPoint point = OnScreen(where());
    ASSERT_TRUE(point.x > 150 && point.x < 874 && point.y > 150 && point.y < 618) << point.x << ", " << point.y;
    m_pGame->GetPointerInput().OnMouseMove(point);
    m_pGame->GetPointerInput().OnMouseUp(point);
  }

  std::map<str, MGCharacter*> Villagers() {
    std::list<MGCharacter*> lCharacters;
    MGGame::GetObjectsOfClass(Class::MG_CHARACTER, lCharacters);
    std::map<str, MGCharacter*> mByName;
    for (MGCharacter* p : lCharacters) mByName[p->GetName()] = p;
    return mByName;
  }
};

TEST_F(VillageTest, ANewGameHasTheEightVillagersOfFourKindsEachWithThePetOfItsBestCompetence) {
  LoadNewGame();
  const struct {
    const char* sName;
    const char* sTypeName;
    int iKindIndex;
    int eBest;
    int ePet;
    TVec2 vPosition;
  } expected[] = {
      {"Fernia", "dryade", 3, Competence::NATURE, AnimalType::GERBOISE, {60, 880}},
      {"Willowen", "dryade", 3, Competence::NATURE, AnimalType::GERBOISE, {180, 930}},
      {"Pip", "farfadet", 0, Competence::EXPLORATION, AnimalType::HERMINE, {220, 800}},
      {"Nettle", "farfadet", 0, Competence::EXPLORATION, AnimalType::HERMINE, {300, 880}},
      {"Burdock", "gnome", 1, Competence::KNOWLEDGE, AnimalType::CASTOR, {-20, 760}},
      {"Pebble", "gnome", 1, Competence::MUSIC, AnimalType::ROUGE_GORGE, {50, 735}},
      {"Lark", "pixies", 2, Competence::MUSIC, AnimalType::ROUGE_GORGE, {350, 780}},
      {"Trill", "pixies", 2, Competence::NATURE, AnimalType::GERBOISE, {420, 850}},
  };
  std::map<str, MGCharacter*> mVillagers = Villagers();
  ASSERT_EQ(mVillagers.size(), 8u) << ReadLog();
  EXPECT_EQ(m_pGame->GetPopulation(), 8u);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.sName);
    MGCharacter* p = mVillagers[e.sName];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTypeName(), e.sTypeName);
    EXPECT_EQ(p->GetKindIndex(), e.iKindIndex);
    EXPECT_EQ(p->GetBestCompetence(), e.eBest);
    EXPECT_EQ(p->GetPosition(), e.vPosition);
    ASSERT_NE(p->GetAnimal(), nullptr);
    EXPECT_EQ(p->GetAnimal()->GetType(), e.ePet);
    // The pet is in the registry under its owner's name.
    EXPECT_EQ(HX2DObjectManager::GetObjectByName(str("Animal of ") + e.sName), p->GetAnimal());
    EXPECT_NE(p->GetBrain(), nullptr);
    EXPECT_EQ(p->GetAnimal()->GetPosition(), e.vPosition);
    // Every competence has its four levels' experience.
    for (int c = Competence::NATURE; c <= Competence::MUSIC; ++c) {
      EXPECT_EQ(p->GetCompetencesTree().at(c).m_vXp, std::vector<float>({30, 60, 100, 150}));
    }
    EXPECT_FLOAT_EQ(p->GetMoral(), 80.f);
  }
  EXPECT_FLOAT_EQ(mVillagers["Nettle"]->GetHunger(), 40.f);
  EXPECT_FLOAT_EQ(mVillagers["Pip"]->GetHunger(), 100.f);
  // The villagers' pets and the wood's spirit's.
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_ANIMAL), 9u);
  // The village starts with exactly its starting number: no tree plot is cleared.
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_TREE_POPULATION)) {
    EXPECT_TRUE(static_cast<HX2DRenderableObject*>(entry.second)->IsVisible()) << entry.second->GetName();
  }
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// The great oak is drawn in front of whoever stands north of its foot. Nobody starts there half hidden (a gnome once
// started behind its trunk), and no walkable point there leaves half of a villager's figure (40 x 80 above the feet)
// behind the oak's leaves and trunk, so no villager walks or is let go where the player loses sight of it.
TEST_F(VillageTest, NoVillagerStandsHalfHiddenBehindTheGreatOak) {
  LoadNewGame();
  auto* pOak = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "ST_great_oak"));
  ASSERT_TRUE(pOak && pOak->GetImage()) << ReadLog();
  const std::shared_ptr<TTexture>& pPicture = pOak->GetImage()->GetSprite()->GetTexture();
  ASSERT_TRUE(pPicture && pPicture->HasPixels());
  const TRect rect = pOak->GetRect();
  ASSERT_EQ(rect.GetWidth(), pPicture->GetWidth());
  // The share of the figure standing at vFeet that the oak's opaque pixels cover.
  auto Hidden = [&](const TVec2& vFeet) {
    if (vFeet.y >= pOak->GetPosition().y) return 0.f;  // in front of the oak
    int iCovered = 0, iAll = 0;
    for (int y = static_cast<int>(vFeet.y) - 80; y < static_cast<int>(vFeet.y); y += 2) {
      for (int x = static_cast<int>(vFeet.x) - 20; x < static_cast<int>(vFeet.x) + 20; x += 2) {
        ++iAll;
        if (pPicture->GetAlphaAt(x - rect.left, y - rect.top) > 200) ++iCovered;
      }
    }
    return static_cast<float>(iCovered) / static_cast<float>(iAll);
  };
  for (const auto& villager : Villagers()) {
    EXPECT_LT(Hidden(villager.second->GetPosition()), 0.5f) << villager.first << " starts behind the oak";
  }
  const MGGraph* pGraph = MGGraph::GetInstance();
  int iBehind = 0;
  for (int y = rect.top; y < static_cast<int>(pOak->GetPosition().y); y += 5) {
    for (int x = rect.left - 20; x <= rect.right + 20; x += 5) {
      const TVec2 v(static_cast<float>(x), static_cast<float>(y));
      if (!pGraph->IsPositionInThePath(v)) continue;
      ++iBehind;
      EXPECT_LT(Hidden(v), 0.5f) << "a villager at (" << x << ", " << y << ") is half hidden by the oak";
    }
  }
  EXPECT_GT(iBehind, 100) << "the ground north of the oak is still walkable around its crown";
}

TEST_F(VillageTest, MoralAndHungerFollowTheGameFactorsAndVeryHappyVillagersWaitHappily) {
  LoadNewGame();
  std::map<str, MGCharacter*> mVillagers = Villagers();
  ASSERT_EQ(mVillagers.size(), 8u);
  // 80 is above the very-happy threshold (75): every wait is the happy one, but Fernia's, who waves first.
  for (const auto& v : mVillagers) {
    EXPECT_EQ(v.second->GetCurrentAnim(), v.first == "Fernia" ? Animation::WAIT_SUCCESS : Animation::WAIT_HAPPY)
        << v.first;
  }

  // Per second of game time: moral 0.1 x 1 x 1 gained and 0.12 lost; an idle villager's fullness falls by 0.04 and
  // by 0.02 x the share of moral it lacks.
  const float fSpeed = Settings()->GetTimeSpeed();
  ASSERT_GT(fSpeed, 0.f);
  MGCharacter* pPip = mVillagers["Pip"];
  // Pip keeps to himself: a chat or a meal of his own would move his moral and fullness.
  ASSERT_EQ(pPip->GetBrain()->DisableThink(true), 0);
  const int kFrames = 100;
  double dSeconds = 0.0;
  double dExpectedHunger = pPip->GetHunger();
  double dExpectedMoral = pPip->GetMoral();
  Frame(0);
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(Frame(1000), 0) << ReadLog();
    const double dt = fSpeed;
    dExpectedMoral += (0.1 - 0.12) * dt;
    dExpectedHunger -= (0.04 + (100.0 - dExpectedMoral) * 0.01 * 0.02) * dt;
    dSeconds += dt;
  }
  EXPECT_NEAR(pPip->GetMoral(), dExpectedMoral, 1e-2);
  EXPECT_NEAR(pPip->GetHunger(), dExpectedHunger, 1e-2);
  EXPECT_NEAR(pPip->GetMoral(), 80.0 - 0.02 * dSeconds, 1e-2);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, SwitchCharacterFromLuaCyclesThroughAMoodInIdOrderAndCentresTheView) {
  LoadNewGame();
  std::list<MGCharacter*> lVillagers;
  MGGame::GetObjectsOfClass(Class::MG_CHARACTER, lVillagers);
  ASSERT_EQ(lVillagers.size(), 8u);
  // Two of them sad, the others very happy.
  ASSERT_TRUE(Script()->DoLuaString("GainOneCharacterMoral('Pip', -60) GainOneCharacterMoral('Lark', -70)"));
  std::vector<str> vSadOrder;
  for (MGCharacter* p : lVillagers)
    if (p->GetName() == "Pip" || p->GetName() == "Lark") vSadOrder.push_back(p->GetName());

  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Script()->DoLuaString("SwitchCharacter('pop_triste')"));
    MGCharacter* pChosen = m_pGame->GetLastSwitchedCharacter();
    ASSERT_NE(pChosen, nullptr);
    EXPECT_EQ(pChosen->GetName(), vSadOrder[i % 2]) << i;
    EXPECT_EQ(m_pGame->GetSelectedSprite(), pChosen);
    EXPECT_TRUE(pChosen->m_bPicked);
    const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
    // The view stops at the world's bounds; these villagers stand well inside them.
    EXPECT_NEAR(vView.x, pChosen->GetPosition().x, 0.5f);
    EXPECT_NEAR(vView.y, pChosen->GetPosition().y, 0.5f);
  }
  // Only one villager is ever marked.
  int iMarked = 0;
  for (MGCharacter* p : lVillagers) iMarked += p->m_bPicked ? 1 : 0;
  EXPECT_EQ(iMarked, 1);

  // The very happy ones: all six, each once, in id order.
  std::vector<str> vHappy;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(Script()->DoLuaString("SwitchCharacter('pop_heureux')"));
    vHappy.push_back(m_pGame->GetLastSwitchedCharacter()->GetName());
  }
  std::vector<str> vHappyOrder;
  for (MGCharacter* p : lVillagers)
    if (p->GetName() != "Pip" && p->GetName() != "Lark") vHappyOrder.push_back(p->GetName());
  EXPECT_EQ(vHappy, vHappyOrder);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

} // namespace

// --- spirits ---

namespace {

// The middle of the spirit's picture, which rises 150 above its point: where the pointer takes it.
TVec2 SpiritMiddle(const MGSpirit* pSpirit) { return pSpirit->GetPosition() - TVec2(0.f, 70.f); }

MGSpirit* TheSpirit() {
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_PNJ))
    if (auto* pSpirit = dynamic_cast<MGSpirit*>(entry.second)) return pSpirit;
  return nullptr;
}

} // namespace

TEST_F(VillageTest, TheWoodsSpiritStartsInTheMiddleOfTheWoodAndWandersItInLinesOf45DegreeSteps) {
  LoadNewGame();
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  // The wood is (-2000, 300)-(-840, 900): its middle fifth each way is x -1536..-1304, y 540..660.
  const TVec2 vStart = pSpirit->GetPosition();
  EXPECT_TRUE(vStart.x >= -1536 && vStart.x <= -1304 && vStart.y >= 540 && vStart.y <= 660)
      << vStart.x << ", " << vStart.y;
  const TVec2 vPet = pSpirit->GetAnimal()->GetPosition();
  EXPECT_NEAR(vPet.x, vStart.x + 50, 1.f);

  // Two minutes of game time: the lines it starts run along the eight directions, inside the wood (a line that
  // ends against the edge of the walkable area keeps its distance from it, and may turn a little there).
  int iLines = 0;
  int iOnGrid = 0;
  MGAction* pLast = nullptr;
  Frame(0);
  for (int i = 0; i < 1200; ++i) {
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    MGAction* pCurrent = pSpirit->GetBrain()->GetCurrentIntention();
    if (pCurrent != pLast) {
      if (auto* pMove = dynamic_cast<MGMove*>(pCurrent)) {
        const TVec2 vLine = pMove->GetDestination() - pSpirit->GetPosition();
        if (vLine.Length() > 5.f) {
          ++iLines;
          const double dDegrees = std::atan2(vLine.y, vLine.x) * 180.0 / 3.14159265358979;
          if (std::fabs(std::remainder(dDegrees, 45.0)) < 1.0) ++iOnGrid;
        }
      }
      pLast = pCurrent;
    }
    const TVec2 v = pSpirit->GetPosition();
    ASSERT_TRUE(v.x >= -2000 && v.x < -840 && v.y >= 300 && v.y < 900) << v.x << ", " << v.y;
  }
  EXPECT_GE(iLines, 5);
  EXPECT_GE(iOnGrid * 5, iLines * 4) << iOnGrid << " of " << iLines;
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// Until the bridge is mended the river parts the banks: a villager let go over the far bank is set down at the
// bridge's east foot, from where she still walks home, and no walk crosses. Mended, the bridge carries the walks,
// and a villager let go over the wood stands there.
TEST_F(VillageTest, TheFarBankIsOutOfReachUntilTheBridgeIsMended) {
  ASSERT_NO_FATAL_FAILURE(UseScreen());
  LoadNewGame();
  const MGGraph* pGraph = MGGraph::GetInstance();
  const TVec2 vGranary(0.f, 830.f), vClearing(-1250.f, 1250.f), vDeck(-800.f, 650.f);
  std::list<TVec2> lPath;
  EXPECT_FALSE(pGraph->IsPositionInThePath(vDeck));
  EXPECT_FALSE(pGraph->IsAtteignable(vGranary, vClearing, lPath));
  MGCharacter* pPip = Villagers()["Pip"];
  ASSERT_NE(pPip, nullptr);
  // Over the glade, the wood's spirit and the river's western half.
  for (const TVec2& vOver : {vClearing, TheSpirit()->GetPosition(), TVec2(-820.f, 900.f)}) {
    ASSERT_NO_FATAL_FAILURE(Lift(pPip));
    ASSERT_NO_FATAL_FAILURE(DropOver([&] { return vOver; }));
    EXPECT_FALSE(pPip->m_bDragging);
    EXPECT_GT(pPip->GetPosition().x, -760.f) << "let go over (" << vOver.x << ", " << vOver.y << ")";
    EXPECT_LT(pPip->GetPosition().x, -600.f) << "at the bridge's foot";
    EXPECT_TRUE(pGraph->IsAtteignable(pPip->GetPosition(), vGranary, lPath));
    ASSERT_EQ(Frame(100), 0) << ReadLog();
  }

  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  EXPECT_TRUE(pGraph->IsPositionInThePath(vDeck));
  EXPECT_TRUE(pGraph->IsAtteignable(vGranary, vClearing, lPath));
  ASSERT_NO_FATAL_FAILURE(Lift(pPip));
  ASSERT_NO_FATAL_FAILURE(DropOver([&] { return vClearing; }));
  EXPECT_LT((pPip->GetPosition() - vClearing).Length(), 60.f) << pPip->GetPosition().x << ", " << pPip->GetPosition().y;
  EXPECT_TRUE(pGraph->IsAtteignable(pPip->GetPosition(), vGranary, lPath));
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, APixieDroppedOnTheSpiritLandsAtTheDropDistanceAndIsFoughtThePushedSpiritFlyingFaster) {
  ASSERT_NO_FATAL_FAILURE(UseScreen());
  LoadNewGame();
  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  MGCharacter* pLark = Villagers()["Lark"];
  ASSERT_NE(pLark, nullptr);
  // Lark carried from the village and let go over the spirit.
  ASSERT_NO_FATAL_FAILURE(Lift(pLark, 45.f));  // above Nettle, who stands in front of her
  ASSERT_NO_FATAL_FAILURE(DropOver([&] { return SpiritMiddle(pSpirit); }));
  EXPECT_FALSE(pLark->m_bDragging);
  // The drop distance is the attack's nearest distance, 90, less 5.
  EXPECT_FLOAT_EQ(pSpirit->GetDropDistance(), 85.f);
  // She lands that far from the spirit, on the walkable area: where the point at that distance is not walkable
  // (the wood's trees) she is moved onto the nearest walkable point, at most the path's safe distance away.
  const MGGraph* pGraph = MGGraph::GetInstance();
  EXPECT_TRUE(pGraph->IsPositionInThePath(pLark->GetPosition()));
  EXPECT_NEAR((pLark->GetPosition() - pSpirit->GetPosition()).Length(), 85.f, pGraph->GetSecureDistance());
  EXPECT_EQ(pLark->GetAttackedSpiritBrain(), pBrain);
  EXPECT_EQ(pBrain->GetPlayingMusicCharacters().count(pLark), 1u);
  EXPECT_TRUE(pLark->GetBrain()->IsAttackingSpirit());

  // The spirit turns on the musician whose music reaches it (130 at her music level 1) and is pushed back out of
  // it at speed_when_pushed_by_musician (110 a second) instead of its speed (70), draining her.
  const float fStep = 110.f * 100.f * Settings()->GetTimeSpeed() * 0.001f;
  MGFight* pFight = nullptr;
  int iPushedSteps = 0;
  Frame(0);
  for (int i = 0; i < 40; ++i) {
    const TVec2 vBefore = pSpirit->GetPosition();
    const bool bInRange = pBrain->FindMusiciansInRange();
    const bool bFighting = dynamic_cast<MGFight*>(pBrain->GetCurrentIntention()) != nullptr;
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    if (!pFight) pFight = dynamic_cast<MGFight*>(pBrain->GetCurrentIntention());
    const float fMoved = (pSpirit->GetPosition() - vBefore).Length();
    // A whole step (not the last one onto the fight point) while fought within the music's reach.
    if (bFighting && bInRange && pBrain->FindMusiciansInRange()) {
      EXPECT_NEAR(fMoved, fStep, 0.05f);
      ++iPushedSteps;
    }
  }
  ASSERT_NE(pFight, nullptr) << ReadLog();
  EXPECT_EQ(pFight->GetAttackedCharacter(), pLark);
  EXPECT_EQ(pBrain->GetAttackingMusician(), pLark);
  EXPECT_GE(iPushedSteps, 2);
  EXPECT_GT((pLark->GetPosition() - pSpirit->GetPosition()).Length(), 130.f) << "pushed out of her music's reach";
  EXPECT_LT(pLark->GetMoral(), 80.f);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, APixieDroppedOnTheSpiritPlaysMusicAgainstIt) {
  ASSERT_NO_FATAL_FAILURE(UseScreen());
  LoadNewGame();
  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  MGCharacter* pLark = Villagers()["Lark"];
  ASSERT_NO_FATAL_FAILURE(Lift(pLark, 45.f));  // above Nettle, who stands in front of her
  ASSERT_NO_FATAL_FAILURE(DropOver([&] { return SpiritMiddle(pSpirit); }));
  ASSERT_EQ(pLark->GetAttackedSpiritBrain(), pSpirit->GetBrain());
  Frame(0);
  ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_TRUE(pLark->GetBrain()->IsAttackingSpirit());
  // The music against a spirit is a looping animation of its own, not a job's music work: it never ends by itself.
  const auto* pPlaying = dynamic_cast<const MGAnim*>(pLark->GetBrain()->GetCurrentIntention());
  ASSERT_NE(pPlaying, nullptr);
  EXPECT_EQ(pPlaying->GetLabelKey(), "attack_spirit");
  EXPECT_NE(pPlaying->GetAnimation() & Animation::MUSIC, 0u);
  EXPECT_EQ(pPlaying->GetState(), ActionState::IN_PROGRESS);
  EXPECT_FALSE(pLark->GetBrain()->HasActionOfType(static_cast<int>(ActionType::MUSIC)));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_EQ(pLark->GetBrain()->GetCurrentIntention(), pPlaying);
  EXPECT_NE(pLark->GetCurrentAnim() & Animation::MUSIC, 0u);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

namespace {

// Two jobs of the wood beside the level's own, tied to its zone and to the ruins and the thicket as the level ties
// them. The ruins job here is the walk to the ruins, done again and again while the ruins are not explored: the
// villager stays at work there, where the level's job would end after a cycle.
const char* const kWoodJobs =
    "Quest{ name = 'Q_wood_jobs',"
    "  Quest_Element{ name = 'QE_wood_thorns', interaction = 'LD_thorn_thicket', zone = 'Z_whispering_wood',"
    "    max_users = 2, loop = true },"
    "  Quest_Element{ name = 'QE_wood_ruins', interaction = 'LD_ruins', zone = 'Z_whispering_wood', loop = true,"
    "    Move{ destinationX = -1550, destinationY = 660 } } }";

} // namespace

TEST_F(VillageTest, VillagersAtTheRuinsAreFrightenedUntilTheyFleeWithTheirFear) {
  LoadNewGame(kWoodJobs);
  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  ASSERT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  ASSERT_EQ(Call("ForceQuestElement('QE_wood_ruins', 'Pip')"), 0.0) << ReadLog();
  MGCharacter* pPip = Villagers()["Pip"];
  Frame(0);
  ASSERT_GT(m_pGame->GetTuning().m_fSpiritWaitBeforeTip, 0.f);
  bool bAttacked = false;
  bool bTipWait = false;
  bool bFled = false;
  std::vector<int> vGauge;  // the fear gauge's variants, in the order shown
  for (int i = 0; i < 6000 && !bFled; ++i) {
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    MGSpiritBrain* pAttacker = nullptr;
    bAttacked = bAttacked || pPip->IsAttackedBySpirit(pAttacker);
    const HX2DTimer* pTip = pSpirit->GetBrain()->GetTipTimer();
    bTipWait = bTipWait || (pTip && pTip->GetLength() == m_pGame->GetTuning().m_fSpiritWaitBeforeTip && !pTip->IsPaused());
    bFled = pPip->GetBrain()->HasActionOfType(static_cast<int>(ActionType::FLEE));
    const auto& emoticon = pPip->GetEmoticon().GetCurrentEmoticon();
    for (int v = 0; v <= 5 && !bFled; ++v) {
      if (emoticon == MGEmoticon::Choose("emoticon_fight_spirit", v) && (vGauge.empty() || vGauge.back() != v))
        vGauge.push_back(v);
    }
  }
  EXPECT_TRUE(bAttacked);
  // From 80 down to his limit of 30 the gauge steps at 60 and 40 (20 and (30 + 20) x 0.2 lie below the limit).
  EXPECT_EQ(vGauge, std::vector<int>({1, 2, 3}));
  // Its attack started the wait before the spirit's tip.
  EXPECT_TRUE(bTipWait);
  ASSERT_TRUE(bFled);
  EXPECT_LE(pPip->GetMoral(), pPip->GetMoralLimitBeforeFleeing());
  EXPECT_EQ(pPip->GetEmoticon().GetCurrentEmoticon().m_sImageFileName,
            MGEmoticon::Choose("emoticon_fear", 0).m_sImageFileName);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, AVillagerPutOnTheRuinsIsDrainedByItsDistanceToTheSpiritAndItsFearGaugeSteps) {
  ASSERT_NO_FATAL_FAILURE(UseScreen());
  LoadNewGame();
  // The far bank within reach (the mended bridge's deck laid), the wood's quest not open yet.
  ASSERT_TRUE(Script()->DoLuaString("LayBridgeDeck() OpenFarBank()")) << ReadLog();
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  MGCharacter* pPip = Villagers()["Pip"];
  // The player carries Pip to the ruins and lets him go over them; the wood's quest is not open yet, so the script
  // puts him on its ruins.
  auto* pRuins = dynamic_cast<HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName("LD_ruins"));
  ASSERT_NE(pRuins, nullptr);
  ASSERT_NO_FATAL_FAILURE(Lift(pPip));
  ASSERT_NO_FATAL_FAILURE(DropOver([&] { return pRuins->GetPosition(); }));
  EXPECT_LT((pPip->GetPosition() - pRuins->GetPosition()).Length(), 100.f);
  ASSERT_EQ(Call("ForceQuestElement('QE06_ruins', 'Pip')"), 0.0) << ReadLog();
  ASSERT_NE(pPip->GetBrain()->GetCurrentQuestElement(), nullptr) << ReadLog();
  EXPECT_EQ(pPip->GetBrain()->GetCurrentQuestElement()->GetName(), "QE06_ruins");
  // The sample's spirit_settings: 2.5 moral a second at 90 or nearer, none from 420 on, curvature 0.5; the wood's
  // spirit has a power of 1; Pip's exploration makes his resistance R, which grows as his work at the ruins teaches
  // him (the villagers update before the spirit drains them).
  const double dMin = 90, dMax = 420, dS = 2.5, dK = 0.5;
  auto perSecond = [&](double a) {
    const double dR = pPip->GetSpiritResistance();
    a = std::min(dMax, std::max(dMin, a));
    const double g = dK * dMin, h = dMax / (dMax - g);
    return dS * (dMax / (a - g) - h) / (dMax / (dMin - g) - h) * dR;
  };
  const double dFactors = m_pGame->GetTuning().m_fSpiritFearFactor * m_pGame->GetTuning().m_fSpiritFearFactorEvent * 1.0;
  const double dFrameMs = 100.0 * Settings()->GetTimeSpeed();
  Frame(0);
  int iDrained = 0;
  bool bFearShown = false;
  std::vector<int> vGauge;  // the fear gauge's variants, in the order shown
  const MGAction* pLast = nullptr;
  // Until the attack on Pip is over: his work done, he leaves the wood (or flees it).
  for (int i = 0; i < 3000 && (iDrained == 0 || pLast); ++i) {
    const TVec2 vSpirit = pSpirit->GetPosition();
    const float fMoral = pPip->GetMoral();
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    auto* pAttack = dynamic_cast<const MGAttack*>(pSpirit->GetBrain()->GetCurrentIntention());
    if (pAttack && pAttack->GetTarget() != pPip) pAttack = nullptr;
    const bool bAttackedBefore = pAttack && pAttack == pLast;
    pLast = pAttack;
    if (!bAttackedBefore) continue;
    // The drain of a frame of the attack, at the distance between Pip (the villagers move before the spirit) and
    // the spirit before it moved; beside it only the day's own slow change of moral (0.02 a second here).
    const double a = (pPip->GetPosition() - vSpirit).Length();
    const double dExpected = dFactors * perSecond(a) * 0.001 * dFrameMs;
    EXPECT_NEAR(fMoral - pPip->GetMoral(), dExpected, 0.03 * dFrameMs * 0.001 + 1e-4) << "at " << a;
    ++iDrained;
    bFearShown = bFearShown || MGSoundBook::Get().HasFXInstance(pPip, "fx/fx_fantome_1.lua");
    const auto& emoticon = pPip->GetEmoticon().GetCurrentEmoticon();
    for (int v = 0; v <= 5; ++v) {
      if (emoticon == MGEmoticon::Choose("emoticon_fight_spirit", v) && (vGauge.empty() || vGauge.back() != v))
        vGauge.push_back(v);
    }
  }
  EXPECT_GE(iDrained, 100);
  EXPECT_TRUE(bFearShown);
  // Starting a little below 80 with a fleeing limit of 30, the gauge shows 1, and steps to 2 as he falls below 60.
  ASSERT_GE(vGauge.size(), 2u);
  EXPECT_EQ(vGauge[0], 1);
  EXPECT_EQ(vGauge[1], 2);
  EXPECT_TRUE(std::is_sorted(vGauge.begin(), vGauge.end()));
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, WithTheWoodsWorkDoneTheZoneBanishesTheSpiritAndItsSoundsStop) {
  // The level's own two jobs of the wood: the ruins and the thicket.
  LoadNewGame();
  ASSERT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  const ObjectID spiritID = pSpirit->GetID();
  auto* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::GetObject(Class::MG_ZONE, "Z_whispering_wood"));
  ASSERT_NE(pZone, nullptr);
  ASSERT_EQ(pZone->GetQuestElementCount(), 2u);
  ASSERT_EQ(pZone->GetFogIDs().size(), 4u);
  auto meanFog = [&] {
    float fSum = 0.f;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_FOG)) {
      auto* pFog = static_cast<MGFog*>(entry.second);
      if (pFog->GetZone() == "Z_whispering_wood" && pFog->IsVisible()) fSum += pFog->GetImage()->GetAlpha();
    }
    return fSum / 4.f;
  };
  auto emptySource = [](const char* sName) {
    auto* pSource = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, sName));
    ASSERT_NE(pSource, nullptr) << sName;
    pSource->SetCurrentStock(0.f);
  };

  // Nothing done yet: the fog stays whole and the spirit stays.
  Frame(0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_FLOAT_EQ(meanFog(), 1.f);
  // Half the wood's work: the fog thins to half, the spirit stays.
  ASSERT_NO_FATAL_FAILURE(emptySource("LD_ruins"));
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_NEAR(meanFog(), 0.5f, 1e-3f);
  EXPECT_NE(HX2DObjectManager::GetObjectByID(spiritID), nullptr);
  EXPECT_EQ(pZone->GetSpirit(), pSpirit);
  TSoundRef pDrone;
  ASSERT_EQ(MGSoundBook::Get().GetSoundByName("sounds/pnj/spirit/spirit.ogg", SoundGroup::SFX, pDrone), 0);
  EXPECT_TRUE(MGSoundBook::Get().HasSoundInstance(pSpirit, pDrone));

  // All of it: the last fog goes and takes the spirit with it, its drone and its other sounds stopped.
  ASSERT_NO_FATAL_FAILURE(emptySource("LD_thorn_thicket"));
  for (int i = 0; i < 50 && HX2DObjectManager::GetObjectByID(spiritID); ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(spiritID), nullptr);
  EXPECT_EQ(pZone->GetSpirit(), nullptr);
  EXPECT_FLOAT_EQ(meanFog(), 0.f);
  for (const char* sSound :
       {"sounds/pnj/spirit/spirit.ogg", "sounds/pnj/spirit/spirit_win.ogg", "sounds/pnj/spirit/spirit_go_away.ogg"}) {
    TSoundRef pSound;
    ASSERT_EQ(MGSoundBook::Get().GetSoundByName(sSound, SoundGroup::SFX, pSound), 0) << sSound;
    for (const auto& owner : MGSoundBook::Get().GetSoundInstances())
      EXPECT_FALSE(MGSoundBook::Get().HasSoundInstance(owner.first, pSound)) << sSound << " of " << owner.first;
  }
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

// The wood's two jobs as the level writes them, worked by villagers the faery stones keep from the spirit's fright:
// each job runs until its source is spent, the fog goes with the last of the work and the spirit with the last fog.
TEST_F(VillageTest, TheWoodsJobsRunUntilTheirSourcesAreSpentAndTheSpiritIsBanished) {
  LoadNewGame();
  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  const ObjectID spiritID = pSpirit->GetID();
  auto* pZone = dynamic_cast<MGZone*>(HX2DObjectManager::GetObject(Class::MG_ZONE, "Z_whispering_wood"));
  ASSERT_NE(pZone, nullptr);
  // What the faery stones' quest gives: the spirit frightens no one, so the work is never broken off.
  ASSERT_TRUE(Script()->DoLuaString("SetSpiritImmunization(true)")) << ReadLog();
  // Each job, its source and its worker.
  struct Job {
    const char* sElement;
    const char* sSource;
    const char* sWorker;
  };
  const Job kJobs[] = {{"QE06_ruins", "LD_ruins", "Pip"}, {"QE06_thorns", "LD_thorn_thicket", "Nettle"}};
  for (const Job& job : kJobs) {
    ASSERT_EQ(Call(lw::Format("ForceQuestElement('%s', '%s')", job.sElement, job.sWorker)), 0.0) << ReadLog();
  }
  auto stock = [](const char* sName) {
    auto* pSource = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, sName));
    return pSource ? pSource->GetCurrentStock() : -1.f;
  };
  auto completed = [&](const char* sElement) {
    return Call(lw::Format("IsQuestElementCompleted('%s') and 1 or 0", sElement)) == 1.0;
  };
  Frame(0);
  for (int i = 0; i < 20000 && HX2DObjectManager::GetObjectByID(spiritID); ++i) {
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    // A job done before its source is spent is the fault: the fog would stay for ever.
    for (const Job& job : kJobs) {
      ASSERT_FALSE(completed(job.sElement) && stock(job.sSource) > 0.f)
          << job.sElement << " ended with " << stock(job.sSource) << " left in " << job.sSource;
    }
  }
  // (The jobs themselves end once the player has seen them, which this test does not do.)
  for (const Job& job : kJobs) EXPECT_EQ(stock(job.sSource), 0.f) << job.sSource;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_FOG)) {
    auto* pFog = static_cast<MGFog*>(entry.second);
    if (pFog->GetZone() == "Z_whispering_wood" && pFog->IsVisible()) {
      EXPECT_FLOAT_EQ(pFog->GetImage()->GetAlpha(), 0.f) << "a fog of the wood stays";
    }
  }
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(spiritID), nullptr) << "the spirit is banished";
  EXPECT_EQ(pZone->GetSpirit(), nullptr);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

TEST_F(VillageTest, AVillagerDroppedOnAnAttackedOneProtectsItAndIsFoughtUntilLiftedAway) {
  ASSERT_NO_FATAL_FAILURE(UseScreen());
  LoadNewGame(kWoodJobs);
  ASSERT_NO_FATAL_FAILURE(MendTheBridge());
  MGSpirit* pSpirit = TheSpirit();
  ASSERT_NE(pSpirit, nullptr);
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  std::map<str, MGCharacter*> mVillagers = Villagers();
  MGCharacter* pPip = mVillagers["Pip"];
  MGCharacter* pTrill = mVillagers["Trill"];
  // Pip goes to work at the ruins, where the spirit finds him.
  ASSERT_EQ(Call("ForceQuestElement('QE_wood_ruins', 'Pip')"), 0.0) << ReadLog();
  Frame(0);
  MGSpiritBrain* pAttacker = nullptr;
  for (int i = 0; i < 3000 && !pPip->IsAttackedBySpirit(pAttacker); ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  ASSERT_EQ(pAttacker, pBrain) << "the spirit never attacked Pip";

  // Trill carried from the village and let go over Pip.
  ASSERT_NO_FATAL_FAILURE(Lift(pTrill));
  ASSERT_NO_FATAL_FAILURE(DropOver([&] { return Body(pPip); }));
  EXPECT_FALSE(pTrill->m_bDragging);
  EXPECT_EQ(pPip->GetProtectingCharacter(), pTrill) << ReadLog();
  EXPECT_FALSE(pPip->IsAttackedBySpirit(pAttacker));
  EXPECT_EQ(pBrain->GetPlayingMusicCharacters().count(pTrill), 1u);
  EXPECT_TRUE(pTrill->GetBrain()->IsAttackingSpirit());
  // She stands beside Pip on the spirit's side.
  EXPECT_NEAR((pTrill->GetPosition() - pPip->GetPosition()).Length(), 40.f, 2.f);
  EXPECT_LT((pTrill->GetPosition() - pSpirit->GetPosition()).Length(),
            (pPip->GetPosition() - pSpirit->GetPosition()).Length());

  // The spirit turns on the protector: the drain goes to her, Pip is left alone.
  MGFight* pFight = nullptr;
  for (int i = 0; i < 20 && !pFight; ++i) {
    ASSERT_EQ(Frame(100), 0) << ReadLog();
    pFight = dynamic_cast<MGFight*>(pBrain->GetCurrentIntention());
  }
  ASSERT_NE(pFight, nullptr) << ReadLog();
  EXPECT_EQ(pFight->GetAttackedCharacter(), pTrill);
  EXPECT_EQ(pBrain->GetAttackingMusician(), pTrill);
  const float fPip = pPip->GetMoral();
  const float fTrill = pTrill->GetMoral();
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_LT(pTrill->GetMoral(), fTrill);
  EXPECT_GT(pPip->GetMoral(), fPip - 0.5f);
  EXPECT_EQ(pPip->GetProtectingCharacter(), pTrill);

  // Trill lifted away again: Pip has no protector any more, and the spirit comes back for him.
  ASSERT_NO_FATAL_FAILURE(Lift(pTrill));
  EXPECT_EQ(pPip->GetProtectingCharacter(), nullptr);
  EXPECT_EQ(pTrill->GetAttackedSpiritBrain(), nullptr);
  EXPECT_EQ(pBrain->GetPlayingMusicCharacters().count(pTrill), 0u);
  ASSERT_NO_FATAL_FAILURE(DropOver([] { return TVec2(300.f, 900.f); }));
  for (int i = 0; i < 100 && !pPip->IsAttackedBySpirit(pAttacker); ++i) ASSERT_EQ(Frame(100), 0) << ReadLog();
  EXPECT_TRUE(pPip->IsAttackedBySpirit(pAttacker));
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}
