// The faery's dialogs: the tutorial dialog's count and flag, its layout choices and its fade with the callback
// after closing; the tip dialog's paging and the tip it falls back to; the event dialog's answers and its closing
// without its event; a fade that goes on under a dialog opened over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/play/MGTips.h"
#include "game/quests/MGEvent.h"
#include "game/quests/MGTip.h"
#include "game/ui/MGEventDialog.h"
#include "game/ui/MGTipDialog.h"
#include "game/ui/MGTutoDialog.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

// Fixture for the dialogs that fade. Time comes from a headless backend whose clock moves when a
// test advances it, so fades can be checked to the millisecond. NewGame supplies the game and the
// object manager, Register fills the manager with events and tips, the Open helpers write and open
// layouts, and Frame moves time and ticks the windows.
class FaeryDialogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto backend = std::make_unique<lw::HeadlessBackend>();
    // A plain pointer is kept because the platform takes ownership of the backend a few lines
    // below and the tests still need it to advance the clock. It is valid until TearDown resets
    // the platform.
    m_pBackend = backend.get();
    str sError;
    m_pBackend->Init(lw::BackendOptions(), sError);
    m_pPlatform = std::make_unique<TPlatform>(std::move(backend), 0);
    Wm().AddWindowType("TutoDialog", MGTutoDialog::Factory);
    Wm().AddWindowType("TipDialog", MGTipDialog::Factory);
    Wm().AddWindowType("EventDialog", MGEventDialog::Factory);
    // The plain dialog is registered too, for the box that covers a fading tip in the last test.
    Wm().AddWindowType("Dialog", MGDialog::Factory);
  }
  void TearDown() override {
    // The order goes from users to what they use: dialogs first, since their closing lowers the
    // game's flags, then the events and tips, the game, the object manager, and last the platform
    // with its clock.
    Wm().DestroyAllWindows();
    HX2DObjectManager::DeleteAll();
    if (MGGame::GetInstance()) MGGame::DestroyInstance();
    // A test that does not call NewGame has no manager to destroy, hence the check.
    if (HX2DObjectManager::IsCreated()) HX2DObjectManager::DestroyInstance();
    m_pPlatform.reset();
    EngineTest::TearDown();
  }

  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }

  MGGame* NewGame() {
    MGGame* pGame = MGGame::CreateInstance();
    // Starting from PLAYING gives the tests a known state to find again after a tip or event
    // dialog has changed it and closed.
    pGame->SetGameState(GameState::PLAYING);
    // Tests that loop over cases destroy the game and call this again while the object manager
    // lives on, so the manager and the class registrations are made just once.
    if (!HX2DObjectManager::IsCreated()) HX2DObjectManager::CreateInstance();
    for (const Class::Registration& r : Class::kRegistrations)
      if (!HX2DObjectManager::IsClassRegistered(r.id)) HX2DObjectManager::RegisterClass(r.id, r.name);
    return pGame;
  }

  // A full-screen dialog layout of the type with its background picture sBackground, its style keys and children.
  TModalWindow* Open(const str& sType, const str& sName, const str& sBackground, const str& sKeys,
                     const str& sChildren) {
    const str sPath = "user:ui/" + sName + ".lua";
    // The background picture comes after the style keys and before the other children. The keys
    // get a comma when there are any, and an empty sChildren leaves a trailing comma, which Lua
    // allows.
    WriteUserFile(sPath, "return { type = '" + sType + "', name = '" + sName + "', " + sKeys +
                             (sKeys.empty() ? "" : ", ") + "{ type = 'Image', name = '" + sBackground +
                             "', x = 192, y = 10, w = 640, h = 440, color = { 1, 1, 1, 1 } }, " + sChildren + " }");
    return Wm().DoModal(sPath);
  }
  // The children carry the names the tutorial dialog looks for: the text, the tick box with its
  // label, and OK. OK starts at x = 522, the number the test without the box measures from.
  TModalWindow* OpenTuto(const str& sName, const str& sKeys) {
    return Open("TutoDialog", sName, "tuto_background", sKeys,
                "{ type = 'Text', name = 'text', text = 'as written', translate = false }, "
                "{ type = 'Button', name = 'tutobox', x = 242, y = 380, w = 32, h = 32 }, "
                "{ type = 'Text', name = 'DONOTSHOWAGAIN', x = 284, y = 380, w = 200, h = 32 }, "
                "{ type = 'Button', name = 'OK', x = 522, y = 372, w = 180, h = 48 }");
  }
  template <class T>
  static T* Top(TModalWindow* pLayer) {
    // The class is checked before the cast, so asking for MGFaeryDialog accepts a tutorial, tip or
    // event dialog alike. A null or empty layer gives null.
    return pLayer && !pLayer->GetChildren().empty() && pLayer->GetChildren()[0]->IsKindOf(T::ClassId())
               ? static_cast<T*>(pLayer->GetChildren()[0])
               : nullptr;
  }
  // An object of class T named sName, made from its default description and registered.
  template <class T, class Desc>
  static bool Register(const ClassID& classID, const char* sName) {
    // Create and RegisterObjectWithID both return 0 on success, and registration is tried only
    // after Create has succeeded. From then on the object is reached through the manager, and
    // DeleteAll clears it away.
    Desc desc;
    desc.m_sName = sName;
    // The id is asked for anew for each object, so several events or tips can be registered side
    // by side.
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(classID);
    auto* pObject = new T();
    return pObject->Create(&desc) == 0 && HX2DObjectManager::RegisterObjectWithID(pObject) == 0;
  }
  // One frame of ms milliseconds: the clock moves, the top layer ticks, what closed is deleted.
  void Frame(uint32_t ms) {
    // The clock moves before the windows run, so the tick sees the new time. Frame(0) lets no time
    // pass and is used to have closed layers deleted.
    m_pBackend->Advance(ms);
    Wm().RunFrame(m_pPlatform->Timer());
  }

  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
};

