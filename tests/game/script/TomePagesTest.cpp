// The tome's quest page and tree picture, and the shop's objects, built from Lua as the level builds them: the
// element lines of a quest's description, a finished quest's closing words and stamp, the finished quests listed, the
// colours of its fonts, the overlays of the reached nodes, the shop's fill and the pictures and places it chooses,
// cleaning an object.
#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGTuning.h"
#include "game/play/MGTips.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGBindActions.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGBindKnowledge.h"
#include "game/script/MGBindQuests.h"
#include "game/script/MGBindSettings.h"
#include "game/script/MGBindShop.h"
#include "game/ui/MGKnowledgeTreeImage.h"
#include "game/ui/MGQuestContainer.h"
#include "game/ui/MGWindowTypes.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGShopObject.h"
#include "game/world/MGStaticObject.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

class TomePagesTest : public WithTheGame<QuestTest> {
 protected:
  void SetUp() override {
    WithTheGame<QuestTest>::SetUp();
    MGQuestElement::ResetSharedValues();
    lua_State* L = Script()->GetState();
    ASSERT_EQ(MGRegisterActionGlobals(L), 0);
    ASSERT_EQ(MGRegisterQuestConstructors(L), 0);
    ASSERT_EQ(MGRegisterQuestGlobals(L), 0);
    ASSERT_EQ(MGRegisterKnowledgeGlobals(L), 0);
    ASSERT_EQ(MGRegisterDecorGlobals(L), 0);
    ASSERT_EQ(MGRegisterShopGlobals(L), 0);
    // The tome's pages read the screen's width to stand in its middle.
    ASSERT_EQ(MGRegisterSettingsGlobals(L), 0);
    TWindowManager::GetInstance()->AddWindowType("QuestContainer", MGQuestContainer::Factory);
    TWindowManager::GetInstance()->AddWindowType("KnowledgeTreeImage", MGKnowledgeTreeImage::Factory);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    ClearPendingObjects();
    WithTheGame<QuestTest>::TearDown();
  }

  void Run(const str& sLua) { ASSERT_TRUE(Script()->DoLuaString(sLua)) << m_sScriptErrors; }

  MGQuestContainer* OpenQuestPage(const str& sButtons) {
    str sPage = "return { type = 'Window', name = 'quest_report', w = 1024, h = 768";
    for (const char* pText : {"quest_name", "quest_objective", "quest_description", "quests_elements_done",
                              "q_primary_book", "q_secondary_book"})
      sPage += lw::Format(", { type = 'Text', name = '%s', translate = false }", pText);
    sPage += ", { type = 'Window', name = 'quests_description_image', w = 400, h = 200 }"
             ", { type = 'Window', name = 'quests_elements_description', w = 400, h = 200 }"
             ", { type = 'Image', name = 'quest_finished' }, { type = 'Button', name = 'back' }"
             ", { type = 'QuestContainer', name = 'quests', w = 400, h = 500, "
             "font_done = { 'fonts/DejaVuSans.ttf', 15, { 0.5, 1, 0, 1 } }, "
             "font_undone = { 'fonts/DejaVuSans.ttf', 13, { 1.5, -0.5, 0.25, 1 } }" + sButtons + " } }";
    WriteUserFile("user:ui/quests.lua", sPage);
    EXPECT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/quests.lua"));
    return MGFindChild<MGQuestContainer>(TWindowManager::GetInstance()->GetTopModalWindow(), "quests");
  }
  // A press and release at the middle of the window, as the player clicks it.
  static void ClickMiddleOf(const TWindow* pWindow) {
    ASSERT_NE(pWindow, nullptr);
    const TRect r = pWindow->GetScreenRect();
    for (TEvent::EType eType : {TEvent::kMouseMove, TEvent::kMouseDown, TEvent::kMouseUp}) {
      TEvent ev(eType);
      ev.point = TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      TWindowManager::GetInstance()->HandleEvent(ev);
    }
  }
  TWindow* Page(const char* sName) {
    return TWindowManager::GetInstance()->GetTopModalWindow()->GetChildWindow(sName, -1);
  }
};

} // namespace

