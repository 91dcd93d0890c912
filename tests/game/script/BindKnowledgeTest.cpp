// Requirements and knowledge, built from Lua as the quest scripts build them: checks and the rule every owner tests
// them with, knowledge trees and their nodes, the purchase of a node and the save of its flag; the game's faerie
// and banquet formulas beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/quests/MGKnowledgeTreeNode.h"
#include "game/script/MGBindKnowledge.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGGnome.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/game/play/WithTheGame.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/world/DecorFixture.h"

namespace {

// A villager whose competence levels the test sets.
class SkilledVillager : public MGGnome {
 public:
  SkilledVillager() {
    m_ObjectID = static_cast<ObjectID>(Class::MG_CHARACTER << 8);
    m_sName = "Burdock";
  }
  void SetLevel(int eCompetence, int iLevel) { m_mCompetencesTree[eCompetence].m_iLevel = iLevel; }
};

// A name in the villagers' class: all the banquet formulas count.
class NamedVillager : public HX2DObject {
 public:
  NamedVillager(int iIndex) {
    m_ObjectID = static_cast<ObjectID>((Class::MG_CHARACTER << 8) | iIndex);
    m_sName = "Villager_" + std::to_string(iIndex);
  }
};

// The game's faerie and tome flag, as the level's record sets them.
struct BanquetAccess : MGGame {
  using MGGame::m_dFaerie;
  using MGGame::m_bReturnedFromTome;
};
template <class T>
T& Member(T MGGame::*pMember) {
  return MGGame::GetInstance()->*pMember;
}

class RecordingTutorial : public MGITutorial {
 public:
  explicit RecordingTutorial(std::vector<str>* pShown) : m_pShown(pShown) {}
  ErrorCodeID Update(float) override { return 0; }
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str&) override {
    m_pShown->push_back(sName);
    return 0;
  }
  bool TutorialCallbackIsDone(const str&) override { return m_bDone; }
  bool m_bDone = false;

 private:
  std::vector<str>* m_pShown;
};

class RecordingHUD : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override {
    m_vHighlights.push_back(sButton + (bLoop ? " loop" : ""));
    return 0;
  }
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void HighlightText(const str&, float) override {}
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }
  std::vector<str> m_vHighlights;
};

class BindKnowledgeTest : public WithTheGame<DecorTest> {
 protected:
  void SetUp() override {
    WithTheGame<DecorTest>::SetUp();
    ASSERT_EQ(MGRegisterKnowledgeGlobals(Script()->GetState()), 0);
    // The nodes' functions write what ran; "Broken" names no function.
    ASSERT_TRUE(Script()->DoLuaString("gRan = '' function Note(s) return function() gRan = gRan .. s .. ';' end end "
                                      "OnMusic1 = Note('reached music 1') ApplyMusic1 = Note('applied music 1') "
                                      "ApplyMusic2 = Note('applied music 2')"));
  }

  void TearDown() override {
    if (MGGame* pGame = MGGame::GetInstance()) {
      pGame->SetTutorial(nullptr);
      pGame->SetBottomHUD(nullptr);
    }
    ClearPendingObjects();
    WithTheGame<DecorTest>::TearDown();
  }

  // Runs a quest script; the script itself must always run to its end, whatever its constructors do.
  void RunScript(const str& sLua) {
    ASSERT_TRUE(Script()->DoLuaString(sLua + "\ngScriptEnded = true")) << m_sScriptErrors;
    EXPECT_EQ(EvalNumber("gScriptEnded and 1 or 0"), 1.0);
    Script()->DoLuaString("gScriptEnded = nil");
  }

