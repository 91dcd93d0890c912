// The sample village's progression through the real program: "New game" from the main menu loads the level, and
// the knowledge trees and the quests of package/quests are built by their constructors with nothing reported.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class SampleQuestsLoadTest : public NewGameTest {
 protected:
  // A new game from the main menu; onPlaying runs once, at the first frame the game plays, then the run ends.
  void PlayFirstFrame(const std::function<void()>& onPlaying) {
    ASSERT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int) {
      m_bLoadingError = MGGameWindow::GetInstance()->HasError();
      onPlaying();
      return true;
    }, nullptr, NewGamePace{600})) << m_sSkipped;
    m_bPlayed = m_iPlayingFrames >= 0 && !m_bLoadingError;
  }

  bool m_bPlayed = false;
  bool m_bLoadingError = false;
};

} // namespace

TEST_F(SampleQuestsLoadTest, ANewGameHasATreePerCompetenceCheapestFirst) {
  std::map<int, std::vector<std::pair<str, int>>> trees;
  PlayFirstFrame([&] {
    for (const auto& entry : MGKnowledgeTree::sm_KnowledgeTrees)
      for (MGKnowledgeTreeNode* pNode : entry.second->GetNodes())
        trees[entry.first].push_back({pNode->GetName(), pNode->GetPrice()});
  });
  ASSERT_TRUE(m_bPlayed) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  ASSERT_EQ(trees.size(), 4u);
  for (const auto& tree : trees) {
    ASSERT_EQ(tree.second.size(), 3u) << tree.first;
    EXPECT_LT(tree.second[0].second, tree.second[1].second) << tree.first;
    EXPECT_LT(tree.second[1].second, tree.second[2].second) << tree.first;
  }
  EXPECT_EQ(trees[4][0], (std::pair<str, int>("KN_music_1", 40)));
  EXPECT_EQ(trees[1][0], (std::pair<str, int>("KN_nature_1", 30)));
  // The game is gone, and its trees with it.
  EXPECT_TRUE(MGKnowledgeTree::sm_KnowledgeTrees.empty());
}

// Waits for the merge of this round: the Quest and Quest_Element constructors (slice quest), the sources and
// stocks the elements work on (slice src), and the work actions' constructors (Gather, Deposite, Fix, Inspect,
// Musique, Sow, Sweep, Clean, Eat: slice work; Dance: slice brain). With them in, move the quest files up
// (git mv data/package/quests/pending/*.lua data/package/quests/) and enable this test.
TEST_F(SampleQuestsLoadTest, ANewGameBuildsEveryQuestOfTheSampleWithNothingReported) {
  std::vector<str> vQuests;
  size_t uElements = 0;
  bool bPoolOpenBefore = true, bBought = false, bPoolOpenAfter = false;
  double dFaerieLeft = 0.0;
  PlayFirstFrame([&] {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST)) vQuests.push_back(entry.second->GetName());
    uElements = HX2DObjectManager::GetObjectCount(Class::MG_QUEST_ELEMENT);
    // The moon pool asks for one music node of the tome: buying the first one opens it.
    auto* pPool = dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, "QE07_wake_pool"));
    if (!pPool) return;
    MGGame* pGame = MGGame::GetInstance();
    bPoolOpenBefore = pPool->AreRequirementsMet();
    pGame->GainFaerie(100.0 - pGame->GetFaerie());
    bBought = pGame->ReachKnowledgeTreeNode("KN_music_1", 4);
    dFaerieLeft = pGame->GetFaerie();
    bPoolOpenAfter = pPool->AreRequirementsMet();
  });
  ASSERT_TRUE(m_bPlayed) << ReadLog();
  EXPECT_FALSE(m_bLoadingError);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // In file-name order, so the quests' ids follow the files.
  EXPECT_EQ(vQuests, (std::vector<str>{"Q01_first_harvest", "Q02_tidy_green", "Q03_mend_bridge", "Q04_water_mill",
                                       "Q05_first_feast", "Q06_whispering_wood", "Q07_moonlit_glade",
                                       "Q08_moon_festival", "Q_Collection_Ent", "Q_Collection_Lune",
                                       "Q_Collection_Vent", "Q_Stone_Faery", "Q_population"}));
  EXPECT_EQ(uElements, 34u);
  EXPECT_FALSE(bPoolOpenBefore);
  EXPECT_TRUE(bBought);
  EXPECT_EQ(dFaerieLeft, 60.0);
  EXPECT_TRUE(bPoolOpenAfter);
}