TEST_F(TomePagesTest, AQuestsDescriptionListsItsShownElementsLastFirst) {
  AddSource("LD_patch");
  // Written 3, 2, 1: the quest holds them 1, 2, 3.
  Run(R"(Quest{ name = "Q01",
           Quest_Element{ name = "QE_3", interaction = "LD_patch" },
           Quest_Element{ name = "QE_2", interaction = "LD_patch" },
           Quest_Element{ name = "QE_1", interaction = "LD_patch", description_done = "QE_1_done",
                          must_be_seen_to_be_completed = false } })");
  Run("DisplayQuestElementInTome('QE_2', true) CompleteQuestElement('QE_1', true)");
  MGGame::GetInstance()->SetSelectedQuestTol("Q01");
  MGQuestContainer* pContainer = OpenQuestPage(", { type = 'Button', name = 'Q01' }, { type = 'Image', name = 'mark' }"
                                               ", { type = 'Button', name = 'next_page' }");
  ASSERT_NE(pContainer, nullptr);
  // The page turner is no quest; the quest selected in the tome is on.
  ASSERT_EQ(pContainer->GetQuestButtons().size(), 1u);
  EXPECT_TRUE(static_cast<TButton*>(pContainer->GetQuestButtons()[0])->IsOn());
  EXPECT_FALSE(Page("back")->IsEnabled());
  // Font colours: each component as a byte.
  EXPECT_FLOAT_EQ(pContainer->GetDoneFont().color.r, 127.f / 255.f);
  EXPECT_FLOAT_EQ(pContainer->GetUndoneFont().color.r, 126.f / 255.f);  // 1.5: 382 modulo 256
  EXPECT_FLOAT_EQ(pContainer->GetUndoneFont().color.g, 129.f / 255.f);  // -0.5: -127 modulo 256
  EXPECT_EQ(pContainer->GetUndoneFont().iSize, 13);

  // Nothing under the pointer: nothing happens.
  pContainer->SwitchToQuestDescription();
  EXPECT_EQ(pContainer->GetShownQuest(), "");

  ASSERT_EQ(pContainer->ShowQuest("Q01"), 0);
  TWindow* pLines = Page("quests_elements_description");
  TWindow* pPictures = Page("quests_description_image");
  ASSERT_EQ(pLines->GetChildren().size(), 2u);
  ASSERT_EQ(pPictures->GetChildren().size(), 2u);
  ASSERT_NE(pLines->GetChildWindow("QE_2", 1), nullptr);
  ASSERT_NE(pLines->GetChildWindow("QE_1", 1), nullptr);
  EXPECT_EQ(pLines->GetChildWindow("QE_2", 1)->GetWindowRect().top, 0);
  EXPECT_EQ(pLines->GetChildWindow("QE_1", 1)->GetWindowRect().top, 30);
  EXPECT_EQ(pLines->GetChildWindow("QE_1", 1)->GetWindowRect().left, 45);
  const auto vLines = MGQuestContainer::LinesOf(*dynamic_cast<MGQuest*>(HX2DObjectManager::GetObject(Class::MG_QUEST, "Q01")));
  ASSERT_EQ(vLines.size(), 2u);
  EXPECT_STREQ(vLines[0].sPicture, "backgrounds/tome_sommaire/Quete_Neutre");
  EXPECT_STREQ(vLines[1].sPicture, "backgrounds/tome_sommaire/Quete_Valide");
  EXPECT_TRUE(Page("back")->IsEnabled());
  EXPECT_FALSE(pContainer->GetQuestButtons()[0]->IsEnabled());

  // Back to the list: the lines go, and a second description does not pile up on the first.
  pContainer->SwitchToQuests();
  EXPECT_TRUE(pLines->GetChildren().empty());
  EXPECT_TRUE(pContainer->GetQuestButtons()[0]->IsEnabled());
  ASSERT_EQ(pContainer->ShowQuest("Q01"), 0);
  ASSERT_EQ(pContainer->ShowQuest("Q01"), 0);
  EXPECT_EQ(pLines->GetChildren().size(), 2u);

  // A button naming no quest is reported and stops the game window's work.
  const int iErrors = m_Host.m_iWindowErrors;
  EXPECT_EQ(pContainer->ShowQuest("Q_nobody"), 1);
  EXPECT_NE(ReadLog().find("itFind != mQuests.end()"), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, iErrors + 1);
}