// The count of open tutorial dialogs and the game's flag have to agree: the flag drops when the
// last dialog goes and not before.
TEST_F(FaeryDialogTest, TheTutorialFlagStaysWhileAnyTutorialDialogIsOpenAndADialogWithoutAGameCountsForNothing) {
  // Without a game: it closes at once (the layer is gone before the opening returns), and its going lowers nothing.
  OpenTuto("orphan", "");
  EXPECT_EQ(MGTutoDialog::GetOpenCount(), 0);
  Frame(33);
  // One layer is what remains when no dialog is open, so a count of 1 means "all closed"
  // throughout these tests.
  EXPECT_EQ(Wm().GetModalCount(), 1);

  MGGame* pGame = NewGame();
  MGTutoDialog* pFirst = Top<MGTutoDialog>(OpenTuto("first", ""));
  MGTutoDialog* pSecond = Top<MGTutoDialog>(OpenTuto("second", ""));
  ASSERT_TRUE(pFirst && pSecond);
  EXPECT_EQ(MGTutoDialog::GetOpenCount(), 2);
  EXPECT_TRUE(pGame->IsTutoDialogShown());
  // A tutorial dialog raises its flag but leaves the game state alone, unlike the tip and event
  // dialogs, which bring in states of their own.
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
  ASSERT_TRUE(Wm().PopModal());
  // The popped dialog is deleted in this frame, and the count is read after it.
  Frame(0);
  EXPECT_EQ(MGTutoDialog::GetOpenCount(), 1);
  EXPECT_TRUE(pGame->IsTutoDialogShown());
  ASSERT_TRUE(Wm().PopModal());
  Frame(0);
  EXPECT_EQ(MGTutoDialog::GetOpenCount(), 0);
  EXPECT_FALSE(pGame->IsTutoDialogShown());
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
}

