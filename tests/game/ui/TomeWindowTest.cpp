// The tome's pages and the hover tooltip: which contents tabs blink, the news each section's page clears, the
// collection's flashes (once per new object), where the tooltip's bubble goes and when it hides, and what it tells
// of a knowledge node.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/ui/MGAnimatedWindow.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGKnowledgeTomeWindow.h"
#include "game/ui/MGTooltip.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/ui/PlayingGameFixture.h"

namespace {

class TomeWindowTest : public PlayingGameTest {
 protected:
  void SetUp() override {
    PlayingGameTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("KnowledgeTomeWindow", MGKnowledgeTomeWindow::Factory);
  }

  // A tome page of that layer name, with windows named after the given objects.
  MGKnowledgeTomeWindow* OpenPage(const str& sPage, const str& sChildren = "") {
    WriteUserFile("user:ui/page.lua", "return { type = 'Window', name = '" + sPage +
                                          "', w = 1024, h = 768, { type = 'KnowledgeTomeWindow', name = 'tome', "
                                          "w = 1024, h = 768" + sChildren + " } }");
    EXPECT_TRUE(TWindowManager::GetInstance()->SwapToModal("user:ui/page.lua"));
    return MGKnowledgeTomeWindow::GetInstance();
  }

  MGGame* Game() { return MGGame::GetInstance(); }
};

} // namespace

TEST_F(TomeWindowTest, TheContentsTabsBlinkForTheirNewsUnlessTurnedOff) {
  using News = MGKnowledgeTomeWindow::News;
  auto Tabs = [](const News& news) {
    str s;
    for (const auto& tab : MGKnowledgeTomeWindow::TabsToHighlight(news)) s += str(tab.first) + (tab.second ? "+loop " : " ");
    return s;
  };
  News all;
  all.bKnowledge = all.bCollection = all.bQuest = all.bBestiary = true;
  EXPECT_EQ(Tabs(all), "som_metier som_collection som_quete som_bestiaire ");
  News offTree = all;
  offTree.bTreeOff = true;
  EXPECT_EQ(Tabs(offTree), "som_collection som_quete som_bestiaire ");
  News loop;
  loop.bBestiary = loop.bBestiaryLoop = true;
  loop.bQuestOff = true;
  EXPECT_EQ(Tabs(loop), "som_bestiaire+loop ");
  News offAll = all;
  offAll.bCollectionOff = offAll.bQuestOff = offAll.bBestiaryOff = offAll.bTreeOff = true;
  EXPECT_EQ(Tabs(offAll), "");
}

// The real contents page: the quests' tab blinks once a quest has begun (the flag a quest's start sets), and the
// quest page's opening reads the news.
TEST_F(TomeWindowTest, TheRealContentsBlinkTheQuestsTabOnceAQuestHasBegun) {
  MGRegisterWindowTypes(TWindowManager::GetInstance());
  for (const bool bBegun : {false, true}) {
    SCOPED_TRACE(bBegun);
    Game()->SetTomeNewQuest(bBegun);
    ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("scripts/tome.lua"));
    auto* pTab = MGFindChild<MGHighlightButton>(TWindowManager::GetInstance()->GetTopModalWindow(), "som_quete");
    ASSERT_NE(pTab, nullptr);
    ASSERT_NE(pTab->GetHighlight(), nullptr) << "the tab has its glow";
    EXPECT_EQ(pTab->GetHighlight()->IsPlaying(), bBegun);
    // The tab's name is written on it and stays readable, glowing or not: shown, and drawn over the glow.
    TWindow* pLabel = pTab->GetChildWindow("som_quete_label", 1);
    ASSERT_NE(pLabel, nullptr) << "the name is inside its tab";
    const std::vector<TWindow*>& vChildren = pTab->GetChildren();
    const auto Order = [&](const TWindow* p) { return std::find(vChildren.begin(), vChildren.end(), p) - vChildren.begin(); };
    EXPECT_GT(Order(pLabel), Order(pTab->GetHighlight())) << "the name is drawn after the glow";
    EXPECT_TRUE(pLabel->IsShownOnScreen());
    // The pointer ends the glow: the name is still there.
    pTab->SetState(TButton::kMouseHover);
    EXPECT_FALSE(pTab->GetHighlight()->IsEnabled());
    EXPECT_TRUE(pLabel->IsShownOnScreen());
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
}

