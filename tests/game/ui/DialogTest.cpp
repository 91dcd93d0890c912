// The dialog base: what it tells the game while it is open, which covered windows it keeps moving, where it sits,
// and the texts of the error box and the shop's description.
#include <gtest/gtest.h>

#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGErrorDialog.h"
#include "game/ui/MGShopDialog.h"
#include "game/world/MGBackground.h"
#include "sdk/core/TEvent.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"
#include "tests/game/ui/ScreenGlobals.h"

namespace {

// Windows under a dialog, each counting its ticks; their class names are those the dialog looks for.
#define COVERED_WINDOW(Class)                   \
  class Class : public TWindow {                \
    MG_WINDOW_CLASS(Class, TWindow)             \
   public:                                      \
    bool OnTaskAnimate() override {             \
      ++m_iTicks;                               \
      return true;                              \
    }                                           \
    int m_iTicks = 0;                           \
  };
// The unnamed namespace gives these classes internal linkage, so they may share their names with
// classes of the game without breaking the one-definition rule. A counter starts at 0 with its
// window, and the tests open new windows for each row, so no count has to be reset.
COVERED_WINDOW(MGMapWindow)
COVERED_WINDOW(MGShopWindow)
COVERED_WINDOW(MGKnowledgeTomeWindow)
COVERED_WINDOW(MGCreditsWindow)
COVERED_WINDOW(MGBottomHUD)
COVERED_WINDOW(MGPseudoTooltip)
#undef COVERED_WINDOW

} // namespace

// Fixture for dialogs built from small Lua layouts. Open writes a layout file and opens it as a
// modal layer, and Top digs the typed window out of that layer. The window manager, the game and
// the display settings are shared by the whole process, so TearDown has to put them back for the
// next test.
class DialogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The first argument is the string a layout gives as its type, not the class name: 'MapWindow'
    // makes an MGMapWindow. A type has to be registered before a layout that uses it is opened.
    Wm().AddWindowType("Dialog", MGDialog::Factory);
    Wm().AddWindowType("ErrorDialog", MGErrorDialog::Factory);
    Wm().AddWindowType("ShopDialog", MGShopDialog::Factory);
    Wm().AddWindowType("MapWindow", MGMapWindow::Factory);
    Wm().AddWindowType("ShopWindow", MGShopWindow::Factory);
    Wm().AddWindowType("KnowledgeTomeWindow", MGKnowledgeTomeWindow::Factory);
    Wm().AddWindowType("CreditsWindow", MGCreditsWindow::Factory);
    Wm().AddWindowType("BottomHUD", MGBottomHUD::Factory);
    Wm().AddWindowType("PseudoTooltipWindow", MGPseudoTooltip::Factory);
    // The display goes back to its default before and after a test. The narrow screen test sets no
    // width of its own and relies on this default being one that the dialog counts as narrow.
    MGSettings::ResetDisplayForTests();
  }
  void TearDown() override {
    // Windows go before the game: a closing dialog changes the game's dialog flag, so the game
    // should still exist while dialogs are being destroyed.
    Wm().DestroyAllWindows();
    // The game's world takes its background with it.
    if (MGGame::GetInstance()) MGGame::DestroyInstance();
    MGSettings::ResetDisplayForTests();
    EngineTest::TearDown();
  }

  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }

  // A layer whose top window is of the type sType, named sName, with the style keys sKeys and the children sChildren.
  TModalWindow* Open(const str& sType, const str& sName, const str& sKeys = "", const str& sChildren = "") {
    // The file takes the window's name, so opening a second layout under the same name overwrites
    // the first file. Layers open together in one test therefore use different names.
    const str sPath = "user:ui/" + sName + ".lua";
    // With the keys "holds_world = true" and no children the table ends in "h = 300, holds_world =
    // true,  }". Lua accepts the trailing comma, so keys and children may both be empty. The type
    // and name are put between single quotes and must not contain one.
    WriteUserFile(sPath, "return { type = '" + sType + "', name = '" + sName + "', x = 300, y = 200, w = 400, " +
                             "h = 300, " + sKeys + (sKeys.empty() ? "" : ", ") + sChildren + " }");
    return Wm().DoModal(sPath);
  }
  template <class T>
  static T* Top(TModalWindow* pLayer) {
    // The name is read from the layer's first child instead of being passed in, because a dialog
    // may rename itself while it opens, as the shop dialog does. A null layer gives null, and a
    // layer without children is searched for an empty name.
    return pLayer ? MGFindChild<T>(pLayer, pLayer->GetChildren().empty() ? str() : pLayer->GetChildren()[0]->GetName())
                  : nullptr;
  }
};

