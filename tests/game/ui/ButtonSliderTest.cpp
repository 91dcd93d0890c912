// The button slider, the internal button and the text entry, driven by pointer and key events through the window
// manager as the player gives them.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/MGButtonSlider.h"
#include "game/ui/MGInternalButton.h"
#include "game/ui/MGTextEdit.h"
#include "sdk/core/TEvent.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

// Five radio buttons 40 wide, 20 apart, in a slider 300 wide placed at (100, 100): centres at 20, 80, 140, 200,
// 260; each press counts itself in gPressed.
str SliderLayout(const char* sButtonType) {
  // The returned string is a Lua chunk that yields one table. The slider's table is left open here
  // so that the buttons can be appended as its children, and the last line closes slider, window
  // and chunk.
  str s = "return { type = 'Window', name = 'top', { type = 'ButtonSlider', name = 'slider', x = 100, y = 100, "
          "w = 300, h = 40, ";
  for (int i = 0; i < 5; ++i) {
    // Button i covers x from i * 60 to i * 60 + 40, so button 3 covers 180 to 220 with its centre
    // at 200. Button 1 alone starts on, which is why a cancelled drag in the tests returns to 80.
    s += lw::Format("{ type = '%s', name = 'button%d', x = %d, y = 0, w = 40, h = 40, kind = 'radio', "
                    "group = 'speed', on = %s, command = function() gPressed = %d end }, ",
                    sButtonType, i, i * 60, i == 1 ? "true" : "false", i);
  }
  return s + "} }";
}

} // namespace

class ButtonSliderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The layouts name these types as strings, so the factories have to be registered before a
    // test opens one.
    Wm().AddWindowType("ButtonSlider", MGButtonSlider::Factory);
    Wm().AddWindowType("InternalButton", MGInternalButton::Factory);
    Wm().AddWindowType("TextEdit", MGTextEdit::Factory);
    Wm().SetScreenSize(1024, 768);
  }
  void TearDown() override {
    // The windows go while the engine is still up, before the base fixture takes it down.
    Wm().DestroyAllWindows();
    EngineTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }

  MGButtonSlider* OpenSlider(const char* sButtonType) {
    WriteUserFile("user:ui/slider.lua", SliderLayout(sButtonType));
    // -1 is no button's number, so it means that no command has run. Setting it at each opening
    // keeps a press from an earlier row out of the next one.
    Script()->DoLuaString("gPressed = -1");
    TModalWindow* pLayer = Wm().DoModal("user:ui/slider.lua");
    return pLayer ? MGFindChild<MGButtonSlider>(pLayer, "slider") : nullptr;
  }
  // Takes screen coordinates, unlike the direct OnMouse calls in the tests, which take the
  // slider's own: screen (300, 120) is (200, 20) in the slider.
  static void Send(TEvent::EType eType, int x, int y) {
    TEvent ev(eType);
    ev.point = TPoint(x, y);
    Wm().HandleEvent(ev);
  }
  int Pressed() { return static_cast<int>(EvalNumber("gPressed")); }
};

// Calls the slider's handlers directly, without the window manager's routing, and checks position,
// grab and command after each step, so a failure names the step that broke.
TEST_F(ButtonSliderTest, PressDragReleaseAndLeave) {
  struct Step {
    char cAction;  // d down, m move, u up, l leave (a move far off the slider... then its leave)
    int iX;        // in the slider's coordinates
    float fSlideX;
    bool bGrabbed;
    int iPressed;
  };
  struct Row {
    const char* sCase;
    std::vector<Step> vSteps;
  };
  // The position follows the pointer, not the button's centre: a press at 60, the left edge of
  // button 1, gives 60. Drags are held between 20 and 280, half a button from either end of the
  // 300 width. A release at 150 is 10 from the centre at 140 and 50 from the one at 200, so button
  // 2 is pressed; 110 is 30 from both 80 and 140, and the later wins.
  const Row kRows[] = {
      {"a press between two buttons grabs nothing, the slide stays",
       {{'d', 50, 0.f, false, -1}, {'m', 10, 0.f, false, -1}, {'u', 10, 0.f, false, -1}}},
      {"a drag far left keeps the centre half a button inside; the release snaps and presses",
       {{'d', 200, 200.f, true, -1}, {'m', -500, 20.f, true, -1}, {'m', 900, 280.f, true, -1},
        {'u', 150, 140.f, false, 2}}},
      {"halfway between two buttons the later one wins", {{'d', 60, 60.f, true, -1}, {'u', 110, 140.f, false, 2}}},
      {"leaving while dragging goes back onto the button that is on, nothing is pressed",
       {{'d', 260, 260.f, true, -1}, {'m', 10, 20.f, true, -1}, {'l', 0, 80.f, false, -1},
        {'u', 260, 80.f, false, -1}}},
  };
  for (const Row& row : kRows) {
    MGButtonSlider* pSlider = OpenSlider("Button");
    ASSERT_NE(pSlider, nullptr) << row.sCase;
    for (const Step& step : row.vSteps) {
      switch (step.cAction) {
        case 'd': pSlider->OnMouseDown(TPoint(step.iX, 20)); break;
        case 'm': pSlider->OnMouseMove(TPoint(step.iX, 20)); break;
        case 'u': pSlider->OnMouseUp(TPoint(step.iX, 20)); break;
        case 'l': pSlider->OnMouseLeave(); break;
      }
      EXPECT_FLOAT_EQ(pSlider->GetSlidePosition().x, step.fSlideX) << row.sCase << " at " << step.cAction << step.iX;
      EXPECT_EQ(pSlider->GetGrabbedButton() != nullptr, step.bGrabbed) << row.sCase << " at " << step.cAction;
      EXPECT_EQ(Pressed(), step.iPressed) << row.sCase << " at " << step.cAction << step.iX;
    }
    Wm().PopModal();
    Wm().RunFrame(0);
  }
}