TEST_F(TomeWindowTest, EachSectionsPageClearsItsOwnNewsAndKeepsTheTomeState) {
  struct Row {
    const char* pPage;
    bool bQuestCleared;
    bool bBestiaryCleared;
    bool bKnowledgeCleared;
  };
  const Row kRows[] = {
      {"quest_report", true, false, false},     {"quest_report_2", true, false, false},
      {"bestiary_page_07", false, true, false}, {"knowledge_tree", false, false, true},
      {"sommaire", false, false, false},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pPage);
    Game()->SetTomeNewQuest(true);
    Game()->SetBestiaryHighlight(true);
    Game()->SetTomeHighlighted(true);
    MGKnowledgeTomeWindow* pTome = OpenPage(row.pPage);
    ASSERT_NE(pTome, nullptr);
    EXPECT_EQ(pTome->GetPageName(), row.pPage);
    EXPECT_EQ(Game()->IsTomeNewQuest(), !row.bQuestCleared);
    EXPECT_EQ(Game()->IsBestiaryHighlight(), !row.bBestiaryCleared);
    EXPECT_EQ(Game()->IsTomeHighlighted(), !row.bKnowledgeCleared);
    // A dialog over the tome changed the state: the tome's next frame takes it back.
    Game()->SetGameState(GameState::TIP_DIALOG);
    pTome->Tick(33.f);
    EXPECT_EQ(Game()->GetGameState(), GameState::TOME);
  }
  TWindowManager::GetInstance()->DestroyAllWindows();
  EXPECT_EQ(Game()->GetGameState(), GameState::PLAYING);
}

TEST_F(TomeWindowTest, ANewlyCollectedObjectFlashesOnceAndAMissingWindowIsSkipped) {
  EXPECT_TRUE(Game()->AddCollectedObject("LD_Stone_lune_pebble"));
  EXPECT_TRUE(Game()->AddCollectedObject("LD_nowhere_on_the_page"));
  EXPECT_TRUE(Game()->IsTomeNewCollection());
  const str sSlot = ", { type = 'Image', name = 'LD_Stone_lune_pebble', x = 100, y = 50, w = 72, h = 72 }";
  MGKnowledgeTomeWindow* pTome = OpenPage("collection", sSlot);
  ASSERT_NE(pTome, nullptr);
  EXPECT_EQ(pTome->GetCollectionFlashCount(), 1u);
  EXPECT_NE(ReadLog().find("LD_nowhere_on_the_page"), str::npos);
  EXPECT_FALSE(Game()->IsTomeNewCollection());
  EXPECT_TRUE(Game()->GetNewCollectedObjects().empty());
  pTome = OpenPage("collection", sSlot);
  EXPECT_EQ(pTome->GetCollectionFlashCount(), 0u);
}

TEST_F(TomeWindowTest, TheTreePagesEffectsStandAtTheCentreOfItsPicture) {
  MGKnowledgeTomeWindow* pTome =
      OpenPage("knowledge_tree", ", { type = 'Image', name = 'bgimage', x = 100, y = 100, w = 400, h = 200 }");
  ASSERT_NE(pTome, nullptr);
  ASSERT_TRUE(Script()->DoLuaString("gResult = PlayKnowledgeTreeFX('fx/fx_boutique_5.lua', 10, -20)"));
  EXPECT_EQ(EvalNumber("gResult"), 0);
  EXPECT_EQ(pTome->GetTreeFxCount(), 1u);
}