// Opens the five covered windows under one dialog, ticks the dialog by hand and compares the
// counters with the row. As all five are present in every row, a tick that goes to the wrong
// window shows up as a count that should have been 0.
TEST_F(DialogTest, ADialogTicksTheWindowItCoversByTheGameState) {
  struct Row {
    bool bGame;
    GameState eState;
    const char* sDialogName;
    const char* sKeys;
    bool bHeld;
    // Ticks expected in each window after a single tick of the dialog, so a window that is ticked
    // twice fails as well.
    int iMap, iShop, iTome, iCredits, iHUD;
  };
  // Each covered layer is open; the dialog ticks once. The game window is never among them: the platform ticks it.
  // A box whose layout says it holds the world ticks nothing, whatever its name.
  const Row kRows[] = {
      {true, GameState::MAP, "dialog", "", false, 1, 0, 0, 0, 1},
      {true, GameState::SHOP, "dialog", "", false, 0, 1, 0, 0, 1},
      {true, GameState::TOME, "dialog", "", false, 0, 0, 1, 0, 1},
      {true, GameState::PLAYING, "dialog", "", false, 0, 0, 0, 0, 1},
      {true, GameState::MAP, "okboxwindow", "holds_world = true", true, 0, 0, 0, 0, 0},
      {true, GameState::MAP, "question", "holds_world = true", true, 0, 0, 0, 0, 0},
      {true, GameState::MAP, "okboxwindow", "", false, 1, 0, 0, 0, 1},
      {true, GameState::MAP, "yesnowindow", "holds_world = false", false, 1, 0, 0, 0, 1},
      {false, GameState::LOADING, "dialog", "", false, 0, 0, 0, 1, 1},
      {false, GameState::LOADING, "dialog", "holds_world = true", true, 0, 0, 0, 0, 0},
  };
  for (const Row& row : kRows) {
    // Rows without a game leave the singleton absent, and their state is just printed in the
    // messages. Without a game the credits are the window expected to move, next to the HUD.
    if (row.bGame) {
      MGGame::CreateInstance()->SetGameState(row.eState);
    }
    // The covered windows are opened before the dialog, which puts their layers beneath it. The
    // HUD is expected to tick in each row that does not hold the world, whatever the game's state.
    MGMapWindow* pMap = Top<MGMapWindow>(Open("MapWindow", "map"));
    MGShopWindow* pShop = Top<MGShopWindow>(Open("ShopWindow", "shop"));
    MGKnowledgeTomeWindow* pTome = Top<MGKnowledgeTomeWindow>(Open("KnowledgeTomeWindow", "tome"));
    MGCreditsWindow* pCredits = Top<MGCreditsWindow>(Open("CreditsWindow", "credits"));
    MGBottomHUD* pHUD = Top<MGBottomHUD>(Open("BottomHUD", "hud"));
    // A fatal check, because the pointers are dereferenced below.
    ASSERT_TRUE(pMap && pShop && pTome && pCredits && pHUD);
    MGDialog* pDialog = Top<MGDialog>(Open("Dialog", row.sDialogName, row.sKeys));
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(MGDialog::IsWorldHeld(), row.bHeld) << row.sDialogName << " " << row.sKeys;
    // The dialog's tick is called directly instead of through RunFrame, so the counts come from
    // the dialog alone and not from the window manager's own ticking.
    pDialog->OnTaskAnimate();
    const str sCase = str(row.sDialogName) + " " + row.sKeys;
    EXPECT_EQ(pMap->m_iTicks, row.iMap) << sCase << " state " << static_cast<int>(row.eState);
    EXPECT_EQ(pShop->m_iTicks, row.iShop) << sCase << " state " << static_cast<int>(row.eState);
    EXPECT_EQ(pTome->m_iTicks, row.iTome) << sCase << " state " << static_cast<int>(row.eState);
    EXPECT_EQ(pCredits->m_iTicks, row.iCredits) << sCase << " state " << static_cast<int>(row.eState);
    EXPECT_EQ(pHUD->m_iTicks, row.iHUD) << sCase << " state " << static_cast<int>(row.eState);
    // PopModal returns false once there is no dialog or window layer left to close, which ends the
    // loop.
    while (Wm().PopModal()) {
    }
    Wm().RunFrame(0);  // what was closed is deleted
    // The game goes after the windows are deleted. A game left over from one row would spoil the
    // later rows that need to run without one.
    if (MGGame::GetInstance()) MGGame::DestroyInstance();
  }
}