// What a quest's page says of the work done: the closing words of its done elements, the last first, then the
// quest's own once it is finished, with the finished stamp; the village's population quest, once finished, says only
// its own closing words.
TEST_F(TomePagesTest, AFinishedQuestShowsItsStampAndItsClosingWordsAfterItsElements) {
  str sStrings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings lang=\"en\">";
  for (const char* sKey : {"QE_1_done", "QE_3_done", "Q01_done", "Q02_done", "QP_1_done", "Q_population_done"})
    sStrings += lw::Format("<s id=\"%s\">%s text</s>", sKey, sKey);
  WriteUserFile("user:strings_quests.xml", sStrings + "</strings>");
  ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable("user:strings_quests.xml"));
  AddSource("LD_patch");
  // Each quest written 3, 2, 1: held 1, 2, 3. The first and the last are done, the middle one is not.
  for (const char* sQuest : {"Q01", "Q02"}) {
    Run(lw::Format(R"(Quest{ name = "%s",
             Quest_Element{ name = "%s_3", interaction = "LD_patch", description_done = "QE_3_done",
                            must_be_seen_to_be_completed = false },
             Quest_Element{ name = "%s_2", interaction = "LD_patch", description_done = "QE_2_done" },
             Quest_Element{ name = "%s_1", interaction = "LD_patch", description_done = "QE_1_done",
                            must_be_seen_to_be_completed = false } })",
                   sQuest, sQuest, sQuest, sQuest));
    Run(lw::Format("CompleteQuestElement('%s_1', true) CompleteQuestElement('%s_3', true)", sQuest, sQuest));
  }
  Run(R"(Quest{ name = "Q_population", primary_quest = false,
           Quest_Element{ name = "QP_1", interaction = "LD_patch", description_done = "QP_1_done",
                          must_be_seen_to_be_completed = false } }
         CompleteQuestElement('QP_1', true))");
  Run("CompleteQuest('Q02', true) CompleteQuest('Q_population', true)");
  MGQuestContainer* pContainer = OpenQuestPage(", { type = 'Button', name = 'Q01' }, { type = 'Button', name = 'Q02' }"
                                               ", { type = 'Button', name = 'Q_population' }");
  ASSERT_NE(pContainer, nullptr);
  struct Row {
    const char* sQuest;
    const char* sDone;  // the text under the element lines
    bool bStamp;        // the finished stamp shows
  };
  const Row kRows[] = {
      {"Q01", "QE_3_done text\n\nQE_1_done text\n\n", false},
      {"Q02", "QE_3_done text\n\nQE_1_done text\n\nQ02_done text", true},
      {"Q_population", "Q_population_done text", true},
      {"Q01", "QE_3_done text\n\nQE_1_done text\n\n", false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.sQuest);
    ASSERT_EQ(pContainer->ShowQuest(row.sQuest), 0);
    EXPECT_EQ(static_cast<TText*>(Page("quests_elements_done"))->GetText(), row.sDone);
    EXPECT_EQ(Page("quest_finished")->IsEnabled(), row.bStamp);
    pContainer->SwitchToQuests();
    EXPECT_FALSE(Page("quest_finished")->IsEnabled());
  }
}