  // The music tree of the sample village, in short.
  void BuildMusicTree() {
    RunScript(R"(KnowledgeTree{ type = 4,
                   KnowledgeNode{ name = "KN_music_2", price = 90, modifications_function = "ApplyMusic2" },
                   KnowledgeNode{ name = "KN_music_1", price = 40, callback_reached = "OnMusic1",
                                  modifications_function = "ApplyMusic1" } })");
    ASSERT_NE(MGKnowledgeTree::GetTree(4), nullptr) << ReadLog();
  }

  static MGKnowledgeTreeNode* Node(const str& sName) {
    return dynamic_cast<MGKnowledgeTreeNode*>(HX2DObjectManager::GetObject(Class::MG_KNOWLEDGE_NODE, sName));
  }
  static std::vector<str> NodeNames(int eCompetence) {
    std::vector<str> vNames;
    if (MGKnowledgeTree* pTree = MGKnowledgeTree::GetTree(eCompetence))
      for (MGKnowledgeTreeNode* pNode : pTree->GetNodes()) vNames.push_back(pNode->GetName());
    return vNames;
  }
  static void SetFaerie(double dFaerie) { Member(&BanquetAccess::m_dFaerie) = dFaerie; }
  static double Faerie() { return MGGame::GetInstance()->GetFaerie(); }
  str Ran() { return Script()->GetGlobalString("gRan", ""); }
};

} // namespace

TEST_F(BindKnowledgeTest, ChecksFollowTheOneRule) {
  SkilledVillager villager;
  villager.SetLevel(Competence::NATURE, 1);
  villager.SetLevel(Competence::MUSIC, 3);
  BuildMusicTree();
  Node("KN_music_1")->SetReached(true);
  struct Case {
    const char* sCheck;
    bool bWithVillager;
    bool bMet;
  };
  // The villager: nature 1, music 3; the music tree: 1 node of 2 reached; faerie 10; no food in reserve.
  const Case cases[] = {
      {"Check{ value_type = 'nature', level = 1 }", true, true},
      {"Check{ value_type = 'nature', level = 2 }", true, false},
      {"Check{ value_type = 'nature', level = 2.9 }", true, false},      // the level is truncated to 2
      {"Check{ value_type = 'exploration' }", true, true},               // level 0 always holds
      {"Check{ value_type = 'knowledge', level = 5 }", false, true},     // without a villager: not tested
      {"Check{ value_type = 'music', level = 1, is_for_knowledge_tree = true }", true, true},
      {"Check{ value_type = 'music', level = 1, is_for_knowledge_tree = true }", false, true},
      {"Check{ value_type = 'music', level = 2, is_for_knowledge_tree = true }", true, false},  // not the villager's 3
      {"Check{ value_type = 'nature', level = 1, is_for_knowledge_tree = true }", true, false}, // no nature tree
      {"Check{ value_type = 'faerie', level = 10 }", false, true},
      {"Check{ value_type = 'faerie', level = 11 }", true, false},
      {"Check{ value_type = 'Nature', level = 1 }", true, true},         // another spelling: faerie 10 >= 1
      {"Check{ value_type = 'Nature', level = 11 }", true, false},
      {"Check{ level = 11 }", true, false},                             // no type at all: faerie too
      {"Check{ value_type = 'food', level = 0 }", true, true},
      {"Check{ value_type = 'food', level = 1 }", true, false},          // the reserve, not the faerie
  };
  SetFaerie(10.0);
  for (const Case& c : cases) {
    RunScript(c.sCheck);
    PendingObjectList& pending = GetPendingObjects();
    ASSERT_EQ(pending.size(), 1u) << c.sCheck;
    std::unique_ptr<MGCheck> pCheck(dynamic_cast<MGCheck*>(pending.back()));
    PopPendingObject();
    ASSERT_NE(pCheck, nullptr) << c.sCheck;
    EXPECT_EQ(pCheck->IsMet(c.bWithVillager ? &villager : nullptr), c.bMet) << c.sCheck;
  }
}