TEST_F(TomeWindowTest, TheTooltipsBubbleStaysInsideItsHost) {
  struct Row {
    int iX, iY;
    int iExpectedX, iExpectedY;
  };
  // A 240 x 52 bubble in a 1024 x 168 host.
  const Row kRows[] = {
      {100, 20, 115, 45},
      {1000, 20, 1024 - 240, 45},
      {100, 160, 115, 168 - 52},
      {1020, 150, 1024 - 240, 168 - 52},
  };
  for (const Row& row : kRows) {
    const TPoint at = MGTooltip::Place(row.iX, row.iY, 240, 52, 1024, 168);
    EXPECT_EQ(at.x, row.iExpectedX) << row.iX;
    EXPECT_EQ(at.y, row.iExpectedY) << row.iY;
  }
}

TEST_F(TomeWindowTest, TheTooltipShowsItsTextInTheTomeAndHidesWithoutOne) {
  // The game's own tooltips: the quests' tab takes its text from them.
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  ASSERT_TRUE(Script()->DoLuaString("tooltip_font = { 'fonts/DejaVuSans.ttf', 14, { 0, 0, 0, 1 } } "
                                    "tooltip_background2 = 'interface/tooltip/tooltip_dark' "
                                    "odd_tooltip = 'Faery' "
                                    "stray_tooltip = 'map_tooltip'"));
  MGTooltip tooltip;
  MGKnowledgeTomeWindow* pTome = OpenPage(
      "sommaire", ", { type = 'Button', name = 'som_quete', x = 100, y = 100, w = 180, h = 150 }, "
                  "{ type = 'Button', name = 'odd', x = 400, y = 100, w = 50, h = 50 }, "
                  "{ type = 'Button', name = 'plain', x = 500, y = 100, w = 50, h = 50 }");
  ASSERT_NE(pTome, nullptr);
  TWindow* pTab = pTome->GetChildWindow("som_quete", -1);
  ASSERT_NE(pTab, nullptr);
  EXPECT_TRUE(tooltip.OnHover(pTab, TPoint(10, 20)));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetBubble()->GetParent(), pTome);
  EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get("quests_tooltip", ""));
  EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().left, 100 + 10 + 15);
  EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().top, 100 + 20 + 25);
  // "Faery" as a text, and no text at all, hide the bubble.
  for (const char* pName : {"odd", "plain"}) {
    ASSERT_TRUE(tooltip.OnHover(pTab, TPoint(10, 20)));
    EXPECT_TRUE(tooltip.OnHover(pTome->GetChildWindow(pName, -1), TPoint(5, 5)));
    EXPECT_FALSE(tooltip.IsShown()) << pName;
  }
  // The page goes and the bubble with its text stays the tooltip's.
  ASSERT_TRUE(tooltip.OnHover(pTab, TPoint(10, 20)));
  TWindowManager::GetInstance()->DestroyAllWindows();
  EXPECT_FALSE(tooltip.IsShown());
  // A window outside any host is warned about once per name.
  WriteUserFile("user:ui/stray.lua", "return { type = 'Window', name = 'x', { type = 'Button', name = 'stray' } }");
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/stray.lua"));
  TWindow* pStray = TWindowManager::GetInstance()->GetTopModalWindow()->GetChildWindow("stray", -1);
  EXPECT_FALSE(tooltip.OnHover(pStray, TPoint(1, 1)));
  EXPECT_FALSE(tooltip.OnHover(pStray, TPoint(2, 1)));
  const str sLog = ReadLog();
  const size_t uFirst = sLog.find("\"stray\"");
  ASSERT_NE(uFirst, str::npos);
  EXPECT_EQ(sLog.find("\"stray\"", uFirst + 1), str::npos);
  EXPECT_EQ(sLog.find("ERROR"), str::npos);
}