TEST_F(ButtonSliderTest, TheSliderListensOnceAndStopsWhenItGoes) {
  MGButtonSlider* pSlider = OpenSlider("Button");
  ASSERT_NE(pSlider, nullptr);
  pSlider->OnMouseDown(TPoint(80, 20));
  pSlider->OnMouseMove(TPoint(90, 20));
  pSlider->OnMouseMove(TPoint(100, 20));
  EXPECT_TRUE(Wm().IsMouseListener(pSlider));
  pSlider->OnMouseLeave();
  EXPECT_FALSE(Wm().IsMouseListener(pSlider)) << "one leave ends a listening of many moves";
  // Closed in the middle of a drag: the manager sends nothing more to it.
  pSlider->OnMouseMove(TPoint(90, 20));
  Wm().PopModal();
  Wm().RunFrame(0);
  // The point lies outside the slider, which covers 100 to 400 by 100 to 140 on the screen.
  // pSlider is not used once its layer is popped; only the manager and the Lua global are.
  Send(TEvent::kMouseMove, 500, 500);
  Send(TEvent::kMouseUp, 500, 500);
  EXPECT_EQ(Pressed(), -1);
}

// Here the events go through the window manager, so the press lands on a child button, and the
// slider can only start its drag if that press also reaches it.
TEST_F(ButtonSliderTest, InternalButtonsLetTheSliderSeeThePress) {
  MGButtonSlider* pSlider = OpenSlider("InternalButton");
  ASSERT_NE(pSlider, nullptr);
  // Screen point of button3's middle: the slider is at (100, 100).
  Send(TEvent::kMouseDown, 100 + 200, 120);
  EXPECT_NE(pSlider->GetGrabbedButton(), nullptr);
  EXPECT_FLOAT_EQ(pSlider->GetSlidePosition().x, 200.f);
  Send(TEvent::kMouseMove, 100 + 150, 120);
  Send(TEvent::kMouseUp, 100 + 150, 120);
  EXPECT_EQ(Pressed(), 2) << "released at 150: the nearest centre is button2's, 140";
  EXPECT_EQ(pSlider->GetGrabbedButton(), nullptr);
}

class TextEditTest : public ButtonSliderTest {
 protected:
  // sKeys is spliced in after text = '', so a test that passes its own text relies on the later
  // value standing. An empty sKeys still parses, since Lua allows a trailing comma in a table.
  MGTextEdit* OpenEntry(const str& sKeys) {
    WriteUserFile("user:ui/entry.lua",
                  "return { type = 'Window', name = 'top', "
                  "{ type = 'TextEdit', name = 'entry', x = 10, y = 10, w = 200, h = 30, text = '', " +
                      sKeys +
                      " }, { type = 'Button', name = 'ok', x = 10, y = 50, w = 60, h = 30, visible = false } }");
    TModalWindow* pLayer = Wm().DoModal("user:ui/entry.lua");
    return pLayer ? MGFindChild<MGTextEdit>(pLayer, "entry") : nullptr;
  }
  static void Type(char c) {
    TEvent ev(TEvent::kChar);
    // Going through unsigned char keeps a byte above 127 from turning into a negative character
    // code.
    ev.character = static_cast<unsigned char>(c);
    Wm().HandleEvent(ev);
  }
  static void Key(int key) {
    TEvent ev(TEvent::kKeyDown);
    ev.key = key;
    Wm().HandleEvent(ev);
  }
  // Looks in the top modal window, so the entry's layer must be the one on top. What it reads is
  // the enabled state, which the layout's visible = false starts as false.
  bool OkShown() { return Wm().GetTopModalWindow()->GetChildWindow("ok", -1)->IsEnabled(); }
};