// The game's one dialog flag (no edge scrolling while it is set) is taken again from the dialogs still open each
// time one closes, whichever closes first.
TEST_F(DialogTest, TheDialogFlagLastsFromTheFirstOpeningToTheLastClosingAndADragEnds) {
  // Both orders matter: a flag that was simply cleared by whichever dialog closed would pass
  // neither, since one dialog is still open after the first closing.
  for (const bool bLowerFirst : {true, false}) {
    SCOPED_TRACE(bLowerFirst ? "the lower one closes first" : "the top one closes first");
    MGGame* pGame = MGGame::CreateInstance();
    pGame->SetGameState(GameState::PLAYING);
    MGBackground* pBackground = MGBackground::GetInstance();
    ASSERT_NE(pBackground, nullptr) << "the game's world makes the background";
    // The background as selected sprite stands for a map drag in progress. Opening the first
    // dialog has to drop that selection, or the drag would go on underneath it.
    pGame->SetSelectedSprite(pBackground);
    TModalWindow* pFirst = Open("Dialog", "first");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pGame->GetPointerInput().IsDialogOpen());
    EXPECT_EQ(pGame->GetSelectedSprite(), nullptr) << "the map drag goes with the dialog's opening";
    TModalWindow* pSecond = Open("Dialog", "second");
    ASSERT_NE(pSecond, nullptr);
    // PopModal with a layer closes that layer even when another lies above it. The frame that
    // follows deletes it, and the flag is read after that. With bLowerFirst the first dialog goes
    // while the second stays on top.
    Wm().PopModal(bLowerFirst ? pFirst : pSecond);
    Wm().RunFrame(0);
    EXPECT_TRUE(pGame->GetPointerInput().IsDialogOpen()) << "a dialog is still open";
    Wm().PopModal(bLowerFirst ? pSecond : pFirst);
    Wm().RunFrame(0);
    EXPECT_FALSE(pGame->GetPointerInput().IsDialogOpen());
    MGGame::DestroyInstance();
  }
}

// Three situations: nothing beneath, a game in the MAP state, and the credits without a game. The
// last two shift the layer left by kNarrowScreenShift, and its top stays at 0 in all three.
TEST_F(DialogTest, ADialogOverTheMapOrTheCreditsSitsFurtherLeftOnANarrowScreen) {
  struct Row {
    bool bGameOnMap;
    bool bCredits;
    int iLeft;
  };
  // The layer is where the layout's window hangs: it is the one that moves.
  const Row kRows[] = {
      {false, false, 0},
      {true, false, -MGDialog::kNarrowScreenShift},
      {false, true, -MGDialog::kNarrowScreenShift},
  };
  for (const Row& row : kRows) {
    if (row.bGameOnMap) MGGame::CreateInstance()->SetGameState(GameState::MAP);
    if (row.bCredits) {
      // The credits must be open before the dialog, since the shift is read as soon as the
      // dialog's opening returns.
      ASSERT_NE(Open("CreditsWindow", "credits"), nullptr);
    }
    TModalWindow* pLayer = Open("Dialog", "dialog");
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetWindowRect().left, row.iLeft) << row.bGameOnMap << row.bCredits;
    EXPECT_EQ(pLayer->GetWindowRect().top, 0);
    while (Wm().PopModal()) {
    }
    Wm().RunFrame(0);
    if (MGGame::GetInstance()) MGGame::DestroyInstance();
  }
}