// Two faery dialogs of a kind open at once, closed in either order: the one left answers its own buttons (its
// "FadeOut" and the others its layout calls), the game keeps its dialog flag and, for the tutorial, its time held
// until the last one goes; then the time runs again and the dialogs' globals are gone.
TEST_F(FaeryDialogTest, TwoFaeryDialogsOfAKindClosedInEitherOrderEachAnswersItsButtonsAndTheLastGivesTheTimeBack) {
  struct Case {
    const char* sKind;
    bool bTopFirst;
  };
  // Three kinds in two closing orders, six cases in all. Each one builds its own game, objects and
  // dialogs.
  const Case kCases[] = {{"tuto", true}, {"tuto", false}, {"event", true},
                         {"event", false}, {"tip", true},  {"tip", false}};
  const str sEventChildren = "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'NO' }";
  const str sTipChildren = "{ type = 'Text', name = 'text' }, { type = 'Button', name = 'previous' }, "
                           "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'next' }";
  for (const Case& c : kCases) {
    const str sKind = c.sKind;
    SCOPED_TRACE(sKind + (c.bTopFirst ? ", the top one first" : ", the lower one first"));
    MGGame* pGame = NewGame();
    // The names fit the dialogs opened below: the event dialog opened as "first" asks for 'EV_' +
    // 'first'. Events and tips are registered for all three kinds, though a tutorial dialog uses
    // neither.
    ASSERT_TRUE((Register<MGEvent, MGEventDesc>(Class::MG_EVENT, "EV_first")));
    ASSERT_TRUE((Register<MGEvent, MGEventDesc>(Class::MG_EVENT, "EV_second")));
    for (const char* sTip : {"TIP_a", "TIP_b", "TIP_c"}) ASSERT_TRUE((Register<MGTip, MGTipDesc>(Class::MG_TIP, sTip)));
    // The return type is spelled out so that the three branches share the base class, which is all
    // the rest of the test needs.
    auto open = [&](const str& sWhich) -> MGFaeryDialog* {
      if (sKind == "tuto") return Top<MGFaeryDialog>(OpenTuto(sWhich, ""));
      if (sKind == "event") {
        return Top<MGFaeryDialog>(Open("EventDialog", sWhich, "event_background",
                                       "event_name = 'EV_" + sWhich + "'", sEventChildren));
      }
      return Top<MGFaeryDialog>(Open("TipDialog", sWhich, "tip_background", "", sTipChildren));
    };
    MGFaeryDialog* pFirst = open("first");
    ASSERT_NE(pFirst, nullptr);
    Frame(500);  // the tutorial dialog has faded in
    // With the lower one first, FadeOut has to be called while the first dialog is still alone,
    // because the global goes to the dialog on top.
    if (!c.bTopFirst) {
      // The first fades out; the second comes over it meanwhile, and the first closes beneath it.
      ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
      // 100 ms of a 500 ms fade: the first dialog is on its way out but still open when the second
      // one covers it.
      Frame(100);
    }
    MGFaeryDialog* pSecond = open("second");
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(Wm().GetModalCount(), 3);
    if (c.bTopFirst) {
      // The second dialog is given time to fade in fully, so its fade-out starts from a full alpha
      // and takes the whole 500 ms.
      Frame(500);
      ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
      EXPECT_TRUE(pSecond->IsFading());
    }
    // Enough for either order: the top dialog needs 500 ms, and the lower one has 400 ms left
    // after its first 100. The short frame after it lets the closed layer be cleared away.
    Frame(500);
    Frame(33);
    ASSERT_EQ(Wm().GetModalCount(), 2);
    MGFaeryDialog* pLeft = Top<MGFaeryDialog>(Wm().GetTopModalWindow());
    // The survivor must be the dialog that was not faded. The checks that follow call the same Lua
    // globals as before and expect them to reach this one.
    ASSERT_EQ(pLeft, c.bTopFirst ? pFirst : pSecond);
    EXPECT_TRUE(pGame->GetPointerInput().IsDialogOpen()) << "one dialog is still open";
    EXPECT_EQ(pGame->IsTutoDialogShown(), sKind == "tuto");
    // The one left answers its own layout's calls.
    if (sKind == "event") {
      // AcceptEvent takes no argument, so which event starts shows which dialog answered. Exactly
      // the survivor's event may be active; a global still bound to the closed dialog would start
      // the other one or none.
      ASSERT_TRUE(Script()->DoLuaString("AcceptEvent()"));
      const str sLeft = c.bTopFirst ? "EV_first" : "EV_second";
      for (const char* sEvent : {"EV_first", "EV_second"}) {
        auto* pEvent = dynamic_cast<MGEvent*>(HX2DObjectManager::FindObject(Class::MG_EVENT, sEvent));
        ASSERT_NE(pEvent, nullptr);
        EXPECT_EQ(pEvent->IsActive(), sLeft == sEvent) << sEvent;
      }
    } else if (sKind == "tip") {
      // With three tips at most two steps lead back to the first, so three calls reach TIP_a from
      // whichever tip was drawn and also show that paging stops there. One step on must give
      // TIP_b.
      ASSERT_TRUE(Script()->DoLuaString("PreviousTip() PreviousTip() PreviousTip()"));
      EXPECT_EQ(static_cast<MGTipDialog*>(pLeft)->GetCurrentTip(), "TIP_a");
      ASSERT_TRUE(Script()->DoLuaString("NextTip()"));
      EXPECT_EQ(static_cast<MGTipDialog*>(pLeft)->GetCurrentTip(), "TIP_b");
    }
    ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
    EXPECT_TRUE(pLeft->IsFading());
    Frame(500);
    Frame(33);
    EXPECT_EQ(Wm().GetModalCount(), 1);
    EXPECT_FALSE(pGame->GetPointerInput().IsDialogOpen());
    EXPECT_FALSE(pGame->IsTutoDialogShown());
    EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
    // The clock is moved without a frame, so there is time to measure. A game whose time was still
    // held would report 0 here.
    m_pBackend->Advance(16);
    EXPECT_GT(pGame->ComputeDeltaTime(), 0.f) << "the game's time runs again";
    // The whole list is checked for each kind, so a function that outlives its dialog is noticed.
    // Left behind, it would refer to a dialog that no longer exists.
    for (const char* sGlobal : {"FadeOut", "AcceptEvent", "RefuseEvent", "PreviousTip", "NextTip"}) {
      EXPECT_FALSE(Script()->IsGlobalFunction(sGlobal)) << sGlobal;
    }
    Wm().DestroyAllWindows();
    // The next case registers the same event and tip names again, so the old objects have to be
    // gone first.
    HX2DObjectManager::DeleteAll();
    MGGame::DestroyInstance();
  }
}

