/*
 * Exercises what a game window class is built from: class identity, typed child lookup, script
 * globals bound to a window, and the game state a window sets while it is open. The fixture
 * registers small window classes under layout type names; each test then writes Lua layouts to
 * user files, opens them as modal layers and checks the windows they produce. Closing goes through
 * the modal stack, either by PopModal or by the script's CloseWindow. The state window works on
 * g_Game, which outlives a single test, so the state test sets the current state before each
 * opening.
 */
#include <gtest/gtest.h>

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "game/ui/MGWindowState.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

enum class TestState { LOADING = 0, PLAYING = 1, MAP = 2, OPTIONS = 3, PAUSED = 5 };

// Stands for the game object's two state fields.
struct TestGame {
  TestState m_eGameState = TestState::PLAYING;
  TestState m_ePreviousGameState = TestState::LOADING;
};
TestGame g_Game;

// A dialog base and two dialogs, as the game's dialogs are built.
class MGTestDialog : public TWindow {
  MG_WINDOW_CLASS(MGTestDialog, TWindow)
public:
  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    // Every dialog derived from this one binds the same global name, so the dialog opened last is
    // the one a script's FadeOut() reaches.
    m_Globals.BindMethod("FadeOut", this, &MGTestDialog::FadeOut);
  }
  void FadeOut() { ++m_iFades; }
  int m_iFades = 0;

protected:
  // Protected so that derived dialogs bind their own names through the same object, which keeps
  // all of a window's globals together for clearing when it closes.
  MGWindowGlobals m_Globals;
};

class MGTestEventDialog : public MGTestDialog {
  MG_WINDOW_CLASS(MGTestEventDialog, MGTestDialog)
public:
  void Init(TWindowStyle& style) override {
    // The base call binds FadeOut, so an event dialog ends up with two globals; without it only
    // AcceptEvent would exist.
    MGTestDialog::Init(style);
    m_Globals.BindMethod("AcceptEvent", this, &MGTestEventDialog::Accept);
  }
  void Accept() { m_bAccepted = true; }
  bool m_bAccepted = false;
};

// Adds only a class identity: it inherits the FadeOut binding, and is a sibling of the event
// dialog for the kind checks.
class MGTestTipDialog : public MGTestDialog {
  MG_WINDOW_CLASS(MGTestTipDialog, MGTestDialog)
};

class MGTestFillSlider : public TSlider {
  MG_WINDOW_CLASS(MGTestFillSlider, TSlider)
};

// A window standing for a game state.
class MGTestMapWindow : public TWindow {
  MG_WINDOW_CLASS(MGTestMapWindow, TWindow)
public:
  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    MGEnterWindowState(g_Game.m_eGameState, g_Game.m_ePreviousGameState, TestState::MAP);
  }
  ~MGTestMapWindow() override {
    // Done in the destructor, so it happens however the window is closed. The state it goes to is
    // fixed, not the one the window was opened from.
    MGLeaveWindowState(g_Game.m_eGameState, g_Game.m_ePreviousGameState, TestState::PLAYING);
  }
};

} // namespace

class WindowPatternTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Layouts refer to classes by these strings, so they must be registered before Open loads a
    // layout that uses them.
    Wm().AddWindowType("Dialog", MGTestDialog::Factory);
    Wm().AddWindowType("EventDialog", MGTestEventDialog::Factory);
    Wm().AddWindowType("TipDialog", MGTestTipDialog::Factory);
    Wm().AddWindowType("OurSlider", MGTestFillSlider::Factory);
    Wm().AddWindowType("MapWindow", MGTestMapWindow::Factory);
  }
  TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  // Returns the first window inside the new modal layer, or null when there is no layer or it is
  // empty. Reusing a name overwrites the earlier file, and opened layers stay stacked until
  // popped.
  TWindow* Open(const str& name, const str& lua) {
    WriteUserFile("user:" + name, lua);
    TModalWindow* pLayer = Wm().DoModal("user:" + name);
    return pLayer && !pLayer->GetChildren().empty() ? pLayer->GetChildren().front() : nullptr;
  }
};

