// Where the sample village's villagers stand while they live on their own: idle ones never pile up on one spot,
// a villager forced onto a job walks to where the job is worked, the places a stock hands out are all given back,
// and villagers let go on a job each stand on a drop place of their own while one is free.
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/storage/TFile.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

class VillagerPlacesTest : public SampleVillageTest {
 protected:
  static std::list<MGCharacter*> Villagers() {
    std::list<MGCharacter*> lCharacters;
    MGGame::GetObjectsOfClass(Class::MG_CHARACTER, lCharacters);
    return lCharacters;
  }
  static str Doing(MGCharacter* pVillager) {
    const MGAction* pAction = pVillager->GetBrain() ? pVillager->GetBrain()->GetCurrentIntention() : nullptr;
    std::ostringstream out;
    out << pVillager->GetName() << " at (" << pVillager->GetPosition().x << ", " << pVillager->GetPosition().y
        << ") doing " << (pAction ? static_cast<int>(pAction->GetType()) : -1);
    return out.str();
  }
};

} // namespace

// Ten minutes of village life with three villagers forced onto jobs and the reserve emptied at minute 3 (the
// villagers gather, deposit, eat, wait and chat): no two villagers that stand still (working at a stock, waiting,
// chatting) share one spot, and once every villager has let go of what it did, no source still counts a villager on
// one of its action positions.
TEST_F(VillagerPlacesTest, VillagersSpreadOverTheirPlacesAndGiveThemBack) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_TRUE(Script()->DoLuaString(R"(
    ForceQuestElement("QE_gather_food", "Pip")
    ForceQuestElement("QE_gather_food", "Burdock")
    ForceQuestElement("QE_train_nature", "Trill")
  )")) << ReadLog();
  int iDiscussions = 0;
  for (int iFrame = 0; iFrame < 12000; ++iFrame) {
    if (iFrame == 3600) {
      ASSERT_TRUE(Script()->DoLuaString("GainFood(-GetFoodReserveValue())")) << ReadLog();
    }
    ASSERT_EQ(Frame(50), 0) << ReadLog();
    const std::list<MGCharacter*> lVillagers = Villagers();
    for (MGCharacter* pA : lVillagers) {
      const MGAction* pActionA = pA->GetBrain() ? pA->GetBrain()->GetCurrentIntention() : nullptr;
      if (pActionA && pActionA->GetType() == ActionType::DISCUSS) ++iDiscussions;
      for (MGCharacter* pB : lVillagers) {
        if (pB->GetID() <= pA->GetID()) continue;
        const MGAction* pActionB = pB->GetBrain() ? pB->GetBrain()->GetCurrentIntention() : nullptr;
        const bool bStillA = !pActionA || pActionA->GetType() != ActionType::MOVE;
        const bool bStillB = !pActionB || pActionB->GetType() != ActionType::MOVE;
        if (!bStillA || !bStillB) continue;
        const TVec2 d = pA->GetPosition() - pB->GetPosition();
        EXPECT_GT(d.x * d.x + d.y * d.y, 1.f)
            << "frame " << iFrame << ": " << Doing(pA) << " / " << Doing(pB);
      }
    }
  }
  EXPECT_GT(iDiscussions, 0);

  for (MGCharacter* pVillager : Villagers()) {
    ASSERT_EQ(pVillager->GetBrain()->ResetIntentions(true), 0) << ReadLog();
    pVillager->GetBrain()->DropQuestElementToLoad();
  }
  std::list<MGSource*> lSources;
  MGGame::GetObjectsOfClass(Class::MG_SOURCE, lSources);
  ASSERT_FALSE(lSources.empty());
  for (MGSource* pSource : lSources) {
    for (const SourcePosition& position : pSource->GetActionPositions()) {
      EXPECT_EQ(position.m_iUseCount, 0) << pSource->GetName() << " (" << position.m_vPosition.x << ", "
                                         << position.m_vPosition.y << ")";
    }
  }
}

// Villagers let go one after another on a job's object, as the pointer lets them go (a free drop place drawn, the
// villager put down there, then the job taken), each stand on a place of their own while one is free: the work
// beginning frees the places for those who walk to their work, never the one a villager works on where she was put.
// Each seed draws the places differently.
TEST_F(VillagerPlacesTest, VillagersLetGoOnAJobNeverShareADropPlaceWhileOneIsFree) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  auto* pBush = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_berry_bush"));
  ASSERT_NE(pBush, nullptr);
  const size_t uPlaces = pBush->GetDropPositions().size();
  ASSERT_GE(uPlaces, 2u);
  std::vector<MGCharacter*> vVillagers;
  for (MGCharacter* pVillager : Villagers())
    if (vVillagers.size() <= uPlaces) vVillagers.push_back(pVillager);
  ASSERT_EQ(vVillagers.size(), uPlaces + 1);
  for (unsigned uSeed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(uSeed);
    g_pRandom->Seed(uSeed);
    for (size_t uLetGo = 0; uLetGo < vVillagers.size(); ++uLetGo) {
      MGCharacter* pVillager = vVillagers[uLetGo];
      pVillager->OnStartDrag(pVillager->GetPosition());
      TVec2 vPlace = pBush->GetPosition();
      ASSERT_TRUE(pBush->GetDropPosition(vPlace, pVillager));
      pVillager->SetPosition(vPlace, false);
      pVillager->OnDrop(vPlace);
      ASSERT_EQ(pBush->OnDropInteraction(pVillager), 0) << ReadLog();
      ASSERT_EQ(pVillager->GetBrain()->GetCurrentQuestElement(), HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, "QE_gather_food"))
          << pVillager->GetName();
      for (int iFrame = 0; iFrame < 4; ++iFrame) ASSERT_EQ(Frame(50), 0) << ReadLog();
      // Who stands on each place among those let go so far.
      std::vector<str> vOn;
      for (const SourcePosition& place : pBush->GetDropPositions()) {
        str sOn;
        for (size_t i = 0; i <= uLetGo; ++i) {
          const TVec2 d = vVillagers[i]->GetPosition() - place.m_vPosition;
          if (d.x * d.x + d.y * d.y < 1.f) sOn += vVillagers[i]->GetName() + " ";
        }
        vOn.push_back(sOn);
      }
      const bool bOneFree = std::count(vOn.begin(), vOn.end(), str()) > 0;
      for (const str& sOn : vOn) {
        if (bOneFree) {
          EXPECT_EQ(sOn.find(' '), sOn.rfind(' ')) << "on one place while one is free: " << sOn;
        }
      }
    }
    for (MGCharacter* pVillager : vVillagers) {
      pVillager->OnStartDrag(pVillager->GetPosition());
      pVillager->OnDrop(pVillager->GetPosition());
    }
    // Nobody is left on a place: the next round starts with all of them free.
    pBush->ResetDropPositions();
  }
}