// The layout names the window after making it; each faery dialog keeps the name of its kind all the same.
TEST_F(FaeryDialogTest, EachFaeryDialogKeepsTheNameOfItsKindWhateverItsLayoutCallsIt) {
  NewGame();
  ASSERT_TRUE((Register<MGEvent, MGEventDesc>(Class::MG_EVENT, "EV_rain")));
  ASSERT_TRUE((Register<MGTip, MGTipDesc>(Class::MG_TIP, "TIP_a")));
  struct Case {
    TModalWindow* pLayer;
    const char* sName;
  };
  // The list is evaluated in order, so the three dialogs are opened one over another and are all
  // still open when their names are read. The names in the layouts are lower case, which sets them
  // apart from the kinds' names.
  const Case kCases[] = {
      {OpenTuto("tutodialog", ""), "TutoDialog"},
      {Open("EventDialog", "eventdialog", "event_background", "event_name = 'EV_rain'",
            "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'NO' }"),
       "EventDialog"},
      {Open("TipDialog", "tipdialog", "tip_background", "",
            "{ type = 'Text', name = 'text' }, { type = 'Button', name = 'previous' }, "
            "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'next' }"),
       "TipDialog"},
  };
  for (const Case& c : kCases) {
    ASSERT_NE(Top<MGFaeryDialog>(c.pLayer), nullptr) << c.sName;
    EXPECT_EQ(Top<MGFaeryDialog>(c.pLayer)->GetName(), c.sName);
  }
}

TEST_F(FaeryDialogTest, WithoutTheBoxTheBoxGoesAndOkMovesRightAndASecondPageJoinsBothTexts) {
  NewGame();
  struct Case {
    const char* sKeys;
    bool bBoxShown;
    int iOkX;
    const char* sText;
  };
  // Leaving out the checkbox key acts like checkbox = false. Without the box OK moves from 522 to
  // 622, 100 to the right. In the last row tuto_name gives the keys TUTO_x_desc and TUTO_x_next.
  // No string table is loaded, so each yields a "Missing string" message that ends in a line
  // break, and one more line break joins the two.
  const Case cases[] = {
      {"checkbox = true", true, 522, "as written"},
      {"checkbox = false", false, 622, "as written"},
      {"", false, 622, "as written"},
      {"checkbox = true, hasnext = true, tuto_name = 'TUTO_x'",
       true, 522,
       "Missing string for label :\"TUTO_x_desc\"\n\nMissing string for label :\"TUTO_x_next\"\n"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The counter gives each case its own layout file, tuto0 to tuto3.
    MGTutoDialog* pDialog = Top<MGTutoDialog>(OpenTuto(lw::Format("tuto%d", i++), c.sKeys));
    ASSERT_NE(pDialog, nullptr);
    // The box and its label go together: a label without its box would offer the player a choice
    // that cannot be made.
    EXPECT_EQ(pDialog->GetChildWindow("tutobox", -1)->IsEnabled(), c.bBoxShown) << c.sKeys;
    EXPECT_EQ(pDialog->GetChildWindow("DONOTSHOWAGAIN", -1)->IsEnabled(), c.bBoxShown) << c.sKeys;
    EXPECT_EQ(pDialog->GetChildWindow("OK", -1)->GetWindowRect().left, c.iOkX) << c.sKeys;
    EXPECT_EQ(static_cast<TText*>(pDialog->GetChildWindow("text", -1))->GetText(), c.sText) << c.sKeys;
    ASSERT_TRUE(Wm().PopModal());
    Frame(0);
  }
}

// Follows one whole life of the dialog: 500 ms in, 500 ms out, closing, callback.
TEST_F(FaeryDialogTest, TheTutorialDialogFadesInFadesOutClosesAndThenRunsItsCallback) {
  NewGame();
  ASSERT_TRUE(Script()->DoLuaString("gCalls = 0 function F_after() gCalls = gCalls + 1 end"));
  TModalWindow* pLayer = OpenTuto("fade", "callback = 'F_after'");
  MGTutoDialog* pDialog = Top<MGTutoDialog>(pLayer);
  ASSERT_NE(pDialog, nullptr);
  TImage* pBackground = MGFindChild<TImage>(pLayer, "tuto_background");
  ASSERT_NE(pBackground, nullptr);
  // The background is already transparent before the first tick, so the picture does not flash at
  // full strength when the dialog opens.
  EXPECT_FLOAT_EQ(pBackground->GetAlpha(), 0.f);
  Frame(250);
  // 250 ms of the 500 ms fade give an alpha of 0.5.
  EXPECT_NEAR(pDialog->GetFadeAlpha(), 0.5f, 1e-3f);
  Frame(250);
  EXPECT_FLOAT_EQ(pDialog->GetFadeAlpha(), 1.f);
  EXPECT_FLOAT_EQ(pBackground->GetAlpha(), 1.f);
  ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
  EXPECT_TRUE(pDialog->IsFading());
  // 400 ms into the fade-out an alpha of about 0.2 is left, so the dialog must still be open and
  // the callback not yet run. The default of -1 in the reads of gCalls would tell a missing global
  // from a count of 0.
  Frame(400);
  EXPECT_EQ(Script()->GetGlobalNumber("gCalls", -1), 0.0);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  // The tick in which the alpha reaches 0 closes the dialog and then runs the callback.
  Frame(100);
  EXPECT_EQ(Script()->GetGlobalNumber("gCalls", -1), 1.0);
  EXPECT_EQ(Wm().GetModalCount(), 1);
  // One more frame after the closing shows that the callback does not run a second time.
  Frame(33);
  EXPECT_EQ(Script()->GetGlobalNumber("gCalls", -1), 1.0);
}

// An answer given before the fade-in has shown anything (the dialog's alpha still 0) must still close it: a dialog
// that never closes keeps the game's time held for good.
TEST_F(FaeryDialogTest, ADialogAnsweredBeforeItsFadeInBeganClosesOnceAtTheNextTick) {
  NewGame();
  ASSERT_TRUE(Script()->DoLuaString("gCalls = 0 function F_after() gCalls = gCalls + 1 end"));
  TModalWindow* pLayer = OpenTuto("early", "callback = 'F_after'");
  MGTutoDialog* pDialog = Top<MGTutoDialog>(pLayer);
  ASSERT_NE(pDialog, nullptr);
  // The case under test depends on this: no frame has run, so the fade-out starts where it would
  // normally end. Closing must not wait for the alpha to fall from something above 0.
  ASSERT_FLOAT_EQ(pDialog->GetFadeAlpha(), 0.f);
  ASSERT_TRUE(MGGame::GetInstance()->IsTutoDialogShown());
  ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
  // A single short tick has to close the dialog and run the callback. The two frames after it
  // check that neither happens again.
  Frame(33);
  EXPECT_EQ(Script()->GetGlobalNumber("gCalls", -1), 1.0);
  EXPECT_EQ(Wm().GetModalCount(), 1);
  Frame(33);
  Frame(33);
  EXPECT_EQ(Script()->GetGlobalNumber("gCalls", -1), 1.0);
  EXPECT_FALSE(MGGame::GetInstance()->IsTutoDialogShown());
}

// Runs one callback that works, one that raises an error and one that does not exist. The last two
// must each reach the host once and leave an entry in the log.
TEST_F(FaeryDialogTest, ATutorialDialogWhoseCallbackFailsIsReportedAndStopsTheGamesWork) {
  NewGame();
  // Counts the calls that tell the host of an error in the game window. The class is local because
  // no other test needs it.
  class CountingHost : public MGHost {
   public:
    void SetGameWindowError() override { ++m_iErrors; }
    int m_iErrors = 0;
  } host;
  // The host keeps a pointer to a local object, so it is set back to null at the end of the test,
  // before that object goes out of scope.
  MGHost::Set(&host);
  struct Row {
    const char* pCallback;
    int iErrors;
  };
  const Row kRows[] = {{"F_fine", 0}, {"F_raises", 1}, {"NoSuchFunction", 1}};
  ASSERT_TRUE(Script()->DoLuaString("function F_fine() end function F_raises() error('broken') end"));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pCallback);
    // The counter and the log are both cleared per row, so the checks below see what this callback
    // caused and nothing from the row before.
    host.m_iErrors = 0;
    TFile::DeleteFile("user:MG_Errors.log");
    MGTutoDialog* pDialog = Top<MGTutoDialog>(OpenTuto("failing", lw::Format("callback = '%s'", row.pCallback)));
    ASSERT_NE(pDialog, nullptr);
    Frame(500);
    ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
    // The fade-out ends in this frame, and the callback runs in the same tick. The dialog has to
    // be closed even when the callback fails.
    Frame(500);
    EXPECT_EQ(Wm().GetModalCount(), 1);
    EXPECT_EQ(host.m_iErrors, row.iErrors);
    // Both sides are yes-or-no values: the log must mention the failed call exactly in the rows
    // where the host was told of an error.
    EXPECT_EQ(ReadLog().find("HX2DLuaCaller::Call") != str::npos, row.iErrors > 0) << ReadLog();
  }
  MGHost::Set(nullptr);
}

