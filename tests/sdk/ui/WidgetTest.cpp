/*
 * Runs the interface's widgets against small layouts written as Lua scripts and opened as modal
 * layers over the fixture's own window manager. Input arrives either through direct calls on a
 * widget or as events sent through the manager, which finds the window under the pointer or the
 * one with the focus. Button and slider commands leave their traces in Lua globals, which the
 * tests read back to see what ran and how often. Two text entries log the text they hold as each
 * key is offered, which shows the order of asking and applying. The style getters are tested
 * without any window, on Lua tables alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TTextEdit.h"
#include "sdk/ui/TWindowFader.h"
#include "sdk/ui/UiTestSupport.h"

namespace {

// Records the text as KeyHit sees it.
class RecordingEdit : public TTextEdit {
public:
  static TWindow* Factory() { return new RecordingEdit(); }
  // Logs before handing the key on, so an entry shows the text without that key. An entry is the
  // key's kind, a colon and the text: a character offered to "ab" gives "0:ab".
  bool KeyHit(int kind, int character) override {
    m_vSeen.push_back(lw::Format("%d:%s", kind, GetText().c_str()));
    return TTextEdit::KeyHit(kind, character);
  }
  // Characters of more than one byte in UTF-8 come here instead of to KeyHit; "u:" marks them in
  // the same log, so the order across both paths is kept.
  bool KeyHitUTF8(const char* pUtf8) override {
    m_vSeen.push_back("u:" + GetText());
    return TTextEdit::KeyHitUTF8(pUtf8);
  }
  std::vector<str> m_vSeen;
};

// Refuses digits, as a name entry might.
class NoDigitEdit : public RecordingEdit {
public:
  static TWindow* Factory() { return new NoDigitEdit(); }
  // The recording base is asked first, so a refused digit still appears in the log. The kind is
  // tested as well, which limits the refusal to typed characters.
  bool KeyHit(int kind, int character) override {
    bool bTake = RecordingEdit::KeyHit(kind, character);
    return bTake && !(kind == kKeyChar && character >= '0' && character <= '9');
  }
};

} // namespace

class WidgetTest : public UiTest {
protected:
  // Null when the name is missing or belongs to another class; the tests use the result unchecked,
  // so the names must match the layout.
  TButton* Button(const str& name) { return Find<TButton>(name); }
};

// Each command adds its own letter to gPressed. r2 sits in a nested window but shares the group
// "speed" with r1, so a group must reach across parents; "other" is in a group of its own and has
// to stay on throughout.
TEST_F(WidgetTest, PressSwitchesTheOnStateAsTheButtonKindSays) {
  ASSERT_NE(Wm().DoModal(WriteLayout("buttons.lua", R"(
    gPressed = ""
    local function note(n) return function() gPressed = gPressed .. n end end
    return { type = "Window", name = "panel",
      { type = "Button", name = "push", command = note("p") },
      { type = "Button", name = "toggle", kind = "toggle", command = note("t") },
      { type = "Button", name = "r1", kind = "radio", group = "speed", on = true, command = note("1") },
      { type = "Window", name = "box",
        { type = "Button", name = "r2", kind = "radio", group = "speed", command = note("2") } },
      { type = "Button", name = "other", kind = "radio", group = "sound", on = true } } )")),
            nullptr);
  // The steps build on each other: each starts from the on states the previous one left, so they
  // can't be reordered. Pressing r2 a second time leaves it on, where a toggle would go off.
  struct Step {
    const char* press;
    const char* onAfter;  // the buttons that are on afterwards, in layout order
  } steps[] = {
      {"push", "r1 other"},      {"toggle", "toggle r1 other"}, {"r2", "toggle r2 other"},
      {"r2", "toggle r2 other"}, {"toggle", "r2 other"},        {"r1", "r1 other"},
  };
  for (const Step& s : steps) {
    Button(s.press)->Press();
    str on;
    for (const char* name : {"push", "toggle", "r1", "r2", "other"}) {
      if (Button(name)->IsOn()) on += (on.empty() ? "" : " ") + str(name);
    }
    EXPECT_EQ(on, s.onAfter) << "after pressing " << s.press;
  }
  // One letter for each of the six presses. The second "2" shows that a radio button runs its
  // command even when it was on already.
  EXPECT_EQ(Script().GetGlobalString("gPressed"), "pt22t1");
}

TEST_F(WidgetTest, TheStatePictureFollowsTheOnStateAndTheMouseState) {
  ASSERT_NE(Wm().DoModal(WriteLayout("pictures.lua", R"(
    return { type = "Button", name = "b", w = 80, h = 40, images = { "", "", "", "" } } )")),
            nullptr);
  TButton* b = Button("b");
  // Collects the numbers of the enabled image children. A missing image is skipped, and two
  // enabled at once would give two digits, so a match with a single digit also proves the others
  // are hidden.
  auto shown = [&]() {
    str s;
    for (int i = 0; i < 4; ++i) {
      TWindow* w = b->GetChildWindow(lw::Format("image%d", i), 1);
      if (w && w->IsEnabled()) s += std::to_string(i);
    }
    return s;
  };
  // Being on swaps the normal and down pictures (0 and 1) and replaces the hover picture 2 with 3.
  struct Case {
    bool on;
    TButton::EMouseState state;
    const char* picture;
  } cases[] = {
      {false, TButton::kMouseNormal, "0"}, {false, TButton::kMouseDown, "1"}, {false, TButton::kMouseHover, "2"},
      {true, TButton::kMouseNormal, "1"},  {true, TButton::kMouseDown, "0"},  {true, TButton::kMouseHover, "3"},
  };
  for (const Case& c : cases) {
    b->SetOn(c.on);
    b->SetState(c.state);
    EXPECT_EQ(shown(), c.picture) << c.on << " " << c.state;
  }
  // Without a down-hover picture, the down one stands in.
  delete b->GetChildWindow("image3", 1);
  // The last case left the button on and in the hover state; passing through normal makes the next
  // call a change of state.
  b->SetState(TButton::kMouseNormal);
  b->SetState(TButton::kMouseHover);
  EXPECT_EQ(shown(), "1");
}

TEST_F(WidgetTest, AClickIsAPressAndAReleaseOverTheButton) {
  ASSERT_NE(Wm().DoModal(WriteLayout("click.lua", R"(
    gClicks = 0
    return { type = "Window", name = "panel",
      { type = "Button", name = "b", x = 100, y = 100, w = 80, h = 40, command = "gClicks = gClicks + 1" } } )")),
            nullptr);
  TButton* b = Button("b");
  Send(TEvent::kMouseMove, TPoint(110, 110));
  EXPECT_EQ(b->GetMouseState(), TButton::kMouseHover);
  // The button covers x 100 to 179 and y 100 to 139, so this press lands on it.
  Send(TEvent::kMouseDown, TPoint(110, 110));
  EXPECT_EQ(b->GetMouseState(), TButton::kMouseDown);
  // Sliding off while pressed lets go of the look; the release elsewhere does nothing.
  Send(TEvent::kMouseMove, TPoint(500, 500));
  EXPECT_EQ(b->GetMouseState(), TButton::kMouseNormal);
  Send(TEvent::kMouseUp, TPoint(500, 500));
  EXPECT_EQ(EvalNumber("gClicks"), 0);
  // A listener is offered moves and releases wherever the pointer is, so the button must not stay
  // one once the press is over.
  EXPECT_FALSE(Wm().IsMouseListener(b));

  // A release over the button without a press on it is no click either.
  Send(TEvent::kMouseUp, TPoint(110, 110));
  EXPECT_EQ(EvalNumber("gClicks"), 0);
  // The last pixel inside the button's right and bottom edges still counts.
  Click(TPoint(179, 139));
  EXPECT_EQ(EvalNumber("gClicks"), 1);
  // The pointer is still over the button after the release, so it goes back to hover and not to
  // normal.
  EXPECT_EQ(b->GetMouseState(), TButton::kMouseHover);
  // A hidden button takes no clicks.
  b->SetEnabled(false);
  Click(TPoint(110, 110));
  EXPECT_EQ(EvalNumber("gClicks"), 1);
}

TEST_F(WidgetTest, AClickMaskLetsOnlyItsOpaquePixelsTakeClicks) {
  ASSERT_NE(Wm().DoModal(WriteLayout("mask.lua", R"(
    gClicks = 0
    return { type = "Button", name = "b", x = 0, y = 0, w = 100, h = 50, command = "gClicks = gClicks + 1" } )")),
            nullptr);
  // Four bytes a pixel with alpha last, so index 3 is the alpha of the left one.
  lw::TImageData mask(2, 1);
  mask.m_vPixels[3] = 255;  // left half opaque, right half transparent
  Button("b")->SetClickMask(TTexture::FromImage(mask, "mask"));
  // The two mask pixels stretch over a width of 100: x 80 falls on the right, transparent one, and
  // x 20 below on the left, opaque one.
  Click(TPoint(80, 10));
  EXPECT_EQ(EvalNumber("gClicks"), 0);
  Click(TPoint(20, 10));
  EXPECT_EQ(EvalNumber("gClicks"), 1);
}

TEST_F(WidgetTest, TheSliderValueFollowsTheThumbAndStaysInRange) {
  ASSERT_NE(Wm().DoModal(WriteLayout("slider.lua", R"(
    gChanges = 0
    return { type = "Window", name = "panel",
      { type = "Slider", name = "h", x = 100, y = 100, w = 220, h = 20, value = 0.25,
        command = function() gChanges = gChanges + 1 end },
      { type = "Slider", name = "v", x = 400, y = 100, w = 20, h = 120, vertical = true } } )")),
            nullptr);
  TSlider* h = Find<TSlider>("h");
  TSlider* v = Find<TSlider>("v");
  EXPECT_FLOAT_EQ(h->GetValue(), 0.25f);
  // The thumb (as wide as the slider is high) travels 200 pixels, centred under the pointer.
  struct Case {
    TSlider* slider;
    TPoint p;
    float value;
  } cases[] = {
      {h, TPoint(10, 10), 0.f},   {h, TPoint(110, 10), 0.5f}, {h, TPoint(210, 10), 1.f}, {h, TPoint(-50, 0), 0.f},
      {h, TPoint(900, 0), 1.f},   {v, TPoint(10, 110), 0.f},  {v, TPoint(10, 10), 1.f},  {v, TPoint(10, 60), 0.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.slider->ValueAt(c.p), c.value) << c.p.x << "," << c.p.y;
  // ValueAt only computes, so the value is still 0.25 and the thumb starts at 0.25 * 200 = 50.
  EXPECT_EQ(h->GetThumbRect(), TRect(50, 0, 70, 20));

  // NaN compares false with everything, so it can slip through a plain range clamp; the slider has
  // to turn it into 0.
  h->SetValue(std::numeric_limits<float>::quiet_NaN(), false);
  EXPECT_EQ(h->GetValue(), 0.f);
  h->SetValue(7.f, false);
  EXPECT_EQ(h->GetValue(), 1.f);
  // Neither the layout's starting value nor SetValue with false as its second argument runs the
  // command.
  EXPECT_EQ(EvalNumber("gChanges"), 0);

  // A drag keeps going off the rail and tells the script once per change.
  Send(TEvent::kMouseDown, TPoint(210, 110));
  EXPECT_FLOAT_EQ(h->GetValue(), 0.5f);
  Send(TEvent::kMouseMove, TPoint(600, 400));
  Send(TEvent::kMouseMove, TPoint(700, 400));
  EXPECT_EQ(h->GetValue(), 1.f);
  Send(TEvent::kMouseUp, TPoint(0, 400));
  EXPECT_EQ(h->GetValue(), 0.f);
  // The press sets 0.5, the first move 1 and the release 0. The move to x 700 stays at 1 and is
  // not reported.
  EXPECT_EQ(EvalNumber("gChanges"), 3);
  EXPECT_FALSE(h->IsDragging());
  // With the drag over, a move across the rail, which would mean 0.5, must change nothing.
  Send(TEvent::kMouseMove, TPoint(210, 110));
  EXPECT_EQ(h->GetValue(), 0.f);
}

TEST_F(WidgetTest, ATextEntryAsksBeforeEachKeyAndAppliesItAfterwards) {
  Wm().AddWindowType("RecordingEdit", RecordingEdit::Factory);
  ASSERT_NE(Wm().DoModal(WriteLayout("edit.lua", R"(
    return { type = "RecordingEdit", name = "e", w = 200, h = 30, maxlength = 3 } )")),
            nullptr);
  // The cast is unchecked; it holds because the factory registered above builds the type this
  // layout names.
  RecordingEdit* e = static_cast<RecordingEdit*>(Wm().GetRootWindow()->GetChildWindow("e"));
  Wm().SetFocus(e);
  // With a maximum of 3, "abc" fills the entry; the control character 1 and the "d" are offered to
  // KeyHit but not inserted.
  for (uint32_t c : {uint32_t('a'), uint32_t('b'), 1u, uint32_t('c'), uint32_t('d')}) Type(c);
  Key(TEvent::kBackspace);
  // Enter is logged as kind 2 and leaves the text "ab" as it is. The three backspaces that follow
  // meet "ab", "a" and an empty text.
  Key(TEvent::kEnter);
  Key(TEvent::kBackspace);
  Key(TEvent::kBackspace);
  Key(TEvent::kBackspace);
  EXPECT_EQ(e->GetText(), "");
  // Each KeyHit saw the text before its key; refused keys (a control character, a fourth character, a backspace
  // on nothing) changed nothing.
  EXPECT_EQ(e->m_vSeen, (std::vector<str>{"0:", "0:a", "0:ab", "0:ab", "0:abc", "1:abc", "2:ab", "1:ab", "1:a",
                                          "1:"}));
}

TEST_F(WidgetTest, APasteIsTypedOneCharacterAtATime) {
  Wm().AddWindowType("NoDigitEdit", NoDigitEdit::Factory);
  ASSERT_NE(Wm().DoModal(WriteLayout("edit.lua", R"(
    return { type = "NoDigitEdit", name = "e", w = 200, h = 30, maxlength = 4 } )")),
            nullptr);
  NoDigitEdit* e = static_cast<NoDigitEdit*>(Wm().GetRootWindow()->GetChildWindow("e"));
  Wm().SetFocus(e);
  // The é takes two bytes but counts as one character towards the maximum of 4, so "aébc" fits.
  TTextEdit::SetClipboardSource([] { return str("a1\xC3\xA9\tbcd"); });
  Key('V', TEvent::kModCtrl);
  // The source is static and would otherwise stay set for later tests.
  TTextEdit::SetClipboardSource(nullptr);
  // The digit the entry refuses is left out; every kept character was asked about with the text before it.
  EXPECT_EQ(e->GetText(), "a\xC3\xA9" "bc");
  // Five entries for seven pasted characters: the tab is dropped and the "d" is cut off by the
  // full entry, both without being asked about. The literal is split before "b" because a hex
  // escape would swallow it as another digit.
  EXPECT_EQ(e->m_vSeen, (std::vector<str>{"0:", "0:a", "u:a", "0:a\xC3\xA9", "0:a\xC3\xA9" "b"}));
}

TEST_F(WidgetTest, StyleGettersAnswerTheirDefaultUnlessTheValueHasTheirType) {
  Script().DoLuaString(R"(
    gLayout = { s = "text", n = 2.75, ns = "12", b = true, zero = 0, t = { 1, 2 }, f = function() end,
                c = { 1, 0.5, 0.25 }, ca = { 0, 0, 1, 0.5 }, hex = "ff000080", short = { 1, 1 }, big = 1e30 }
    gOverlay = { s = "from the opener", n = "not a number" }
  )");
  // The styles are given raw pointers, so the tables are declared first and outlive them.
  std::unique_ptr<TLuaTable> pLayout(Script().GetGlobalTable("gLayout"));
  std::unique_ptr<TLuaTable> pOverlay(Script().GetGlobalTable("gOverlay"));
  TWindowStyle style(pLayout.get());
  TWindowStyle dialog(pLayout.get(), pOverlay.get());
  TWindowStyle empty;

  EXPECT_EQ(style.GetString("s", "d"), "text");
  EXPECT_EQ(style.GetString("n", "d"), "2.75");
  EXPECT_EQ(style.GetString("t", "d"), "d");
  EXPECT_EQ(style.GetString("missing", "d"), "d");
  // A string that reads as a number is converted, while "text" on the next line gives the default.
  EXPECT_EQ(style.GetNumber("ns", -1), 12);
  EXPECT_EQ(style.GetNumber("s", -1), -1);
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(style.GetInt("n", -1), 2);
  // Converting 1e30 to int directly is undefined in C++, so the getter has to stop at the largest
  // int.
  EXPECT_EQ(style.GetInt("big", -1), std::numeric_limits<int>::max());
  EXPECT_TRUE(style.GetBool("b", false));
  EXPECT_TRUE(style.GetBool("zero", true));  // only booleans count
  EXPECT_TRUE(style.GetBool("missing", true));
  // GetTable and GetFunction return an object the caller must delete, hence the unique_ptr here
  // and around the temporaries below.
  std::unique_ptr<TLuaTable> pTable(style.GetTable("t"));
  ASSERT_NE(pTable, nullptr);
  EXPECT_EQ(pTable->GetSize(), 2);
  EXPECT_EQ(std::unique_ptr<TLuaTable>(style.GetTable("s")), nullptr);
  EXPECT_NE(std::unique_ptr<TLuaFunction>(style.GetFunction("f")), nullptr);
  EXPECT_EQ(std::unique_ptr<TLuaFunction>(style.GetFunction("t")), nullptr);

  // Three numbers get an alpha of 1, and the hex string is read as red, green, blue, alpha, so its
  // last "80" is 128 / 255. Two numbers or a string that is no colour give the default.
  struct ColorCase {
    const char* key;
    TColor expected;
  } colors[] = {
      {"c", TColor(1, 0.5f, 0.25f, 1)}, {"ca", TColor(0, 0, 1, 0.5f)}, {"hex", TColor(1, 0, 0, 128 / 255.f)},
      {"short", TColor(0.1f, 0.2f, 0.3f, 0.4f)}, {"s", TColor(0.1f, 0.2f, 0.3f, 0.4f)},
  };
  for (const ColorCase& c : colors) {
    TColor got = style.GetColor(c.key, TColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.key;
    EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.key;
    EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.key;
    EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.key;
  }

  // The opener's fields come first, even of another type; the layout answers for the rest.
  EXPECT_EQ(dialog.GetString("s", "d"), "from the opener");
  // The opener's "not a number" hides the layout's 2.75, and the answer is the default; the getter
  // does not fall through to the layout.
  EXPECT_EQ(dialog.GetNumber("n", -1), -1);
  EXPECT_EQ(dialog.GetNumber("ns", -1), 12);
  EXPECT_EQ(empty.GetString("s", "d"), "d");
  EXPECT_FALSE(empty.Has("s"));
}

// The layout puts targets at several depths, among them a picture inside a text and the children a
// button makes for itself: its label, named "text", and its images.
TEST_F(WidgetTest, AFaderReachesEveryTextAndPictureAtAnyDepth) {
  ASSERT_NE(Wm().DoModal(WriteLayout("fade.lua", R"(
    return { type = "Window", name = "dialog",
      { type = "Text", name = "t1", text = "hello" },
      { type = "Window", name = "group",
        { type = "Image", name = "i1", color = { 1, 1, 1, 1 } },
        { type = "Text", name = "t2", text = "deep", { type = "Image", name = "i2" } } },
      { type = "Button", name = "b", text = "ok", images = { "", "" } } } )")),
            nullptr);
  TWindowFader fader(0.25f);
  Wm().GetRootWindow()->GetChildWindow("dialog")->ForEachChild(&fader, false);
  for (const char* name : {"t1", "t2", "text"}) EXPECT_FLOAT_EQ(Find<TText>(name)->GetAlpha(), 0.25f) << name;
  // image3 is expected although the layout lists only two pictures, so the button must have made
  // that child as well.
  for (const char* name : {"i1", "i2", "image0", "image3"}) {
    EXPECT_FLOAT_EQ(Find<TImage>(name)->GetAlpha(), 0.25f) << name;
  }
}

TEST_F(WidgetTest, LayoutTextsAreStringTableKeysWhenTheTableIsEnabled) {
  std::unique_ptr<lw::IBackend> backend = lw::CreateHeadlessBackend();
  str error;
  ASSERT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
  // The platform takes over the backend, so the pointer is empty from here on.
  TPlatform platform(std::move(backend), 0);
  ASSERT_TRUE(platform.GetStringTable()->LoadStringTable("assets/strings_en.xml"));
  str path = WriteLayout("texts.lua", R"(
    return { type = "Window", name = "panel",
      { type = "Text", name = "key", text = "ok" },
      { type = "Text", name = "literal", text = "no such key here" },
      { type = "Text", name = "raw", text = "ok", translate = false },
      { type = "Text", name = "markup", text = "<i>ok</i>" },
      { type = "Button", name = "b", text = "yes" } } )");
  ASSERT_NE(Wm().DoModal(path), nullptr);
  EXPECT_EQ(Find<TText>("key")->GetText(), "ok");  // the table is off until enabled

  Wm().EnableStringTable(true);
  // Opening the layout again builds its windows with the table on. The swap also removes the first
  // copy, so the names below find only the new windows.
  ASSERT_NE(Wm().SwapToModal(path), nullptr);
  EXPECT_EQ(Find<TText>("key")->GetText(), platform.GetStringTable()->GetString("ok"));
  // Without this check, a lookup that merely handed back its key would pass the line above.
  EXPECT_NE(Find<TText>("key")->GetText(), "ok");
  EXPECT_EQ(Find<TText>("literal")->GetText(), "no such key here");
  EXPECT_EQ(Find<TText>("raw")->GetText(), "ok");
  EXPECT_EQ(Find<TText>("markup")->GetText(), "<i>ok</i>");
  // A button's label is looked up like a Text window's own text; Find reaches it through the
  // button's child "text".
  EXPECT_EQ(Find<TText>("text")->GetText(), platform.GetStringTable()->GetString("yes"));
}