// The real quest page lists, in each column, the quests under way, then those begun, then the finished ones, each
// with the mark of its column.
TEST_F(TomePagesTest, TheQuestPageListsTheFinishedQuestsAfterTheOnesUnderWay) {
  Run(R"(Quest{ name = "Q_a_done", primary_quest = true }
         Quest{ name = "Q_b_begun", primary_quest = true, has_begun = true, currently_in_tome = true }
         Quest{ name = "Q_c_done", primary_quest = false }
         Quest{ name = "Q_d_begun", primary_quest = false, has_begun = true, currently_in_tome = true }
         Quest{ name = "Q_e_hidden", primary_quest = false, display_in_tome = false }
         CompleteQuest('Q_a_done', true) CompleteQuest('Q_c_done', true) CompleteQuest('Q_e_hidden', true))");
  MGRegisterWindowTypes(TWindowManager::GetInstance());
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("scripts/quest_report.lua")) << ReadLog();
  auto* pContainer = MGFindChild<MGQuestContainer>(TWindowManager::GetInstance()->GetTopModalWindow(), "quests");
  ASSERT_NE(pContainer, nullptr);
  std::vector<str> vButtons;
  for (TWindow* pButton : pContainer->GetQuestButtons()) vButtons.push_back(pButton->GetName());
  EXPECT_EQ(vButtons, std::vector<str>({"Q_b_begun", "Q_a_done", "Q_d_begun", "Q_c_done"}));
  for (const char* sQuest : {"Q_a_done", "Q_c_done"}) {
    auto* pMark = dynamic_cast<TImage*>(pContainer->GetChildWindow(str("mark_") + sQuest, 1));
    ASSERT_NE(pMark, nullptr) << sQuest;
    EXPECT_NE(pMark->GetTexture(), nullptr) << sQuest;
  }
  // A finished quest's button shows its page, stamp included.
  ASSERT_EQ(pContainer->ShowQuest("Q_c_done"), 0);
  EXPECT_TRUE(Page("quest_finished")->IsEnabled());
}

TEST_F(TomePagesTest, TheTreePictureHidesTheOverlaysOfTheReachedNodes) {
  Run(R"(KnowledgeTree{ name = "KT_nature", type = 1,
           KnowledgeNode{ name = "N4", price = 40 }, KnowledgeNode{ name = "N3", price = 30 },
           KnowledgeNode{ name = "N2", price = 20 }, KnowledgeNode{ name = "N1", price = 10 } })");
  MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(1);
  ASSERT_NE(pTree, nullptr);
  int i = 0;
  for (MGKnowledgeTreeNode* pNode : pTree->GetNodes()) {
    if (i == 0 || i == 2) {
      ASSERT_EQ(pNode->OnReach(), 0);
    }
    ++i;
  }
  str sOverlays;
  for (int k = 1; k <= 4; ++k) sOverlays += lw::Format(", { type = 'Image', name = 'nature_off_%d' }", k);
  WriteUserFile("user:ui/tree.lua", "return { type = 'Window', name = 'knowledge_tree', "
                                    "{ type = 'KnowledgeTreeImage', name = 'tree'" + sOverlays + " } }");
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/tree.lua"));
  auto* pImage = MGFindChild<MGKnowledgeTreeImage>(TWindowManager::GetInstance()->GetTopModalWindow(), "tree");
  ASSERT_NE(pImage, nullptr);
  pImage->HideReachedOverlays();
  EXPECT_FALSE(pImage->GetChildWindow("nature_off_1", 1)->IsEnabled());
  EXPECT_TRUE(pImage->GetChildWindow("nature_off_2", 1)->IsEnabled());
  EXPECT_FALSE(pImage->GetChildWindow("nature_off_3", 1)->IsEnabled());
  EXPECT_TRUE(pImage->GetChildWindow("nature_off_4", 1)->IsEnabled());
}