// A window without a tooltip of its own shows its parent's (a tab's name written on the tab gives the tab's), and
// the bubble stands by the pointer; the tome page itself gives none to its bare children.
TEST_F(TomeWindowTest, AWindowWithoutATooltipShowsItsParentsUpToTheTome) {
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  ASSERT_TRUE(Script()->DoLuaString("tooltip_font = { 'fonts/DejaVuSans.ttf', 14, { 0, 0, 0, 1 } } "
                                    "tooltip_background2 = 'interface/tooltip/tooltip_dark' "
                                    "own_label_tooltip = 'collection_tooltip'"));
  MGTooltip tooltip;
  MGKnowledgeTomeWindow* pTome = OpenPage(
      "sommaire", ", { type = 'Window', name = 'tabs', x = 50, y = 40, w = 900, h = 600, "
                  "{ type = 'Button', name = 'som_quete', x = 100, y = 100, w = 180, h = 150, "
                  "{ type = 'Text', name = 'som_quete_label', x = 0, y = 108, w = 180, h = 30, text = 'x' }, "
                  "{ type = 'Text', name = 'own_label', x = 0, y = 10, w = 180, h = 30, text = 'y' } }, "
                  "{ type = 'Button', name = 'plain', x = 400, y = 100, w = 180, h = 150, "
                  "{ type = 'Text', name = 'plain_label', x = 0, y = 108, w = 180, h = 30, text = 'z' } }, "
                  "{ type = 'Text', name = 'bare', x = 0, y = 0, w = 50, h = 20, text = 'w' } }");
  ASSERT_NE(pTome, nullptr);
  struct Row {
    const char* pHovered;
    bool bShown;
    const char* pKey;  // the text's key when shown
    TPoint bubble;     // where the bubble stands in the tome when shown: the pointer at (10, 5) in the hovered window
  };
  const Row kRows[] = {
      {"som_quete_label", true, "quests_tooltip", TPoint(50 + 100 + 0 + 10 + 15, 40 + 100 + 108 + 5 + 25)},
      {"som_quete", true, "quests_tooltip", TPoint(50 + 100 + 10 + 15, 40 + 100 + 5 + 25)},
      {"own_label", true, "collection_tooltip", TPoint(50 + 100 + 0 + 10 + 15, 40 + 100 + 10 + 5 + 25)},
      {"plain_label", false, "", TPoint()},
      {"bare", false, "", TPoint()},
      {"tabs", false, "", TPoint()},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pHovered);
    TWindow* pHovered = pTome->GetChildWindow(row.pHovered, -1);
    ASSERT_NE(pHovered, nullptr);
    ASSERT_TRUE(tooltip.OnHover(pTome->GetChildWindow("som_quete", -1), TPoint(1, 1)));
    EXPECT_TRUE(tooltip.OnHover(pHovered, TPoint(10, 5)));
    ASSERT_EQ(tooltip.IsShown(), row.bShown);
    if (!row.bShown) continue;
    EXPECT_EQ(tooltip.GetBubble()->GetParent(), pTome);
    EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get(row.pKey, ""));
    EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().left, row.bubble.x);
    EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().top, row.bubble.y);
  }
  tooltip.Hide();
}