TEST_F(TextEditTest, TheOkWindowFollowsTheLengthAgainstTheMinimum) {
  struct Step {
    char cKey;  // a character, or '\b' for a backspace
    bool bShown;
  };
  // With a minimum of 3: the third character shows OK, a backspace down to two hides it again.
  const Step kSteps[] = {{'a', false}, {'b', false}, {'c', true}, {'d', true}, {'\b', true}, {'\b', false},
                         {'e', true}};
  MGTextEdit* pEntry = OpenEntry("enablewindow = 'ok', minacceptedlength = 3");
  ASSERT_NE(pEntry, nullptr);
  Wm().SetFocus(pEntry);
  for (const Step& step : kSteps) {
    // Backspace is sent as a key press with code 8, while letters are sent as character events.
    if (step.cKey == '\b') Key(8);
    else Type(step.cKey);
    EXPECT_EQ(OkShown(), step.bShown) << "after '" << step.cKey << "', text \"" << pEntry->GetText() << "\"";
  }
}

TEST_F(TextEditTest, TheFirstClickClearsAndValidatingRunsTheCommandIfAny) {
  Script()->DoLuaString("gValidated = 0");
  MGTextEdit* pEntry = OpenEntry("text = 'Your name', clearonselection = true, "
                                 "command = function() gValidated = gValidated + 1 end");
  ASSERT_NE(pEntry, nullptr);
  // (20, 20) is inside the entry, which covers 10 to 210 by 10 to 40.
  Send(TEvent::kMouseDown, 20, 20);
  Send(TEvent::kMouseUp, 20, 20);
  EXPECT_EQ(pEntry->GetText(), "");
  Type('x');
  Send(TEvent::kMouseDown, 20, 20);
  EXPECT_EQ(pEntry->GetText(), "x") << "only the first click clears";
  Key('\r');
  EXPECT_EQ(EvalNumber("gValidated"), 1);

  // Validating at once takes the offered text: only a key that edits it clears it.
  Wm().PopModal();
  Script()->DoLuaString("gTaken = nil");
  MGTextEdit* pOffered = OpenEntry("text = 'Oakfolk', clearonselection = true, "
                                   "command = function(name) gTaken = name end");
  ASSERT_NE(pOffered, nullptr);
  // Focus is given by call and not by a click, because a click would clear the offered text.
  Wm().SetFocus(pOffered);
  Key('\r');
  EXPECT_EQ(pOffered->GetText(), "Oakfolk");
  EXPECT_EQ(Script()->GetGlobalString("gTaken"), "Oakfolk");

  // Without a command the validating key does nothing.
  Wm().PopModal();
  MGTextEdit* pBare = OpenEntry("");
  ASSERT_NE(pBare, nullptr);
  Wm().SetFocus(pBare);
  Key('\r');
  // The counter is a Lua global that outlives the layers, so it still holds the 1 from the first
  // entry; a 2 would mean that the bare entry had run something.
  EXPECT_EQ(EvalNumber("gValidated"), 1);
}

TEST_F(TextEditTest, IsValidNormalisesSpacesAndGoesWithTheEntry) {
  MGTextEdit* pEntry = OpenEntry("minacceptedlength = 3");
  ASSERT_NE(pEntry, nullptr);
  struct Row {
    const char* sName;
    bool bValid;
  };
  // The length is counted after the spaces are normalised: "  a " has four characters but comes
  // down to one and fails, while " a  b " comes down to "a b", exactly the minimum of 3.
  const Row kRows[] = {{"abc", true}, {"ab", false}, {"   ", false}, {" a  b ", true}, {"  a ", false}, {"", false}};
  for (const Row& row : kRows) {
    // The and/or turns Lua's boolean into a number that EvalNumber can read, and LuaQuote makes
    // the name a valid Lua literal.
    Script()->DoLuaString(str("gValid = IsValid(") + lw::LuaQuote(row.sName) + ") and 1 or 0");
    EXPECT_EQ(EvalNumber("gValid"), row.bValid ? 1 : 0) << '"' << row.sName << '"';
  }
  Wm().PopModal();
  // IsValid is a Lua global that exists only as long as the entry, so its absence is checked after
  // the pop and one frame.
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("IsValid == nil and 1 or 0"), 1);
}

TEST_F(TextEditTest, TheCommandGetsTheTextFromTheValidatingKeyOrTheOkButtonsMessage) {
  Script()->DoLuaString("gNames = {}");
  MGTextEdit* pEntry = OpenEntry("command = function(name) table.insert(gNames, name) end");
  ASSERT_NE(pEntry, nullptr);
  // No click first: the entry has the keys of its layer from its opening.
  for (char c : str("Oak")) Type(c);
  Key('\r');
  // The message runs the same command as the key. The second "Oak" also shows that validating
  // leaves the text in place.
  Script()->DoLuaString("SendMessage('validate')");
  // The names are joined into one string because the check reads a string global, not a table.
  Script()->DoLuaString("gEvalText = table.concat(gNames, ',')");
  EXPECT_EQ(Script()->GetGlobalString("gEvalText", ""), "Oak,Oak");
}