TEST_F(WindowPatternTest, GameWindowsAreKindsOfTheirOwnClassTheirGameAncestorsAndTheirSdkBase) {
  TWindow* event = Open("event.lua", R"(return { type = "EventDialog", name = "event" })");
  TWindow* tip = Open("tip.lua", R"(return { type = "TipDialog", name = "tip" })");
  TWindow* slider = Open("slider.lua", R"(return { type = "OurSlider", name = "slider" })");
  // Must stop the test here, since the table below calls methods on all three pointers.
  ASSERT_TRUE(event && tip && slider);
  struct Case {
    TWindow* w;
    TWindow::TypeId id;
    bool expected;
  } cases[] = {
      {event, MGTestEventDialog::ClassId(), true}, {event, MGTestDialog::ClassId(), true},
      {event, TWindow::ClassId(), true},           {event, MGTestTipDialog::ClassId(), false},
      {tip, MGTestEventDialog::ClassId(), false},  {tip, MGTestDialog::ClassId(), true},
      {slider, MGTestFillSlider::ClassId(), true}, {slider, TSlider::ClassId(), true},
      {slider, MGTestDialog::ClassId(), false},    {slider, TText::ClassId(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.w->IsKindOf(c.id), c.expected) << c.w->GetTypeName();
  // The name is the class's, whatever name the type was registered under.
  EXPECT_STREQ(slider->GetTypeName(), "MGTestFillSlider");
  EXPECT_STREQ(event->GetTypeName(), "MGTestEventDialog");
  // The type id is the factory's address: the layout's type and the class agree.
  EXPECT_EQ(MGTestFillSlider::ClassId(), reinterpret_cast<TWindow::TypeId>(Wm().GetWindowFactory("OurSlider")));
}

TEST_F(WindowPatternTest, ATypedChildLookupNeedsTheNameAndTheClassAndReportsARequiredChildThatIsMissing) {
  TWindow* dialog = Open("dialog.lua", R"(
    return { type = "Dialog", name = "dialog",
      { type = "Window", name = "frame", { type = "Text", name = "title", text = "hello" } },
      { type = "Image", name = "body" } } )");
  ASSERT_NE(dialog, nullptr);
  // The title lies inside "frame", so this passes only if the search goes below the direct
  // children.
  EXPECT_NE(MGFindChild<TText>(dialog, "title"), nullptr);
  // The name matches but the child is an image, so the typed lookup gives null.
  EXPECT_EQ(MGFindChild<TText>(dialog, "body"), nullptr);
  EXPECT_NE(MGFindChild<TImage>(dialog, "body"), nullptr);
  EXPECT_EQ(MGFindChild<TText>(dialog, "nothing"), nullptr);
  EXPECT_EQ(MGFindChild<TText>(nullptr, "title"), nullptr);
  // Has to come before the required lookups, which do write to the log; it shows that a failed
  // optional lookup stays silent, even with a null parent.
  EXPECT_EQ(ReadLog(), "");

  EXPECT_EQ(MG_REQUIRE_CHILD(TText, dialog, "body"), nullptr);
  EXPECT_EQ(MG_REQUIRE_CHILD(TText, dialog, "nothing"), nullptr);
  str log = ReadLog();
  EXPECT_NE(log.find("ERROR ( ID : 12 )"), str::npos) << log;
  EXPECT_NE(log.find("child \"body\" of window \"dialog\" is a TImage"), str::npos) << log;
  EXPECT_NE(log.find("child \"nothing\" of window \"dialog\" is missing"), str::npos) << log;
  // One box for each of the two failed required lookups.
  EXPECT_EQ(QueuedBoxes(), 2);
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
}

TEST_F(WindowPatternTest, AClosingWindowClearsOnlyTheGlobalsThatAreStillItsOwn) {
  TWindow* first = Open("event.lua", R"(return { type = "EventDialog", name = "first" })");
  ASSERT_NE(first, nullptr);
  Script()->DoLuaString("FadeOut() AcceptEvent()");
  auto* pFirst = static_cast<MGTestEventDialog*>(first);
  EXPECT_EQ(pFirst->m_iFades, 1);
  EXPECT_TRUE(pFirst->m_bAccepted);

  // A second dialog takes "FadeOut" over; the first one closing must not take it away from it.
  TWindow* second = Open("tip.lua", R"(return { type = "TipDialog", name = "second" })");
  ASSERT_NE(second, nullptr);
  // The first dialog lies under the second, so its own layer is named here; PopModal without an
  // argument is kept for the one left at the end.
  Wm().PopModal(first->FindParentModal());
  EXPECT_TRUE(Script()->IsGlobalFunction("FadeOut"));
  EXPECT_FALSE(Script()->IsGlobalFunction("AcceptEvent"));
  EXPECT_EQ(EvalNumber("AcceptEvent == nil and 1 or 0"), 1);
  Script()->DoLuaString("FadeOut()");
  // One, not two: the earlier FadeOut() call went to the first dialog's counter.
  EXPECT_EQ(static_cast<MGTestTipDialog*>(second)->m_iFades, 1);

  Wm().PopModal();
  EXPECT_EQ(EvalNumber("FadeOut == nil and 1 or 0"), 1);
}

TEST_F(WindowPatternTest, AStateWindowAlwaysLeavesTheGameInPlayWithItsOwnStateAsThePreviousOne) {
  for (TestState before : {TestState::PLAYING, TestState::PAUSED, TestState::OPTIONS}) {
    // Needed on each round because closing the window leaves PLAYING behind. With PAUSED, opening
    // gives MAP with PAUSED as previous, and closing gives PLAYING with MAP as previous.
    g_Game.m_eGameState = before;
    ASSERT_NE(Open("map.lua", R"(return { type = "MapWindow", name = "map" })"), nullptr);
    EXPECT_EQ(g_Game.m_eGameState, TestState::MAP);
    EXPECT_EQ(g_Game.m_ePreviousGameState, before);
    // The window must be destroyed by the time this returns, since its destructor sets the state
    // checked next.
    Wm().DoLuaString(Wm().GetTopModalWindow(), "CloseWindow()");
    EXPECT_EQ(g_Game.m_eGameState, TestState::PLAYING);
    EXPECT_EQ(g_Game.m_ePreviousGameState, TestState::MAP);
  }
}