// The real tree page: four pictures, each holding the overlays of its own tree. Every node reached, each picture
// hides its own three overlays and warns about no other tree's; an overlay really missing is warned about once.
TEST_F(TomePagesTest, EachTreePictureOfTheRealPageHandlesItsOwnTreeOnly) {
  for (int k = 1; k <= 4; ++k) {
    Run(lw::Format("KnowledgeTree{ name = 'KT_%d', type = %d, KnowledgeNode{ name = 'N%d_3', price = 30 }, "
                   "KnowledgeNode{ name = 'N%d_2', price = 20 }, KnowledgeNode{ name = 'N%d_1', price = 10 } }",
                   k, k, k, k, k));
    MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(k);
    ASSERT_NE(pTree, nullptr) << k;
    for (MGKnowledgeTreeNode* pNode : pTree->GetNodes()) ASSERT_EQ(pNode->OnReach(), 0);
  }
  MGRegisterWindowTypes(TWindowManager::GetInstance());
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("scripts/knowledge_tree.lua")) << ReadLog();
  TWindow* pPage = TWindowManager::GetInstance()->GetTopModalWindow();
  const size_t uLogAtOpening = ReadLog().size();
  for (const char* sTree : {"nature", "exploration", "savoir", "musique"}) {
    SCOPED_TRACE(sTree);
    auto* pImage = MGFindChild<MGKnowledgeTreeImage>(pPage, str("tree_") + sTree);
    ASSERT_NE(pImage, nullptr);
    pImage->HideReachedOverlays();
    for (int i = 1; i <= 3; ++i) {
      TWindow* pOverlay = pImage->GetChildWindow(lw::Format("%s_off_%d", sTree, i), 1);
      ASSERT_NE(pOverlay, nullptr) << i;
      EXPECT_FALSE(pOverlay->IsEnabled()) << i;
    }
  }
  EXPECT_EQ(ReadLog().find("has no overlay", uLogAtOpening), str::npos) << ReadLog();
  // The nature picture loses its second overlay: that one is warned about, once.
  auto* pNature = MGFindChild<MGKnowledgeTreeImage>(pPage, "tree_nature");
  TWindow* pSecond = pNature->GetChildWindow("nature_off_2", 1);
  pNature->OrphanChild(pSecond);
  delete pSecond;
  const size_t uLogBefore = ReadLog().size();
  for (int i = 0; i < 3; ++i) pNature->HideReachedOverlays();
  const str sLog = ReadLog();
  const size_t uFirst = sLog.find("no overlay \"nature_off_2\"", uLogBefore);
  ASSERT_NE(uFirst, str::npos) << sLog;
  EXPECT_EQ(sLog.find("no overlay", uFirst + 1), str::npos) << sLog;
}