TEST_F(BindKnowledgeTest, ATreeListsItsNodesByPriceAndRegistersOncePerCompetence) {
  // Written 30, 10, 20, 10: claimed from the back, so of the two at 10 the one written last comes first.
  RunScript(R"(KnowledgeTree{ name = "KT_nature", type = 1,
                 KnowledgeNode{ name = "A", price = 30 }, KnowledgeNode{ name = "B", price = 10 },
                 KnowledgeNode{ name = "C", price = 20.7 }, KnowledgeNode{ name = "D", price = 10 } })");
  EXPECT_EQ(NodeNames(1), (std::vector<str>{"D", "B", "C", "A"}));
  EXPECT_TRUE(GetPendingObjects().empty());
  EXPECT_EQ(Node("C")->GetPrice(), 20);
  EXPECT_EQ(MGKnowledgeTree::GetLevel(1), 0);
  EXPECT_EQ(MGKnowledgeTree::GetLevel(2), 0);  // a competence without a tree
  MGKnowledgeTree* pFirst = MGKnowledgeTree::GetTree(1);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetName(), "KT_nature");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // A second tree for nature is refused and goes, leaving the first in place (and its nodes their own).
  RunScript(R"(KnowledgeTree{ type = 1, KnowledgeNode{ name = "E", price = 5 } })");
  EXPECT_EQ(ErrorCount(19), 1) << ReadLog();
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_EQ(MGKnowledgeTree::GetTree(1), pFirst);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_KNOWLEDGE_TREE), 1u);
  EXPECT_EQ(NodeNames(1), (std::vector<str>{"D", "B", "C", "A"}));

  for (const char* sName : {"D", "B"}) Node(sName)->SetReached(true);
  EXPECT_EQ(MGKnowledgeTree::GetLevel(1), 2);
  // A node a script deletes leaves the tree without leaving it a dangling node.
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(Node("C")->GetID()), 0);
  EXPECT_EQ(NodeNames(1), (std::vector<str>{"D", "B", "A"}));
  EXPECT_EQ(MGKnowledgeTree::GetLevel(1), 2);

  // The registry follows the trees out: the next game starts with none.
  CloseWorldNow();
  EXPECT_TRUE(MGKnowledgeTree::sm_KnowledgeTrees.empty());
}