// The tip shown first is drawn, so the test pages back to TIP_a before it checks the two ends of
// the list.
TEST_F(FaeryDialogTest, TheTipDialogPagesThroughItsCandidatesAndEachTipShownLosesWeight) {
  MGGame* pGame = NewGame();
  for (const char* sName : {"TIP_a", "TIP_b", "TIP_c"}) {
    MGTipDesc desc;
    desc.m_sName = sName;
    desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_TIP);
    auto* pTip = new MGTip();
    ASSERT_EQ(pTip->Create(&desc), 0);
    ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTip), 0);
  }
  MGTipDialog* pDialog = Top<MGTipDialog>(Open("TipDialog", "tips", "tip_background", "",
      "{ type = 'Text', name = 'text' }, { type = 'Button', name = 'previous' }, "
      "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'next' }"));
  ASSERT_NE(pDialog, nullptr);
  EXPECT_EQ(pGame->GetGameState(), GameState::TIP_DIALOG);
  // A fatal check: the loop below walks back until it meets TIP_a and needs that tip to be among
  // the candidates.
  ASSERT_EQ(pDialog->GetCandidates().size(), 3u);
  // Back to the first, then to the last: the buttons follow, each tip shown is shown less often.
  while (pDialog->GetCurrentTip() != "TIP_a") ASSERT_TRUE(Script()->DoLuaString("PreviousTip()"));
  EXPECT_FALSE(pDialog->GetChildWindow("previous", -1)->IsEnabled());
  EXPECT_TRUE(pDialog->GetChildWindow("next", -1)->IsEnabled());
  // Paging stops at the first tip and does not wrap around to the last.
  ASSERT_TRUE(Script()->DoLuaString("PreviousTip()"));
  EXPECT_EQ(pDialog->GetCurrentTip(), "TIP_a");
  // From TIP_a the first two calls lead to TIP_b and TIP_c, and the third has nowhere to go, so
  // the dialog stays on TIP_c.
  ASSERT_TRUE(Script()->DoLuaString("NextTip() NextTip() NextTip()"));
  EXPECT_EQ(pDialog->GetCurrentTip(), "TIP_c");
  EXPECT_TRUE(pDialog->GetChildWindow("previous", -1)->IsEnabled());
  EXPECT_FALSE(pDialog->GetChildWindow("next", -1)->IsEnabled());
  const auto* pC = dynamic_cast<MGTip*>(HX2DObjectManager::FindObject(Class::MG_TIP, "TIP_c"));
  // Being shown has lowered the weight below 1, which makes the tip less likely in later draws.
  EXPECT_LT(pC->GetRandomWeight(), 1.f);
  // With no string table loaded the text is the message for a missing string, which shows that the
  // tip's name is used as the key.
  EXPECT_EQ(static_cast<TText*>(pDialog->GetChildWindow("text", -1))->GetText(),
            "Missing string for label :\"TIP_c\"\n");
  ASSERT_TRUE(Wm().PopModal());
  Frame(0);
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
}