// The real tree page lays out each tree's own nodes, up to four: a tree of four shows its fourth node (its picture,
// its overlay and its button, named after the node) and sells it through the page's question once the three below
// are learnt; a tree of two shows two.
TEST_F(TomePagesTest, TheRealTreePageShowsAndSellsTheFourthNodeOfATreeOfFour) {
  Run(R"(KnowledgeTree{ type = 1,
           KnowledgeNode{ name = "N1", price = 10 }, KnowledgeNode{ name = "N2", price = 20 },
           KnowledgeNode{ name = "N3", price = 30 }, KnowledgeNode{ name = "N4", price = 40 } }
         KnowledgeTree{ type = 2,
           KnowledgeNode{ name = "E1", price = 10 }, KnowledgeNode{ name = "E2", price = 20 } })");
  lua_State* L = Script()->GetState();
  ASSERT_EQ(MGRegisterGameGlobals(L), 0) << ReadLog();
  ASSERT_EQ(MGRegisterSettingsGlobals(L), 0);
  MGRegisterWindowTypes(TWindowManager::GetInstance());
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("scripts/knowledge_tree.lua")) << ReadLog();
  TWindow* pPage = TWindowManager::GetInstance()->GetTopModalWindow();
  auto* pNature = MGFindChild<MGKnowledgeTreeImage>(pPage, "tree_nature");
  auto* pExploration = MGFindChild<MGKnowledgeTreeImage>(pPage, "tree_exploration");
  ASSERT_TRUE(pNature && pExploration);
  for (int i = 1; i <= 4; ++i) {
    for (const char* sState : {"on", "off"})
      EXPECT_NE(pNature->GetChildWindow(lw::Format("nature_%s_%d", sState, i), 1), nullptr) << sState << i;
    EXPECT_NE(pNature->GetChildWindow(lw::Format("N%d", i), 1), nullptr) << i;
    EXPECT_EQ(pExploration->GetChildWindow(lw::Format("exploration_off_%d", i), 1) != nullptr, i <= 2) << i;
  }
  // The three below learnt, 45 faerie: a click on the fourth asks, "yes" buys it.
  for (const char* sNode : {"N1", "N2", "N3"}) {
    auto* pNode = dynamic_cast<MGKnowledgeTreeNode*>(HX2DObjectManager::GetObject(Class::MG_KNOWLEDGE_NODE, sNode));
    ASSERT_NE(pNode, nullptr);
    pNode->SetReached(true);
  }
  Run("GainFeerie(45)");
  ClickMiddleOf(pNature->GetChildWindow("N4", 1));
  TWindow* pQuestion = TWindowManager::GetInstance()->GetTopModalWindow();
  ASSERT_NE(pQuestion, pPage) << "a question over the page";
  ASSERT_NE(pQuestion->GetChildWindow("yes", -1), nullptr) << "the fourth node is for sale";
  ClickMiddleOf(pQuestion->GetChildWindow("yes", -1));
  EXPECT_EQ(TWindowManager::GetInstance()->GetTopModalWindow(), pPage);
  EXPECT_EQ(MGKnowledgeTree::GetLevel(1), 4);
  EXPECT_EQ(MGGame::GetInstance()->GetFaerie(), 5);
  pNature->HideReachedOverlays();
  EXPECT_FALSE(pNature->GetChildWindow("nature_off_4", 1)->IsEnabled());
  EXPECT_TRUE(pNature->GetChildWindow("nature_on_4", 1)->IsEnabled()) << "a bought node keeps its picture";
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
}

TEST_F(TomePagesTest, TheShopFillsWithTheQuestsAndNeverPastFull) {
  struct Row {
    size_t uQuests, uCompleted;
    float fFill;
  };
  const Row kRows[] = {{25, 10, 50.f}, {13, 1, 12.5f}, {13, 8, 100.f}, {13, 12, 100.f},
                       {5, 3, 0.f},    {4, 4, 0.f},    {0, 0, 0.f},    {6, 0, 0.f}};
  for (const Row& row : kRows)
    EXPECT_FLOAT_EQ(MGShopBackground::FillPercentage(row.uQuests, row.uCompleted), row.fFill)
        << row.uQuests << " " << row.uCompleted;
}