TEST_F(DialogTest, ACollectionBodyShowsItsGainFromTheCollectionsGlobal) {
  // The key loses its leading "tooltip_" and gains "G_" in front and "_end_gain" behind:
  // tooltip_collection_acorns becomes collection_acorns, then G_collection_acorns_end_gain.
  EXPECT_EQ(MGDialog::CollectionGainGlobal("tooltip_collection_acorns"), "G_collection_acorns_end_gain");
  // The global is set before the dialog opens, because the body text is already filled when Open
  // returns.
  Script()->DoLuaString("G_collection_acorns_end_gain = 35");
  TModalWindow* pLayer =
      Open("Dialog", "dialog", "bodytext = 'tooltip_collection_acorns'",
           "{ type = 'Text', name = 'body', x = 0, y = 0, w = 300, h = 100, text = 'placeholder' }");
  TText* pBody = MGFindChild<TText>(pLayer, "body");
  ASSERT_NE(pBody, nullptr);
  // The spaces on both sides of 35 also check the number's form: a gain written as 35.0 would not
  // match.
  EXPECT_NE(pBody->GetText().find(" : 35 "), str::npos) << pBody->GetText();
  EXPECT_NE(pBody->GetText().find(" \n "), str::npos) << pBody->GetText();

  // Any other body key leaves the layout's text.
  Wm().PopModal();
  // The first layer is popped but no frame has run since, so it may not be deleted yet. The search
  // below starts from the new layer and cannot pick up the old body.
  pLayer = Open("Dialog", "dialog", "bodytext = 'tooltip_other'",
                "{ type = 'Text', name = 'body', x = 0, y = 0, w = 300, h = 100, text = 'placeholder' }");
  EXPECT_EQ(MGFindChild<TText>(pLayer, "body")->GetText(), "placeholder");
}

TEST_F(DialogTest, TheErrorBoxAndTheShopDescriptionFillTheirText) {
  // Lua keeps double quotes as they are inside a single-quoted string, so the dialog receives
  // sImage != "" and has to show it unchanged.
  TModalWindow* pError = Open("ErrorDialog", "errorbox", "error_desc = 'sImage != \"\"'",
                              "{ type = 'Text', name = 'error_desc', x = 0, y = 0, w = 300, h = 100 }");
  ASSERT_NE(pError, nullptr);
  EXPECT_EQ(MGFindChild<TText>(pError, "error_desc")->GetText(), "sImage != \"\"");
  EXPECT_TRUE(Top<MGErrorDialog>(pError)->IsKindOf(MGDialog::ClassId()));

  TModalWindow* pShop = Open("ShopDialog", "anything", "object_name = 'acorn'",
                             "{ type = 'Text', name = 'text', x = 0, y = 0, w = 300, h = 100 }");
  ASSERT_NE(pShop, nullptr);
  ASSERT_FALSE(pShop->GetChildren().empty());
  // The layout names this window 'anything', yet it ends up as "ShopDialog": the dialog's own name
  // wins over the layout's.
  EXPECT_EQ(pShop->GetChildren()[0]->GetName(), "ShopDialog");
  const str sText = MGFindChild<TText>(pShop, "text")->GetText();
  // Searching backwards from position 0 can match at the very start only, so this is a test for a
  // prefix. The next check takes the last four characters, the length of the closing tag.
  EXPECT_EQ(sText.rfind("<i>", 0), 0u) << sText;
  EXPECT_EQ(sText.substr(sText.size() - 4), "</i>");
  EXPECT_NE(sText.find("acorn_desc"), str::npos) << "the description's key: " << sText;
}

// This layout has no child named error_desc to receive the text. The opening still has to succeed,
// and the log has to name the child that was looked for.
TEST_F(DialogTest, AMissingChildIsReportedAndTheDialogStillOpens) {
  TModalWindow* pError = Open("ErrorDialog", "errorbox", "error_desc = 'lost'");
  ASSERT_NE(pError, nullptr);
  EXPECT_NE(ReadLog().find("error_desc"), str::npos);
}