// Which tip the dialog shows when one is named: a named tip that may not show falls back to the draw, and with no
// tip that may show the dialog closes at once and gives the game back. The shop's tip speaks of an object that
// sparkles: it is among the tips only while one waits to be cleaned.
TEST_F(FaeryDialogTest, TheTipDialogFallsBackToADrawnTipAndClosesWithoutACandidate) {
  struct Case {
    const char* sWhat;
    std::vector<std::pair<const char*, bool>> vTips;  // name, shown after the end of the game
    bool bFinished;
    const char* sNamed;
    std::vector<const char*> vMayShow;  // empty: the dialog closes
    // The default lets the rows that have nothing to clean leave this field out.
    std::vector<const char*> vCleanable = {};  // the shop's objects waiting to be cleaned
  };
  // A named tip wins when it may show. A tip marked false is barred once the game is finished, an
  // unknown name counts as no choice, and TIP_shop needs an object waiting to be cleaned. The
  // three rows with an empty list of tips that may show expect the dialog to close by itself.
  const Case kCases[] = {
      {"a tip not meant for the finished game", {{"TIP_early", false}, {"TIP_late", true}}, true, "TIP_early",
       {"TIP_late"}},
      {"an unknown name", {{"TIP_a", true}, {"TIP_b", true}}, false, "TIP_nowhere", {"TIP_a", "TIP_b"}},
      {"the named tip itself", {{"TIP_a", true}, {"TIP_b", true}}, false, "TIP_b", {"TIP_b"}},
      {"no tip at all", {}, false, "TIP_a", {}},
      {"every tip filtered out", {{"TIP_early", false}}, true, "TIP_early", {}},
      {"the shop's tip with nothing left to clean", {{"TIP_shop", true}, {"TIP_a", true}}, false, "TIP_shop",
       {"TIP_a"}},
      {"the shop's tip while an object waits", {{"TIP_shop", true}, {"TIP_a", true}}, false, "TIP_shop",
       {"TIP_shop"}, {"SO_lanterns"}},
      {"only the shop's tip, nothing to clean", {{"TIP_shop", true}}, false, "", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    MGSettings::CreateInstance();
    MGSettings::GetInstance()->GetPrefs()->SetInt("curuser", 0, -1, false);  // a tribe, its hints on
    MGGame* pGame = NewGame();
    pGame->SetGameFinished(c.bFinished);
    for (const auto& tip : c.vTips) {
      MGTipDesc desc;
      desc.m_sName = tip.first;
      desc.m_bDisplayAfterEndGame = tip.second;
      desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_TIP);
      auto* pTip = new MGTip();
      ASSERT_EQ(pTip->Create(&desc), 0);
      ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTip), 0);
    }
    // The hints have to be on for the tips to be tried at all, so a wrong setting stops the test
    // here and not in a puzzling way further down.
    ASSERT_TRUE(MGSettings::GetInstance()->GetTutoOn());
    // The waiting objects are reported before the dialog opens, because the list of candidates is
    // already made when Open returns.
    for (const char* sObject : c.vCleanable) pGame->GetGameTips().SetShopObjectCleanable(sObject, true);
    pGame->GetGameTips().SetTipToShow(c.sNamed);
    // The name is stored as given, even when no such tip exists or it may not show. Falling back
    // is left to the dialog.
    ASSERT_EQ(pGame->GetGameTips().GetTipToShow(), c.sNamed);
    const int iModals = Wm().GetModalCount();
    MGTipDialog* pDialog = Top<MGTipDialog>(Open("TipDialog", "tips", "tip_background", "",
        "{ type = 'Text', name = 'text' }, { type = 'Button', name = 'previous' }, "
        "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'next' }"));
    // Opening the dialog uses up the named tip, so the next dialog does not show it again. That
    // holds even when the dialog finds nothing to show.
    EXPECT_EQ(pGame->GetGameTips().GetTipToShow(), "");
    if (c.vMayShow.empty()) {
      // A dialog without candidates may already be gone when Open returns, or still be there and
      // waiting to be cleared away. Both are accepted, and the frame after it must bring the layer
      // count back to its old value.
      EXPECT_TRUE(!pDialog || pDialog->GetCandidates().empty());
      Frame(33);
      EXPECT_EQ(Wm().GetModalCount(), iModals);
      EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
    } else {
      ASSERT_NE(pDialog, nullptr);
      const str sShown = pDialog->GetCurrentTip();
      // The draw is random, so any tip of the row's list is right. Where the named tip itself may
      // show, the list holds just that one.
      EXPECT_NE(std::find(c.vMayShow.begin(), c.vMayShow.end(), sShown), c.vMayShow.end()) << sShown;
      // Nor can the player page to the shop's tip while nothing waits to be cleaned.
      const std::vector<str>& vListed = pDialog->GetCandidates();
      // True on both sides when an object waits, false on both when none does. Rows without a
      // TIP_shop also fit, as they have nothing to clean.
      EXPECT_EQ(std::find(vListed.begin(), vListed.end(), "TIP_shop") != vListed.end(), !c.vCleanable.empty());
      EXPECT_EQ(pGame->GetGameState(), GameState::TIP_DIALOG);
      ASSERT_TRUE(Wm().PopModal());
      Frame(0);
      EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
    }
    Wm().DestroyAllWindows();
    HX2DObjectManager::DeleteAll();
    MGGame::DestroyInstance();
    // The settings go too, so each case starts with fresh ones and chooses its tribe again.
    MGSettings::DestroyInstance();
  }
}