// What the tome shows of a node (its text) comes from the decision that buys it: the price it names is the price
// taken, and what stands in the way is what refuses the purchase.
TEST_F(BindKnowledgeTest, ANodeIsBoughtInOrderAndPaidOnlyOnceReachedAtThePriceItsTextNames) {
  // The texts in a string table of the test's own.
  lw::HeadlessBackend* pBackend = nullptr;
  const std::unique_ptr<TPlatform> pPlatform = MakeHeadlessPlatform(pBackend);
  WriteUserFile("user:strings_nodes.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><strings lang=\"en\">"
                "<s id=\"KN_music_1\">Brave songs</s><s id=\"KN_music_1_desc\">Musicians stand up.</s>"
                "<s id=\"KN_music_2\">Merry company</s><s id=\"KN_music_2_desc\">Chats cheer.</s>"
                "<s id=\"tree_node_price\">price %1</s><s id=\"tree_node_too_dear\">price %1, held %2</s>"
                "<s id=\"tree_node_not_next\">price %1, after</s><s id=\"tree_node_learnt\">learnt</s></strings>");
  ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable("user:strings_nodes.xml"));
  BuildMusicTree();
  struct Case {
    double dFaerie;
    const char* sNode;
    int iTry;            // TryKnowledgeTreeNode
    const char* sState;  // the last line of the node's text beforehand ("" : no text at all)
    bool bReach;         // ReachKnowledgeTreeNode
    double dAfter;       // faerie after the purchase
    const char* sRan;    // the node's functions
  };
  const Case cases[] = {
      {100, "KN_music_1", 0, "price 40", true, 60, "reached music 1;applied music 1;"},
      {40, "KN_music_1", 0, "price 40", true, 0, "reached music 1;applied music 1;"},  // exactly its price
      {39.5, "KN_music_1", 1, "price 40, held 39", false, 39.5, ""},
      {500, "KN_music_2", 2, "price 90, after", false, 500, ""},  // the second node is not for sale before the first
      {500, "KN_nature_1", 2, "", false, 500, ""},                // not a node of this tree
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(lw::Format("%s at %g", c.sNode, c.dFaerie));
    Node("KN_music_1")->SetReached(false);
    Script()->DoLuaString("gRan = ''");
    SetFaerie(c.dFaerie);
    const str sText = MGGame::GetInstance()->GetKnowledgeTreeNodeText(c.sNode, 4);
    if (*c.sState) {
      const str sName = c.sNode == str("KN_music_1") ? "Brave songs\n<i>Musicians stand up.</i>\n"
                                                      : "Merry company\n<i>Chats cheer.</i>\n";
      EXPECT_EQ(sText, sName + c.sState);
    } else {
      EXPECT_EQ(sText, "");
    }
    const MGGame::KnowledgeNodeOffer offer = MGGame::GetInstance()->GetKnowledgeNodeOffer(c.sNode, 4);
    EXPECT_EQ(offer.iAnswer, c.iTry);
    EXPECT_EQ(MGGame::GetInstance()->TryKnowledgeTreeNode(c.sNode, 4), c.iTry);
    EXPECT_EQ(Faerie(), c.dFaerie);
    EXPECT_EQ(MGGame::GetInstance()->ReachKnowledgeTreeNode(c.sNode, 4), c.bReach);
    EXPECT_EQ(Faerie(), c.dAfter);
    if (c.bReach) {
      EXPECT_EQ(c.dFaerie - Faerie(), offer.iPrice) << "the price shown is the price taken";
      EXPECT_EQ(MGGame::GetInstance()->GetKnowledgeTreeNodeText(c.sNode, 4),
                "Brave songs\n<i>Musicians stand up.</i>\nlearnt");
    }
    EXPECT_EQ(Ran(), c.sRan);
    EXPECT_EQ(Node("KN_music_1")->IsReached(), c.bReach);
  }
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // Every node reached: 3 to the test, and a purchase that spends nothing; each node says it is learnt.
  Node("KN_music_1")->SetReached(true);
  Node("KN_music_2")->SetReached(true);
  SetFaerie(500);
  EXPECT_EQ(MGGame::GetInstance()->TryKnowledgeTreeNode("KN_music_2", 4), 3);
  EXPECT_EQ(MGGame::GetInstance()->GetKnowledgeTreeNodeText("KN_music_2", 4),
            "Merry company\n<i>Chats cheer.</i>\nlearnt");
  EXPECT_TRUE(MGGame::GetInstance()->ReachKnowledgeTreeNode("KN_music_2", 4));
  EXPECT_EQ(Faerie(), 500);
  EXPECT_TRUE(MGGame::GetInstance()->AreAllKnowledgeTreeNodeReached());

  // A competence without a tree is reported by the test and the purchase, and nothing is bought; its text is empty
  // and reports nothing (the tome asks it as the pointer moves).
  EXPECT_EQ(MGGame::GetInstance()->GetKnowledgeTreeNodeText("KN_music_1", 7), "");
  EXPECT_EQ(ErrorCount(7), 0) << ReadLog();
  EXPECT_EQ(MGGame::GetInstance()->TryKnowledgeTreeNode("KN_music_1", 7), 2);
  EXPECT_FALSE(MGGame::GetInstance()->ReachKnowledgeTreeNode("KN_music_1", 7));
  EXPECT_EQ(ErrorCount(7), 2) << ReadLog();
}