TEST_F(TomePagesTest, AShopObjectShowsThePictureAndPlaceOfItsFill) {
  ASSERT_NE(MGShopBackground::GetInstance(), nullptr);
  Run(R"(ShopObject{ name = "SO_plant", draw_percentage_min = 20, draw_percentage_max = 10000,
           Image{ file = "backgrounds/shop/SO_shop_plant_0", minimum_percent = 0 },
           Image{ file = "backgrounds/shop/SO_shop_plant_50", minimum_percent = 40 },
           Image{ file = "backgrounds/shop/SO_shop_plant_100", minimum_percent = 80 },
           Position{ positionX = 10, positionY = 20, minimum_percent = 0 },
           Position{ positionX = 100, positionY = 200, minimum_percent = 50 } }
         ShopObject{ name = "SO_late", Image{ file = "backgrounds/shop/SO_star_crown", minimum_percent = 20 } })");
  auto* pPlant = dynamic_cast<MGShopObject*>(HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, "SO_plant"));
  auto* pLate = dynamic_cast<MGShopObject*>(HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, "SO_late"));
  ASSERT_NE(pPlant, nullptr);
  ASSERT_NE(pLate, nullptr);
  MGShopBackground* pScene = MGShopBackground::GetInstance();
  MGGame::GetInstance()->SetGameState(GameState::SHOP);
  struct Row {
    float fFill;
    bool bShown;
    float fImageKey;
    float fX;
  };
  const Row kRows[] = {{55.f, true, 40.f, 100.f}, {85.f, true, 80.f, 100.f}, {20.f, true, 0.f, 10.f},
                       {10.f, false, 0.f, 10.f}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.fFill);
    pScene->SetFillPercentage(row.fFill);
    EXPECT_EQ(pPlant->IsInDrawWindow(), row.bShown);
    ASSERT_EQ(pPlant->Update(16.f), 0);
    if (row.bShown) {
      EXPECT_EQ(pPlant->GetCurrentKey(), row.fImageKey);
      EXPECT_EQ(pPlant->GetPosition().x, row.fX);
    }
  }
  // No picture for a fill of 10: reported once, not at every frame.
  for (int i = 0; i < 3; ++i) pLate->Update(16.f);
  const str sLog = ReadLog();
  const size_t uFirst = sLog.find("itFindDisplay != m_lImages.end()");
  ASSERT_NE(uFirst, str::npos);
  EXPECT_EQ(sLog.find("itFindDisplay != m_lImages.end()", uFirst + 1), str::npos);
  // Outside the shop nothing is drawn, whatever the fill.
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  pScene->SetFillPercentage(55.f);
  EXPECT_FALSE(pPlant->IsInDrawWindow());
}

// An object to clean, made so by the level or by a script, sets the shop tip's countdown going: when it runs out the
// faery points to the shop; cleaning every object stops it and takes the waiting tip back.
TEST_F(TomePagesTest, AnObjectToCleanBringsTheShopTipUntilEveryOneIsCleaned) {
  MGTuning::Get()->m_iIdleWarnMinTime = 10;
  MGTuning::Get()->m_iIdleWarnMaxTime = 10;
  MGTips& tips = MGGame::GetInstance()->GetGameTips();
  Run(R"(ShopObject{ name = "SO_c", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } }
         ShopObject{ name = "SO_d", Image{ file = "backgrounds/shop/SO_moon_lamp", minimum_percent = 0 } })");
  tips.UpdateShopTip(0.f);
  ASSERT_NE(tips.GetShopTipTimer(), nullptr) << "the level's object to clean starts the countdown";
  tips.UpdateShopTip(10000.f);
  EXPECT_EQ(tips.GetTipToShow(), "TIP_shop");

  Run("SetCleanable('SO_d', true) SetCleanable('SO_c', false)");
  EXPECT_EQ(tips.GetTipToShow(), "TIP_shop") << "one is left to clean";
  tips.UpdateShopTip(0.f);
  EXPECT_NE(tips.GetShopTipTimer(), nullptr) << "the script's object keeps the countdown going";
  Run("SetCleanable('SO_d', false)");
  EXPECT_EQ(tips.GetTipToShow(), "");
  tips.UpdateShopTip(0.f);
  EXPECT_EQ(tips.GetShopTipTimer(), nullptr) << "nothing left to clean";
}

