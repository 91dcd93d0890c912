// The sample village's new game, loaded through the stages the game window runs: its eight villagers of the four
// kinds with their pets, their moods and waits, their moral and hunger over game time, and the scripts' selection
// of villagers by mood.
#include <cmath>
#include <map>

#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/MGCharacterBrain.h"
#include "game/core/MGBackground.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "sdk/core/TRandom.h"
#include "sdk/storage/TFile.h"
#include "tests/game/core/GameFixture.h"

namespace {

class VillageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    MGInstallGameBindings();
    ASSERT_TRUE(Script()->RunScript("config/game_tweak.cfg"));
    if (!g_pRandom) InitRandomGenerator();
    g_pRandom->Seed(20261215);
    Settings()->CreateNewTribe("Villagers");
    NewGame();
  }
  void TearDown() override {
    MGGame::DestroyInstance();
    GetScriptBindings() = MGScriptBindings();
    GameTest::TearDown();
  }

  // The stages of a new game, from the game's preparation to the first rendering list.
  void LoadNewGame() {
    ASSERT_EQ(m_pGame->PrepareGame(), 0) << ReadLog();
    str sPath;
    while (TFile::GetNextFile("package", sPath, false)) {
      const bool bLua = sPath.size() > 4 && sPath.compare(sPath.size() - 4, 4, ".lua") == 0;
      if (sPath == "package/main.lua" || !bLua) continue;
      ASSERT_EQ(m_pGame->LoadPackage(sPath), 0) << sPath << ReadLog();
    }
    ASSERT_TRUE(Script()->RunScript("package/main.lua"));
    ASSERT_EQ(m_pGame->InitBackground(), 0) << ReadLog();
    for (const char* sFolder : {"package/leveldesign", "package/quests"}) {
      const str sDefines = Script()->GetGlobalString(str(sFolder) == "package/quests" ? "quests_variable_defines"
                                                                                      : "leveldesign_variable_defines");
      // A fresh walk of each folder: the package walk's last cursor lies past every file of the sub-folders.
      sPath.clear();
      while (TFile::GetNextFile(sFolder, sPath, false)) {
        if (sPath == sDefines) continue;
        ASSERT_EQ(m_pGame->LoadPackage(sPath), 0) << sPath << ReadLog();
      }
    }
    ASSERT_EQ(m_pGame->Init(), 0) << ReadLog();
    m_pGame->SetGameState(GameState::PLAYING);
    ASSERT_EQ(m_pGame->PreUpdate(), 0) << ReadLog();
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
      {"Pebble", "gnome", 1, Competence::MUSIC, AnimalType::ROUGE_GORGE, {100, 720}},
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

TEST_F(VillageTest, MoralAndHungerFollowTheGameFactorsAndVeryHappyVillagersWaitHappily) {
  LoadNewGame();
  std::map<str, MGCharacter*> mVillagers = Villagers();
  ASSERT_EQ(mVillagers.size(), 8u);
  // 80 is above the very-happy threshold (75): every wait is the happy one, but Fernia's, who waves first.
  for (const auto& v : mVillagers) {
    EXPECT_EQ(v.second->GetCurrentAnim(), v.first == "Fernia" ? Animation::WAIT_SUCCESS : Animation::WAIT_HAPPY)
        << v.first;
  }

  // Per second of game time: moral 0.1 x 1 x 1 gained and 0.12 lost; an idle villager's fullness falls by 0.2 and
  // by 0.1 x the share of moral it lacks.
  const float fSpeed = Settings()->GetTimeSpeed();
  ASSERT_GT(fSpeed, 0.f);
  MGCharacter* pPip = mVillagers["Pip"];
  const int kFrames = 100;
  double dSeconds = 0.0;
  double dExpectedHunger = pPip->GetHunger();
  double dExpectedMoral = pPip->GetMoral();
  Frame(0);
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(Frame(1000), 0) << ReadLog();
    const double dt = fSpeed;
    dExpectedMoral += (0.1 - 0.12) * dt;
    dExpectedHunger -= (0.2 + (100.0 - dExpectedMoral) * 0.01 * 0.1) * dt;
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