TEST_F(BindKnowledgeTest, ANodeWhoseFunctionsFailIsNeitherPaidNorReached) {
  RunScript(R"(KnowledgeTree{ type = 3, KnowledgeNode{ name = "KN_know_1", price = 40, callback_reached = "OnMusic1",
                                                      modifications_function = "NoSuchFunction" } })");
  SetFaerie(100);
  Script()->DoLuaString("gRan = ''");
  EXPECT_FALSE(MGGame::GetInstance()->ReachKnowledgeTreeNode("KN_know_1", 3));
  EXPECT_EQ(Faerie(), 100);
  EXPECT_FALSE(Node("KN_know_1")->IsReached());
  EXPECT_EQ(MGKnowledgeTree::GetLevel(3), 0);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_EQ(ErrorCount(5), 1) << ReadLog();
  EXPECT_EQ(Ran(), "reached music 1;");

  // A save keeps the half-done reach, and a node given it back does not run its callback a second time either.
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*Node("KN_know_1"), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sSaved, "name = \"KN_know_1\",\nreached = false,\ncallback_done = true,\n");
  Node("KN_know_1")->SetReached(false);
  ASSERT_TRUE(Script()->DoLuaString("gSaved = {" + sSaved + "}"));
  std::unique_ptr<TLuaTable> pSaved(Script()->GetGlobalTable("gSaved"));
  ASSERT_EQ(Node("KN_know_1")->ApplySavedState(pSaved.get()), 0);
  EXPECT_EQ(SaveToText(*Node("KN_know_1"), &result), sSaved);

  // Bought again once the modifications can run: the callback that already ran is not run a second time, and the
  // price is taken once.
  ASSERT_TRUE(Script()->DoLuaString("NoSuchFunction = Note('applied know 1')"));
  EXPECT_TRUE(MGGame::GetInstance()->ReachKnowledgeTreeNode("KN_know_1", 3));
  EXPECT_EQ(Faerie(), 60);
  EXPECT_TRUE(Node("KN_know_1")->IsReached());
  EXPECT_EQ(Ran(), "reached music 1;applied know 1;");
  // The tree is whole: asking again spends and runs nothing.
  EXPECT_TRUE(MGGame::GetInstance()->ReachKnowledgeTreeNode("KN_know_1", 3));
  EXPECT_EQ(Faerie(), 60);
  EXPECT_EQ(Ran(), "reached music 1;applied know 1;");
}

TEST_F(BindKnowledgeTest, ANodeSavesItsFlagAndASaveGivesItBackWithoutRunningIt) {
  BuildMusicTree();
  MGKnowledgeTreeNode* pNode = Node("KN_music_1");
  pNode->SetReached(true);
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pNode, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sSaved, "name = \"KN_music_1\",\nreached = true,\n");

  // The save's record goes through the global only while a save runs; a name the level lacks is skipped.
  lua_State* L = Script()->GetState();
  lua_pushcfunction(L, [](lua_State* pState) -> int {
    lua_pushvalue(pState, 1);
    TLuaTable table(pState);
    MGKnowledgeTreeNodeFromSave(MGGame::GetInstance(), &table);
    return 0;
  });
  lua_setglobal(L, "KnowledgeTreeNode");
  pNode->SetReached(false);
  RunScript("KnowledgeTreeNode{ " + sSaved + " } KnowledgeTreeNode{ name = \"KN_music_2\" } "
            "KnowledgeTreeNode{ name = \"KN_gone\", reached = true }");
  EXPECT_TRUE(pNode->IsReached());
  EXPECT_FALSE(Node("KN_music_2")->IsReached());
  EXPECT_EQ(Ran(), "");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