TEST_F(TomePagesTest, CleaningTheLastObjectDropsAPendingShopTipAndTheBlockComesBack) {
  MGTips& tips = MGGame::GetInstance()->GetGameTips();
  Run(R"(ShopObject{ name = "SO_a", Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } }
         ShopObject{ name = "SO_b", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_moon_lamp", minimum_percent = 0 } })");
  const int iBase = MGShopObject::GetCleanableCount();
  Run("SetCleanable('SO_a', true) SetCleanable('SO_a', true)");
  EXPECT_EQ(MGShopObject::GetCleanableCount(), iBase + 1);
  // The shop tip's countdown runs out: the faery points to the shop.
  MGTuning::Get()->m_iIdleWarnMinTime = 10;
  MGTuning::Get()->m_iIdleWarnMaxTime = 10;
  tips.UpdateShopTip(0.f);
  tips.UpdateShopTip(10000.f);
  ASSERT_EQ(tips.GetTipToShow(), "TIP_shop");
  Run("SetCleanable('SO_a', false)");
  EXPECT_EQ(tips.GetTipToShow(), "TIP_shop");  // one is left to clean
  Run("SetCleanable('SO_b', false)");
  EXPECT_EQ(MGShopObject::GetCleanableCount(), iBase - 1);
  EXPECT_EQ(tips.GetTipToShow(), "");
  // Another tip stays.
  tips.StartSpiritTip();
  ASSERT_EQ(tips.GetTipToShow(), "TIP_spirit");
  Run("SetCleanable('SO_b', true) SetCleanable('SO_b', false)");
  EXPECT_EQ(tips.GetTipToShow(), "TIP_spirit");
  // Its save block gives back its flag.
  Run("SetCleanable('SO_a', true)");
  auto* pA = dynamic_cast<MGShopObject*>(HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, "SO_a"));
  ASSERT_NE(pA, nullptr);
  Run("gBlock = { name = 'SO_a', positionX = 0, positionY = 0, visible = true, cleanable = false }");
  std::unique_ptr<TLuaTable> pBlock(Script()->GetGlobalTable("gBlock"));
  EXPECT_EQ(MGShopObjectFromSave(MGGame::GetInstance(), pBlock.get()), 0);
  EXPECT_FALSE(pA->IsCleanable());
}

// SetCleanable names its object as the other object functions do: an alias stands for its object; a name of no shop
// object is reported (the object missing, or of another kind), returns nothing and stops the game window's work.
TEST_F(TomePagesTest, SetCleanableTakesAnAliasAndANameOfNoShopObjectIsReportedAndStopsTheGameWindow) {
  Run(R"(ShopObject{ name = "SO_a", Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } })");
  auto* pA = dynamic_cast<MGShopObject*>(HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, "SO_a"));
  ASSERT_NE(pA, nullptr);
  ASSERT_NE((Build<MGStaticObject, MGStaticObjectDesc>("{ name = 'SO_rock', image = '" + WritePicture("rock", 8, 8) +
                                                           "' }",
                                                       Class::MG_SHOP_OBJECT, &MGStaticObject::LoadFromLua)),
            nullptr);
  MGTuning::Get()->m_sFireflyGatherStockName = "SO_a";
  struct Case {
    const char* sName;
    bool bCleanable;  // SO_a after the call
    int iError;       // 0: none
    const char* sCheck;
  };
  const Case kCases[] = {
      {"id_firefly_gather_stock", true, 0, ""},
      {"SO_nobody", true, ERROR_NULL_POINTER, "pObject != NULL"},
      {"SO_rock", true, ERROR_WRONG_TYPE, "pRenderableObject != NULL"},
      {"SO_a", false, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sName);
    const int iWindowErrors = m_Host.m_iWindowErrors;
    const size_t uLogBefore = ReadLog().size();
    Run(lw::Format("gResult = 'unset' gResult = SetCleanable('%s', %s)", c.sName, c.bCleanable ? "true" : "false"));
    const str sReported = ReadLog().substr(uLogBefore);
    EXPECT_EQ(EvalNumber("gResult == nil and 1 or 0"), 1) << "nothing is returned";
    EXPECT_EQ(pA->IsCleanable(), c.bCleanable);
    EXPECT_EQ(m_Host.m_iWindowErrors, iWindowErrors + (c.iError ? 1 : 0));
    if (c.iError) {
      EXPECT_NE(sReported.find(lw::Format("ERROR ( ID : %d )", c.iError)), str::npos) << sReported;
      EXPECT_NE(sReported.find(lw::Format("\"%s\"", c.sCheck)), str::npos) << sReported;
    } else {
      EXPECT_EQ(sReported.find("ERROR"), str::npos) << sReported;
    }
  }
}