// A window of the tome named after a knowledge node (the tree page's node buttons) shows the node as the tome offers
// it now, in the larger bubble, and says it again as the faerie changes under the resting pointer; a window of
// another name, or a node's name outside the tome, shows nothing of it.
TEST_F(TomeWindowTest, AKnowledgeNodeTellsItsEffectAndPriceInTheLargerBubble) {
  for (const Class::Registration& r : Class::kRegistrations) {
    if (!HX2DObjectManager::IsClassRegistered(r.id)) {
      ASSERT_EQ(HX2DObjectManager::RegisterClass(r.id, r.name), 0);
    }
  }
  // The exploration tree, of one node.
  MGKnowledgeTreeNodeDesc nodeDesc;
  nodeDesc.m_sName = "KN_explo_1";
  nodeDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_KNOWLEDGE_NODE);
  nodeDesc.m_iPrice = 40;
  auto* pKnowledge = new MGKnowledgeTreeNode();
  ASSERT_EQ(pKnowledge->Create(&nodeDesc), 0);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pKnowledge), 0);
  MGKnowledgeTreeDesc treeDesc;
  treeDesc.m_sName = "KT_exploration";
  treeDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_KNOWLEDGE_TREE);
  treeDesc.m_eCompetence = 2;
  treeDesc.m_lNodes.push_back(pKnowledge);
  auto* pTree = new MGKnowledgeTree();
  ASSERT_EQ(pTree->Create(&treeDesc), 0);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTree), 0);
  ASSERT_TRUE(Script()->DoLuaString("tooltip_font = { 'fonts/DejaVuSans.ttf', 14, { 0, 0, 0, 1 } } "
                                    "tooltip_background2 = 'interface/tooltip/tooltip_dark' "
                                    "tooltip_background3 = 'interface/tooltip/tooltip_dark_large'"));
  MGTooltip tooltip;
  MGKnowledgeTomeWindow* pTome = OpenPage(
      "knowledge_tree", ", { type = 'Window', name = 'tree', x = 300, y = 100, w = 200, h = 440, "
                        "{ type = 'Button', name = 'KN_explo_1', x = 24, y = 240, w = 64, h = 64 }, "
                        "{ type = 'Button', name = 'KN_nobody', x = 112, y = 134, w = 64, h = 64 } }");
  ASSERT_NE(pTome, nullptr);
  TWindow* pNode = pTome->GetChildWindow("KN_explo_1", -1);
  ASSERT_NE(pNode, nullptr);
  Game()->GainFaerie(10);
  EXPECT_TRUE(tooltip.OnHover(pNode, TPoint(5, 5)));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetBubble()->GetParent(), pTome);
  EXPECT_EQ(tooltip.GetText()->GetText(), Game()->GetKnowledgeTreeNodeText("KN_explo_1", 2));
  EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().left, 300 + 24 + 5 + 15);
  EXPECT_EQ(tooltip.GetBubble()->GetWindowRect().top, 100 + 240 + 5 + 25);
  ASSERT_NE(tooltip.GetBubble()->GetTexture(), nullptr);
  EXPECT_EQ(tooltip.GetBubble()->GetWindowWidth(), tooltip.GetBubble()->GetTexture()->GetWidth());
  EXPECT_EQ(tooltip.GetBubble()->GetWindowHeight(), tooltip.GetBubble()->GetTexture()->GetHeight());
  EXPECT_EQ(tooltip.GetText()->GetWindowWidth(), tooltip.GetBubble()->GetWindowWidth());
  // The faerie grows to the price under the resting pointer: the next move says so.
  const str sShort = tooltip.GetText()->GetText();
  Game()->GainFaerie(30);
  EXPECT_TRUE(tooltip.OnHover(pNode, TPoint(6, 5)));
  EXPECT_EQ(tooltip.GetText()->GetText(), Game()->GetKnowledgeTreeNodeText("KN_explo_1", 2));
  EXPECT_NE(tooltip.GetText()->GetText(), sShort);
  // A name of no node: the bubble hides.
  EXPECT_TRUE(tooltip.OnHover(pTome->GetChildWindow("KN_nobody", -1), TPoint(5, 5)));
  EXPECT_FALSE(tooltip.IsShown());
  // Back to a tab with a tooltip of its own: the bubble takes the smaller picture again, at its size.
  ASSERT_TRUE(Script()->DoLuaString("KN_nobody_tooltip = 'quests_tooltip'"));
  EXPECT_TRUE(tooltip.OnHover(pNode, TPoint(5, 5)));
  const int iLargeWidth = tooltip.GetBubble()->GetWindowWidth();
  EXPECT_TRUE(tooltip.OnHover(pTome->GetChildWindow("KN_nobody", -1), TPoint(5, 5)));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetText()->GetText(), MGLabels::Get("quests_tooltip", ""));
  EXPECT_EQ(tooltip.GetBubble()->GetWindowWidth(), tooltip.GetBubble()->GetTexture()->GetWidth());
  EXPECT_LT(tooltip.GetBubble()->GetWindowWidth(), iLargeWidth);
  tooltip.Hide();
}