TEST_F(BindKnowledgeTest, FaerieChangesStayInBoundsAndFeedTheTomeAndTheTutorial) {
  MGGame* pGame = MGGame::GetInstance();
  std::vector<str> vShown;
  auto* pTutorial = new RecordingTutorial(&vShown);
  pGame->SetTutorial(pTutorial);
  RecordingHUD hud;
  pGame->SetBottomHUD(&hud);
  BuildMusicTree();

  SetFaerie(99990.0);
  pGame->AddFaerie(20.f);
  EXPECT_EQ(Faerie(), 99999.0);
  EXPECT_EQ(pGame->GetCumulatedFaerie(), 20.0);
  pGame->GainFaerie(-200000.0);
  EXPECT_EQ(Faerie(), 0.0);
  EXPECT_EQ(pGame->GetCumulatedFaerie(), 0.0);
  for (double dBad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) pGame->GainFaerie(dBad);
  EXPECT_EQ(Faerie(), 0.0);

  // Gains of 0.4: the third brings the faerie step, and the count starts again; a spending counts nothing, and a
  // done step counts nothing either.
  vShown.clear();
  pGame->GainFaerie(-5.0);
  for (int i = 0; i < 4; ++i) pGame->GainFaerie(0.4);
  EXPECT_EQ(vShown, (std::vector<str>{"TUTO_faerie_gain"}));
  pTutorial->m_bDone = true;
  for (int i = 0; i < 4; ++i) pGame->AddFaerie(0.4f);
  EXPECT_EQ(vShown.size(), 1u);

  // The tome blinks once the program's faerie pays strictly more than the cheapest node (40), and not again
  // before the player has been to the tome; a script's gain never makes it blink.
  Member(&BanquetAccess::m_bReturnedFromTome) = true;
  hud.m_vHighlights.clear();
  pGame->SetTomeHighlighted(false);
  SetFaerie(0.0);
  pGame->GainFaerie(41.0);
  EXPECT_TRUE(hud.m_vHighlights.empty());
  SetFaerie(0.0);
  pGame->AddFaerie(40.f);
  EXPECT_TRUE(hud.m_vHighlights.empty());
  EXPECT_FALSE(pGame->IsTomeHighlighted());
  pGame->AddFaerie(1.f);
  pGame->AddFaerie(10.f);
  EXPECT_EQ(hud.m_vHighlights, (std::vector<str>{"tome"}));
  EXPECT_TRUE(pGame->IsTomeHighlighted());
  EXPECT_FALSE(pGame->IsReturnedFromTome());
  // Bought out of everything it can afford (11 left, the next node costs 90): the tome may blink again later.
  ASSERT_TRUE(pGame->ReachKnowledgeTreeNode("KN_music_1", 4));
  EXPECT_EQ(Faerie(), 11.0);
  EXPECT_FALSE(pGame->CanBuyKnowledgeNode());
  EXPECT_TRUE(pGame->IsReturnedFromTome());
}

TEST_F(BindKnowledgeTest, BanquetFormulasGrowWithTheVillagers) {
  struct Case {
    float fCost, fCostPower, fStock, fStockPower;
    int iVillagers;
    int iFood;
    float fNewStock;
  };
  const Case cases[] = {
      {10.f, 1.5f, 30.f, 1.1f, 3, 33, 30.f * 1.331f},
      {7.9f, 2.f, 30.f, 2.f, 0, 7, 30.f},  // nobody: the amounts per villager, the food truncated
      {5.f, 1.25f, 30.f, 1.1f, 8, 29, 64.307646f},
      {5.f, 1.25f, 30.f, 1.1f, 9, 37, 70.738411f},
  };
  for (const Case& c : cases) {
    HX2DObjectManager::DeleteAll();
    for (const Class::Registration& r : Class::kRegistrations) HX2DObjectManager::RegisterClass(r.id, r.name);
    for (int i = 0; i < c.iVillagers; ++i) ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(new NamedVillager(i)), 0);
    MGTuning* pTuning = MGTuning::Get();
    pTuning->m_fBanquetCostPerCharacter = c.fCost;
    pTuning->m_fBanquetCostPowerFactor = c.fCostPower;
    pTuning->m_fBanquetStockPerCharacter = c.fStock;
    pTuning->m_fBanquetStockPowerFactor = c.fStockPower;
    EXPECT_EQ(MGFoodStocks::GetInstance()->GetBanquetNeededFood(), c.iFood) << c.iVillagers;
    EXPECT_NEAR(MGFoodStocks::GetInstance()->GetBanquetNewStock(), c.fNewStock, 1e-3) << c.iVillagers;
  }
  // Absurd tuning never yields an infinity.
  MGTuning::Get()->m_fBanquetStockPowerFactor = 1e30f;
  EXPECT_TRUE(std::isfinite(MGFoodStocks::GetInstance()->GetBanquetNewStock()));
}