// Three dialogs in turn: one whose event does not exist, one that is accepted and one that is
// refused. After each of them the game has to be back in PLAYING.
TEST_F(FaeryDialogTest, AnEventDialogWithoutItsEventClosesOkStartsTheEventAndNoPutsItOffForItsCooldownAndDuration) {
  MGGame* pGame = NewGame();
  const str sChildren = "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'NO' }";
  // It closes itself at once, with a warning naming what it looked for.
  Open("EventDialog", "lost", "event_background", "event_name = 'EV_nowhere'", sChildren);
  EXPECT_NE(ReadLog().find("EV_nowhere"), str::npos);
  Frame(33);
  EXPECT_EQ(Wm().GetModalCount(), 1);
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);

  MGEventDesc desc;
  desc.m_sName = "EV_rain";
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_EVENT);
  desc.m_iDuration = 60;
  auto* pEvent = new MGEvent();
  ASSERT_EQ(pEvent->Create(&desc), 0);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pEvent), 0);
  MGEventDialog* pDialog = Top<MGEventDialog>(Open("EventDialog", "rain", "event_background",
                                                   "event_name = 'EV_rain'", sChildren));
  ASSERT_NE(pDialog, nullptr);
  EXPECT_EQ(pGame->GetGameState(), GameState::EVENT_DIALOG);
  // Accepting and fading are called in one go, as a button's command can do. The event is already
  // active before the dialog has faded.
  ASSERT_TRUE(Script()->DoLuaString("AcceptEvent() FadeOut()"));
  EXPECT_TRUE(pEvent->IsActive());
  Frame(500);
  Frame(33);
  EXPECT_EQ(Wm().GetModalCount(), 1);
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);

  // NO: the event does not run, and waits its cooldown and its duration as if it had; what it would have changed
  // stays as it was.
  MGEventDesc frost;
  frost.m_sName = "EV_frost";
  frost.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_EVENT);
  frost.m_iDelay = 300;
  frost.m_iDuration = 60;
  auto* pFrost = new MGEvent();
  ASSERT_EQ(pFrost->Create(&frost), 0);
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pFrost), 0);
  // The two factors are noted before the dialog opens, to be compared after the refusal.
  const float fGatherFactor = pGame->GetTuning().m_fGatherFactor;
  const float fGatherFactorEvent = pGame->GetTuning().m_fGatherFactorEvent;
  ASSERT_NE(Top<MGEventDialog>(Open("EventDialog", "frost", "event_background", "event_name = 'EV_frost'",
                                    sChildren)),
            nullptr);
  EXPECT_EQ(pGame->GetGameState(), GameState::EVENT_DIALOG);
  ASSERT_TRUE(Script()->DoLuaString("RefuseEvent() FadeOut()"));
  EXPECT_FALSE(pFrost->IsActive());
  // A refused event is neither running nor free to start: its timer has to run out first.
  EXPECT_FALSE(pFrost->CanStart());
  ASSERT_NE(pFrost->GetTimer(), nullptr);
  // Cooldown and duration add up: 300 + 60 = 360. No frame has run since the refusal, so the whole
  // 360 is still left on the timer.
  EXPECT_FLOAT_EQ(pFrost->GetTimer()->GetLength(), 360.f);
  EXPECT_FLOAT_EQ(pFrost->GetTimer()->GetTimeLeft(), 360.f);
  EXPECT_EQ(pGame->GetTuning().m_fGatherFactor, fGatherFactor);
  EXPECT_EQ(pGame->GetTuning().m_fGatherFactorEvent, fGatherFactorEvent);
  Frame(500);
  Frame(33);
  EXPECT_EQ(Wm().GetModalCount(), 1);
  EXPECT_EQ(pGame->GetGameState(), GameState::PLAYING);
}