TEST_F(DialogTest, EscapePressesTheButtonTheLayoutNamesAsItsCancelAndOnlyThat) {
  struct Case {
    const char* pKeys;  // the dialog's style keys
    int iKey;
    // What OnKeyDown must return: true when the key pressed the cancel button, false when the key
    // is left unhandled.
    bool bTaken;
    const char* pPressed;  // what the buttons' commands left in gPressed
  };
  const Case kCases[] = {
      {"cancel = 'no'", TEvent::kEscape, true, "no"},
      {"cancel = 'yes'", TEvent::kEscape, true, "yes"},
      {"cancel = 'no'", 'a', false, ""},
      {"cancel = 'no'", 13, false, ""},
      {"", TEvent::kEscape, false, ""},
      {"cancel = 'nowhere'", TEvent::kEscape, false, ""},
      {"cancel = 'body'", TEvent::kEscape, false, ""},  // a text, not a button
  };
  for (const Case& c : kCases) {
    // Cleared for each case, so a press left by an earlier row cannot make a later one pass.
    Script()->DoLuaString("gPressed = ''");
    TModalWindow* pLayer =
        Open("Dialog", "question", c.pKeys,
             "{ type = 'Text', name = 'body', translate = false, text = 'Sure?' }, "
             "{ type = 'Button', name = 'yes', command = function() gPressed = 'yes' end }, "
             "{ type = 'Button', name = 'no', command = function() gPressed = 'no' end }");
    MGDialog* pDialog = Top<MGDialog>(pLayer);
    ASSERT_NE(pDialog, nullptr) << c.pKeys;
    // The return value and the command's effect are checked separately: a key could be reported as
    // taken without the button's command having run, or the other way round.
    EXPECT_EQ(pDialog->OnKeyDown(c.iKey, 0), c.bTaken) << c.pKeys << " key " << c.iKey;
    EXPECT_EQ(Script()->GetGlobalString("gPressed"), c.pPressed) << c.pKeys << " key " << c.iKey;
    Wm().DestroyAllWindows();
  }
}

// The questions and OK boxes the game ships say in their layouts that they hold the world, under the names the
// scripts find them by.
TEST_F(DialogTest, TheShippedQuestionsAndOKBoxesHoldTheWorld) {
  // The shipped layouts are run as they are, so the screen globals and the functions they call
  // have to be defined before the first one opens.
  ASSERT_TRUE(Script()->DoLuaString(kScreenGlobals));
  // What those layouts ask of the game as they are built.
  ASSERT_TRUE(Script()->DoLuaString("function GetTribeName() return 'Oakfolk' end "
                                    "function GetKnowledgeTreeNodeText() return 'a node' end "
                                    "function TryKnowledgeTreeNode(sNode) return sNode == 'for_sale' and 0 or 1 end"));
  struct Case {
    const char* sLayout;
    const char* sArgs;
    const char* sName;
  };
  // knowledge_node.lua appears twice because it makes two kinds of box. TryKnowledgeTreeNode above
  // returns 0 for 'for_sale', which leads to the question, and 1 for 'too_dear', which leads to
  // the OK box.
  const Case kCases[] = {
      {"scripts/okbox.lua", "{ text = 'tribe_name_empty' }", "okboxwindow"},
      {"scripts/delete_tribe_verify.lua", "{ tribe = 0 }", "yesnowindow"},
      {"scripts/knowledge_node.lua", "{ node = 'for_sale', competence = 1 }", "yesnowindow"},
      {"scripts/knowledge_node.lua", "{ node = 'too_dear', competence = 1 }", "okboxwindow"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(str(c.sLayout) + " " + c.sArgs);
    // The first row runs gOpened = DoModal('scripts/okbox.lua', { text = 'tribe_name_empty' }) and
    // 1 or 0. DoLuaString tells just that the chunk ran, so whether a layer opened is passed back
    // as a number.
    ASSERT_TRUE(Script()->DoLuaString(str("gOpened = DoModal('") + c.sLayout + "', " + c.sArgs + ") and 1 or 0"));
    ASSERT_EQ(Script()->GetGlobalNumber("gOpened"), 1) << ReadLog();
    MGDialog* pDialog = Top<MGDialog>(Wm().GetTopModalWindow());
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetName(), c.sName);
    EXPECT_TRUE(MGDialog::IsWorldHeld());
    Wm().DestroyAllWindows();
    // The hold ends as soon as the windows are destroyed, with no frame run in between, so it
    // cannot leak into the next case.
    EXPECT_FALSE(MGDialog::IsWorldHeld());
  }
}