// A fading tip dialog is covered by a tutorial dialog, an event dialog or a box that holds the
// world. Under the first two the fade goes on and the tip closes beneath them; under the third it
// stands still.
TEST_F(FaeryDialogTest, AFadingDialogCoveredByAnotherGoesOnFadingAndClosesBeneathItUnlessTheCoverFreezesIt) {
  MGGame* pGame = NewGame();
  ASSERT_TRUE((Register<MGEvent, MGEventDesc>(Class::MG_EVENT, "EV_rain")));
  ASSERT_TRUE((Register<MGTip, MGTipDesc>(Class::MG_TIP, "TIP_a")));
  struct Case {
    const char* sCover;  // the dialog opened over the fading tip
    bool bTipCloses;
    GameState eStateAfter;  // once the tip's fade would be over
  };
  // The second row also guards the game state: the tip closes while the event dialog is open, and
  // that must not put the game back to PLAYING. In the third row the tip is still open, so its
  // state stays.
  const Case cases[] = {
      {"tuto", true, GameState::PLAYING},
      {"event", true, GameState::EVENT_DIALOG},
      {"okboxwindow", false, GameState::TIP_DIALOG},
  };
  int i = 0;
  for (const Case& c : cases) {
    const str sCover = c.sCover;
    TModalWindow* pTipLayer = Open("TipDialog", lw::Format("tips%d", i++), "tip_background", "",
                                   "{ type = 'Text', name = 'text' }, { type = 'Button', name = 'OK' }");
    MGTipDialog* pTip = Top<MGTipDialog>(pTipLayer);
    ASSERT_NE(pTip, nullptr);
    ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
    Frame(100);
    // The tip dialog starts at full alpha, and 100 ms of a 500 ms fade take 0.2 away, leaving 0.8.
    EXPECT_NEAR(pTip->GetFadeAlpha(), 0.8f, 1e-3f) << sCover;
    if (sCover == "tuto") {
      ASSERT_NE(Top<MGTutoDialog>(OpenTuto("cover", "")), nullptr);
    } else if (sCover == "event") {
      ASSERT_NE(Top<MGEventDialog>(Open("EventDialog", "cover", "event_background", "event_name = 'EV_rain'",
                                        "{ type = 'Button', name = 'OK' }, { type = 'Button', name = 'NO' }")),
                nullptr);
    } else {
      // The holds_world key is what freezes the tip below.
      ASSERT_NE(Top<MGDialog>(Open("Dialog", sCover, "box_background", "holds_world = true", "")), nullptr);
    }
    ASSERT_EQ(Wm().GetModalCount(), 3) << sCover;
    // The cover's first tick: the tip's time under it counts from its own last tick.
    Frame(200);
    // 200 ms more take another 0.4: 0.8 - 0.4 = 0.4. Under the box that holds the world the alpha
    // must still be 0.8.
    EXPECT_NEAR(pTip->GetFadeAlpha(), c.bTipCloses ? 0.4f : 0.8f, 1e-3f) << sCover;
    // The remaining 0.4 needs 200 ms, so 250 ms end the fade. The short frame after it lets the
    // closed layer go, which leaves the base layer and the cover.
    Frame(250);
    Frame(33);
    EXPECT_EQ(Wm().GetModalCount(), c.bTipCloses ? 2 : 3) << sCover;
    if (!c.bTipCloses) {
      EXPECT_NEAR(pTip->GetFadeAlpha(), 0.8f, 1e-3f) << sCover;
    }
    EXPECT_EQ(pGame->GetGameState(), c.eStateAfter) << sCover;
    // The tip's layer may be deleted by now, so its pointer is compared and not followed.
    EXPECT_NE(Wm().GetTopModalWindow(), pTipLayer) << sCover;
    Wm().PopAllModals();
    Frame(0);
    // The rows leave the game in different states, so it is set back by hand before the next tip
    // dialog opens.
    pGame->SetGameState(GameState::PLAYING);
  }
}
