#include <gtest/gtest.h>

#include <algorithm>

#include "sdk/backend/IBackend.h"
#include "sdk/core/TAnimTask.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/ui/TTextEdit.h"
#include "sdk/ui/UiTestSupport.h"

namespace {

// outer (0,0)-(400,300) > middle (10,10)-(210,210) > leaf (10,10)-(60,60): the leaf spans (20,20)-(70,70).
const char* const kNested = R"(
  return { type = "Probe", name = "outer", x = 0, y = 0, w = 400, h = 300,
    { type = "Probe", name = "middle", x = 10, y = 10, w = 200, h = 200,
      { type = "Probe", name = "leaf", x = 10, y = 10, w = 50, h = 50 } } }
)";

const char* const kAnimated = R"(
  return function(args) return { type = "Probe", name = args.name, animate = true } end
)";

class HoverRecorder : public TWindowHoverHandler {
public:
  explicit HoverRecorder(std::vector<str>* pSeen) : m_pSeen(pSeen) {}
  bool OnHover(TWindow* w, const TPoint& p) override {
    m_pSeen->push_back(lw::Format("%s@%d,%d", w->GetName().c_str(), p.x, p.y));
    return true;
  }
  std::vector<str>* m_pSeen;
};

} // namespace

class WindowManagerTest : public UiTest {
protected:
  ProbeWindow* Probe(const str& name) { return Find<ProbeWindow>(name); }

  // Opens kAnimated under that name.
  TModalWindow* OpenAnimated(const str& name) {
    Script().DoLuaString("gArgs = { name = '" + name + "' }");
    std::unique_ptr<TLuaTable> pArgs(Script().GetGlobalTable("gArgs"));
    return Wm().DoModal(WriteLayout("animated.lua", kAnimated), pArgs.get());
  }
};

TEST_F(WindowManagerTest, ALayoutBuildsItsTreeInOrderOverTheBaseLayer) {
  str path = WriteLayout("tree.lua", R"(
    return { type = "Probe", name = "top", x = 10, y = 20, w = 300, h = 200, label = "hello",
      { type = "Probe", name = "child", x = 5, y = 6, w = 50, h = 40, visible = false },
      { type = "Window", name = "plain", x = 1, y = 2,
        { type = "Probe", name = "grandchild" } } }
  )");
  TModalWindow* pLayer = Wm().DoModal(path);
  ASSERT_NE(pLayer, nullptr);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_EQ(Wm().GetTopModalWindow(), pLayer);
  EXPECT_EQ(pLayer->GetLayoutPath(), path);

  ProbeWindow* top = Probe("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetParent(), pLayer);
  EXPECT_EQ(top->GetWindowRect(), TRect(10, 20, 310, 220));
  EXPECT_EQ(top->m_sLabel, "hello");
  EXPECT_FALSE(Probe("child")->IsEnabled());
  // Without a size a window fills the rest of its parent.
  EXPECT_EQ(Wm().GetRootWindow()->GetChildWindow("plain")->GetWindowRect(), TRect(1, 2, 300, 200));
  EXPECT_EQ(Probe("grandchild")->GetWindowRect(), TRect(0, 0, 299, 198));

  // Init runs with the window in place (parent and layer known) and before its children; PostChildrenInit after.
  EXPECT_TRUE(top->m_bParentAtInit);
  EXPECT_TRUE(top->m_bTopAtInit);
  EXPECT_EQ(top->m_iChildrenAtInit, 0);
  EXPECT_EQ(top->m_iChildrenAtPostInit, 2);
  EXPECT_EQ(m_vLog, (std::vector<str>{"top:init", "child:init", "child:post", "grandchild:init", "grandchild:post",
                                      "top:post"}));
  EXPECT_TRUE(m_vErrors.empty());
}

TEST_F(WindowManagerTest, OutlandishLayoutCoordinatesAreClampedSoEdgesStayInOrder) {
  ASSERT_NE(Wm().DoModal(WriteLayout("far.lua", R"(
    return { type = "Window", name = "far", x = 3e9, y = -3e9, w = 10, h = 1e12 } )")),
            nullptr);
  EXPECT_EQ(Wm().GetRootWindow()->GetChildWindow("far", -1)->GetWindowRect(),
            TRect(1000000, -1000000, 1000010, 0));
}

TEST_F(WindowManagerTest, EventsBubbleFromTheWindowUnderThePointerUntilOneConsumesThem) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  struct EventCase {
    const char* what;
    int type;
  } events[] = {{":down", TEvent::kMouseDown},
                {":up", TEvent::kMouseUp},
                {":move", TEvent::kMouseMove},
                {":ext", TEvent::kExtendedMouse},
                {":key", TEvent::kKeyDown}};
  struct ConsumeCase {
    const char* consumer;
    std::vector<str> seen;
  } consumers[] = {{"", {"leaf", "middle", "outer"}},
                   {"leaf", {"leaf"}},
                   {"middle", {"leaf", "middle"}},
                   {"outer", {"leaf", "middle", "outer"}}};
  Wm().SetFocus(Probe("leaf"));
  for (const EventCase& e : events) {
    for (const ConsumeCase& c : consumers) {
      for (const char* name : {"outer", "middle", "leaf"}) Probe(name)->m_bConsume = str(name) == c.consumer;
      m_vLog.clear();
      bool bConsumed = e.type == TEvent::kKeyDown ? Key('Z') : Send(e.type, TPoint(30, 40));
      std::vector<str> expected;
      for (const str& name : c.seen) expected.push_back(name + e.what);
      EXPECT_EQ(LogOf(e.what), expected) << e.what << " consumed by '" << c.consumer << "'";
      EXPECT_EQ(bConsumed, *c.consumer != '\0') << e.what;
    }
  }
  // Each window gets the point in its own coordinates.
  Send(TEvent::kMouseDown, TPoint(30, 40));
  EXPECT_EQ(Probe("leaf")->m_LastPoint, TPoint(10, 20));
  EXPECT_EQ(Probe("middle")->m_LastPoint, TPoint(20, 30));
  EXPECT_EQ(Probe("outer")->m_LastPoint, TPoint(30, 40));
}

TEST_F(WindowManagerTest, OnlyTheTopLayerTakesInputButListenersHearFromAnywhere) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(
    return { type = "Probe", name = "dialog", x = 300, y = 200, w = 100, h = 50 } )")),
            nullptr);
  ProbeWindow* outer = Probe("outer");
  outer->m_bConsume = true;
  m_vLog.clear();

  // A click on the covered screen goes nowhere: the dialog's layer takes it and nobody consumes it.
  EXPECT_FALSE(Click(TPoint(30, 30)));
  EXPECT_TRUE(LogOf("outer:").empty());
  Click(TPoint(310, 210));
  EXPECT_EQ(LogOf(":up"), (std::vector<str>{"dialog:up"}));

  // A listener hears moves and releases first, wherever the pointer is, in its own coordinates; when it consumes
  // them the window under the pointer does not get them.
  Wm().AddMouseListener(outer);
  m_vLog.clear();
  EXPECT_TRUE(Send(TEvent::kMouseMove, TPoint(310, 210)));
  EXPECT_TRUE(Send(TEvent::kMouseUp, TPoint(320, 215)));
  EXPECT_EQ(LogOf(":move"), (std::vector<str>{"outer:move"}));
  EXPECT_EQ(LogOf(":up"), (std::vector<str>{"outer:up"}));
  EXPECT_EQ(outer->m_LastPoint, TPoint(320, 215));
  // A press is not a listener's business.
  Send(TEvent::kMouseDown, TPoint(310, 210));
  EXPECT_EQ(LogOf(":down"), (std::vector<str>{"dialog:down"}));

  // A listener that lets the move pass is not asked twice when it is also under the pointer.
  outer->m_bConsume = false;
  Wm().PopModal();
  m_vLog.clear();
  Send(TEvent::kMouseMove, TPoint(30, 30));
  EXPECT_EQ(LogOf(":move"), (std::vector<str>{"outer:move", "leaf:move", "middle:move"}));

  Wm().RemoveMouseListener(outer);
  m_vLog.clear();
  Send(TEvent::kMouseMove, TPoint(350, 250));
  EXPECT_EQ(LogOf(":move"), (std::vector<str>{"outer:move"}));
}

TEST_F(WindowManagerTest, AWindowClosedFromItsOwnHandlerLivesUntilTheHandlerReturns) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  ASSERT_NE(Wm().DoModal(WriteLayout("closer.lua", R"(
    return { type = "Probe", name = "closer", x = 0, y = 0, w = 100, h = 100,
      { type = "Probe", name = "inside", x = 0, y = 0, w = 50, h = 50 } } )")),
            nullptr);
  int layersDuringHandler = -1;
  Probe("inside")->m_fnOnUp = [&](ProbeWindow* self) {
    TWindowManager::GetInstance()->DoLuaString(self, "CloseWindow()");
    layersDuringHandler = TWindowManager::GetInstance()->GetModalCount();
    // Touching itself and its parents is still safe here.
    self->Log("still:" + self->GetParent()->GetName());
  };
  m_vLog.clear();
  Click(TPoint(10, 10));

  // The layer left the screen at once; the windows went only after the whole event (the bubbling included).
  EXPECT_EQ(layersDuringHandler, 2);
  // (The layer uncovered, and the windows now under the pointer, are told before the closed ones go.)
  EXPECT_EQ(m_vLog, (std::vector<str>{"inside:down", "closer:down", "inside:up", "inside:still:closer",
                                      "inside:up-done", "closer:up", "outer:uncovered", "middle:uncovered",
                                      "leaf:uncovered", "outer:hover", "middle:hover", "closer:destroyed",
                                      "inside:destroyed"}));
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_EQ(Probe("closer"), nullptr);
  // The screen under it takes input again.
  m_vLog.clear();
  Click(TPoint(30, 30));
  EXPECT_EQ(LogOf("leaf:up"), (std::vector<str>{"leaf:up"}));
}

TEST_F(WindowManagerTest, AFailingCommandIsReportedAndTheInterfaceGoesOn) {
  ASSERT_NE(Wm().DoModal(WriteLayout("commands.lua", R"(
    gOk = 0
    return { type = "Window", name = "panel",
      { type = "Button", name = "throws", x = 0, y = 0, w = 50, h = 50,
        command = function() error("command exploded") CloseWindow() end },
      { type = "Button", name = "garbled", x = 100, y = 0, w = 50, h = 50, command = "this is not Lua" },
      { type = "Button", name = "fine", x = 200, y = 0, w = 50, h = 50, command = "gOk = gOk + 1" } } )")),
            nullptr);
  Click(TPoint(10, 10));
  Click(TPoint(110, 10));
  ASSERT_EQ(m_vErrors.size(), 2u);
  EXPECT_TRUE(ErrorMentions("command exploded"));
  EXPECT_EQ(Wm().GetModalCount(), 2);
  Click(TPoint(210, 10));
  EXPECT_EQ(EvalNumber("gOk"), 1);
  EXPECT_EQ(m_vErrors.size(), 2u);
}

TEST_F(WindowManagerTest, CloseWindowClosesTheLayerOfTheWindowItRunsFor) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  TModalWindow* pLower = Wm().GetTopModalWindow();
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(return { type = "Probe", name = "dialog" })")), nullptr);

  // Run for a window of the lower layer, it closes that layer and leaves the one on top.
  Wm().DoLuaString(Probe("leaf"), "CloseWindow()");
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_NE(Probe("dialog"), nullptr);
  EXPECT_EQ(Probe("leaf"), nullptr);
  EXPECT_NE(Wm().GetTopModalWindow(), pLower);

  // Without a window, the top layer; never the base.
  Script().DoLuaString("CloseWindow()");
  EXPECT_EQ(Wm().GetModalCount(), 1);
  m_vErrors.clear();
  Script().DoLuaString("CloseWindow()");
  EXPECT_EQ(Wm().GetModalCount(), 1);
  EXPECT_FALSE(Wm().PopModal());
  EXPECT_FALSE(Wm().PopModal(Wm().GetBaseModalWindow()));
  EXPECT_TRUE(Wm().IsBaseModalWindow(Wm().GetTopModalWindow()));
  EXPECT_EQ(m_vErrors.size(), 1u);
}

TEST_F(WindowManagerTest, OnlyTheTopLayerIsAnimatedUnlessAWindowsTaskWasGivenToThePlatform) {
  // The platform's frame pump drives the manager, as in the game: a manager made after the platform ticks from it.
  m_pManager.reset();
  std::unique_ptr<lw::IBackend> backend = lw::CreateHeadlessBackend();
  str error;
  ASSERT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
  TPlatform platform(std::move(backend), 0);
  m_pManager = std::make_unique<TWindowManager>();
  m_pManager->AddWindowType("Probe", ProbeWindow::Factory);

  // Runs n frames of the pump (16 ms each on the headless clock), noting when the watched window ticked.
  ProbeWindow* pWatched = nullptr;
  std::vector<uint32_t> tickTimes;
  int framesLeft = 0;
  platform.AddFrameCallback([&](uint32_t now) {
    if (pWatched && pWatched->m_iTicks != static_cast<int>(tickTimes.size())) tickTimes.push_back(now);
    if (--framesLeft == 0) platform.PostEvent(TEvent(TEvent::kNone));
  });
  auto runFrames = [&](int n) {
    framesLeft = n;
    TEvent ev;
    platform.GetEvent(&ev);
  };

  TModalWindow* pLayerA = OpenAnimated("a");
  ASSERT_NE(pLayerA, nullptr);
  ASSERT_NE(OpenAnimated("b"), nullptr);
  ProbeWindow* a = Probe("a");
  ProbeWindow* b = Probe("b");

  // A 33 ms period over 16 ms frames: at most one tick a frame, on the 33 ms rhythm, without bursts.
  pWatched = b;
  runFrames(21);
  EXPECT_EQ(tickTimes, (std::vector<uint32_t>{0, 48, 80, 112, 144, 176, 208, 240, 272, 304}));
  EXPECT_EQ(a->m_iTicks, 0);

  // Once on top again it ticks at once, without catching up on the time it spent covered.
  pWatched = nullptr;
  Wm().PopModal();
  runFrames(1);
  EXPECT_EQ(a->m_iTicks, 1);
  runFrames(1);
  EXPECT_EQ(a->m_iTicks, 1);

  // A task its layer gave to the platform runs whatever layer is on top, once a period - not twice.
  ASSERT_NE(OpenAnimated("c"), nullptr);
  TAnimTask* pTask = pLayerA->OrphanTask(a);
  ASSERT_NE(pTask, nullptr);
  platform.AdoptTask(pTask);
  int before = a->m_iTicks;
  runFrames(7);
  EXPECT_EQ(Probe("c")->m_iTicks, 3);
  EXPECT_GE(a->m_iTicks - before, 2);
  EXPECT_LE(a->m_iTicks - before, 4);

  // Stopping the animation takes the task off the platform.
  a->StopWindowAnimation();
  before = a->m_iTicks;
  runFrames(7);
  EXPECT_EQ(a->m_iTicks, before);

  // A one-shot animation ticks once; one that waits starts a period later.
  ProbeWindow* c = Probe("c");
  before = c->m_iTicks;
  c->StartWindowAnimation(33, false, true, false);
  runFrames(7);
  EXPECT_EQ(c->m_iTicks, before + 1);
  EXPECT_FALSE(c->IsAnimated());
  c->StartWindowAnimation(90, true, false, false);
  before = c->m_iTicks;
  runFrames(6);
  EXPECT_EQ(c->m_iTicks, before);
  runFrames(1);
  EXPECT_EQ(c->m_iTicks, before + 1);
}

TEST_F(WindowManagerTest, SwapToModalReplacesTheTopLayerAndKeepsItWhenTheNewLayoutFails) {
  str first = WriteLayout("first.lua", R"(return { type = "Probe", name = "first" })");
  str second = WriteLayout("second.lua", R"(return { type = "Probe", name = "second" })");
  str broken = WriteLayout("broken.lua", R"(
    return { type = "Probe", name = "third", { type = "NoSuchWindow", name = "oops" } } )");

  // Over the base layer alone, a swap pushes: the base is never replaced.
  ASSERT_NE(Wm().SwapToModal(first), nullptr);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  ASSERT_NE(Wm().SwapToModal(second), nullptr);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_EQ(Probe("first"), nullptr);
  EXPECT_NE(Probe("second"), nullptr);
  EXPECT_EQ(LogOf("first:destroyed").size(), 1u);

  EXPECT_EQ(Wm().SwapToModal(broken), nullptr);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  ASSERT_NE(Probe("second"), nullptr);
  EXPECT_EQ(Probe("second")->FindParentModal(), Wm().GetTopModalWindow());
  EXPECT_EQ(Probe("third"), nullptr);
  EXPECT_TRUE(ErrorMentions("NoSuchWindow"));
  EXPECT_TRUE(ErrorMentions("broken.lua"));
  // What the failed layout had built is gone.
  EXPECT_EQ(LogOf("third:destroyed").size(), 1u);
  // And the interface goes on.
  Click(TPoint(5, 5));
  EXPECT_EQ(LogOf(":up"), (std::vector<str>{"second:up"}));
}

TEST_F(WindowManagerTest, ABrokenLayoutIsReportedAndOpensNothing) {
  struct Case {
    const char* name;
    const char* lua;  // null: the file does not exist
    const char* mention;
  } cases[] = {
      {"missing.lua", nullptr, "cannot be read"},
      {"syntax.lua", "return { type = ", "syntax.lua"},
      {"number.lua", "return 42", "window table"},
      {"untyped.lua", "return { name = 'x' }", "has no type"},
      {"unknown.lua", "return { type = 'Dragon', name = 'smaug' }", "Dragon"},
      {"notatable.lua", "return { type = 'Window', 'just a string' }", "entry 1"},
      {"throws.lua", "return function(args) error('layout exploded') end", "layout exploded"},
      {"badchild.lua", "return { type = 'Window', { type = 'Window', { name = 'deep' } } }", "has no type"},
      {"loop.lua", "local t = { type = 'Window' } t[1] = t return t", "nested more than"},
  };
  for (const Case& c : cases) {
    m_vErrors.clear();
    str path = c.lua ? WriteLayout(c.name, c.lua) : "user:" + str(c.name);
    EXPECT_EQ(Wm().DoModal(path), nullptr) << c.name;
    EXPECT_EQ(Wm().GetModalCount(), 1) << c.name;
    EXPECT_TRUE(ErrorMentions(c.mention)) << c.name << ": " << (m_vErrors.empty() ? "" : m_vErrors[0]);
  }
  // A layout that opens itself while it loads stops at a bounded depth instead of exhausting the stack.
  m_vErrors.clear();
  Wm().DoModal(WriteLayout("opensitself.lua", "DoModal('user:opensitself.lua') return { type = 'Window' }"));
  EXPECT_TRUE(ErrorMentions("too many layouts"));
  EXPECT_LE(Wm().GetModalCount(), 17);
  while (Wm().PopModal()) {
  }

  // Lua sees the failure as false and goes on.
  EXPECT_EQ(EvalString("tostring(DoModal('user:unknown.lua'))"), "false");
  EXPECT_EQ(EvalString("tostring(DoModal(42))"), "false");
}

TEST_F(WindowManagerTest, DisplayDialogHandsItsFieldsToTheDialogsTopWindow) {
  RunMainLoopScript();
  WriteLayout("dlg.lua", R"(
    return { type = "Probe", name = "dlg", label = "from the layout",
      { type = "Probe", name = "part", label = "own" } } )");
  EXPECT_EQ(EvalString("tostring(DisplayDialog{ 'user:dlg.lua', label = 'from the opener' })"), "true");
  ASSERT_NE(Probe("dlg"), nullptr);
  EXPECT_EQ(Probe("dlg")->m_sLabel, "from the opener");
  EXPECT_EQ(Probe("part")->m_sLabel, "own");
  // Without the field, the layout's own value.
  EXPECT_EQ(EvalString("tostring(DoModal('user:dlg.lua'))"), "true");
  EXPECT_EQ(Wm().GetTopModalWindow()->GetChildWindow("dlg")->IsKindOf(ProbeWindow::ClassId()), true);
  EXPECT_EQ(static_cast<ProbeWindow*>(Wm().GetTopModalWindow()->GetChildWindow("dlg"))->m_sLabel,
            "from the layout");
}

TEST_F(WindowManagerTest, TheCommandQueueRunsOncePerFrameAndOneFailureDoesNotBlockTheRest) {
  RunMainLoopScript();
  Script().DoLuaString(R"(
    gRan = ""
    table.insert(gCommandQueue, function() gRan = gRan .. "a" end)
    table.insert(gCommandQueue, function() error("queued boom") end)
    table.insert(gCommandQueue, function()
      gRan = gRan .. "c"
      table.insert(gCommandQueue, function() gRan = gRan .. "d" end)
    end)
  )");
  EXPECT_EQ(Script().GetGlobalString("gRan"), "");
  Wm().RunFrame(0);
  EXPECT_EQ(Script().GetGlobalString("gRan"), "ac");
  EXPECT_EQ(m_vErrors.size(), 1u) << ::testing::PrintToString(m_vErrors);
  EXPECT_TRUE(ErrorMentions("queued boom"));
  // What a command queues waits for the next frame.
  Wm().RunFrame(16);
  EXPECT_EQ(Script().GetGlobalString("gRan"), "acd");
  Wm().RunFrame(32);
  EXPECT_EQ(Script().GetGlobalString("gRan"), "acd");
  EXPECT_EQ(EvalNumber("#gCommandQueue"), 0);

  // A strict-globals guard that answers OnIdle once and raises afterwards is reported, not fatal.
  m_vErrors.clear();
  Script().DoLuaString(R"(
    OnIdle = nil
    local asked = false
    setmetatable(_G, { __index = function(_, k)
      if k == 'OnIdle' and not asked then asked = true return function() end end
      error('undeclared ' .. k)
    end }) )");
  Wm().RunFrame(48);
  EXPECT_TRUE(ErrorMentions("undeclared OnIdle")) << ::testing::PrintToString(m_vErrors);
}

// A queued command that never ends, even one that pcalls itself, is stopped with a reported error; each command is
// a call of its own, so the commands queued after it in the same frame (an error box among them) still run then,
// and the next frames run the commands queued later.
TEST_F(WindowManagerTest, AnEndlessQueuedCommandIsStoppedAndTheFramesGoOn) {
  RunMainLoopScript();
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(Script().GetState());
  ASSERT_NE(pLimits, nullptr);
  pLimits->SetInstructionMax(1000000);
  Script().DoLuaString(R"(
    gRan = ""
    table.insert(gCommandQueue, function() while true do end end)
    table.insert(gCommandQueue, function() while true do pcall(function() while true do end end) end end)
    table.insert(gCommandQueue, function() gRan = gRan .. "box" end)
  )");
  Wm().RunFrame(0);
  EXPECT_TRUE(ErrorMentions("script stopped")) << ::testing::PrintToString(m_vErrors);
  EXPECT_EQ(m_vErrors.size(), 2u) << ::testing::PrintToString(m_vErrors);
  EXPECT_EQ(Script().GetGlobalString("gRan"), "box");
  Script().DoLuaString("gRan = ''");
  Script().DoLuaString(R"(table.insert(gCommandQueue, function() gRan = gRan .. "next" end))");
  Wm().RunFrame(16);
  EXPECT_EQ(Script().GetGlobalString("gRan"), "next");
}

TEST_F(WindowManagerTest, KeysGoToTheFocusOfTheTopLayerAndComeBackToItWhenADialogCloses) {
  ASSERT_NE(Wm().DoModal(WriteLayout("form.lua", R"(
    return { type = "Probe", name = "form", w = 400, h = 300,
      { type = "TextEdit", name = "entry", x = 10, y = 10, w = 200, h = 30, maxlength = 8 } } )")),
            nullptr);
  TTextEdit* entry = Find<TTextEdit>("entry");
  ASSERT_NE(entry, nullptr);
  Click(TPoint(20, 20));
  EXPECT_EQ(Wm().GetFocus(), entry);
  EXPECT_TRUE(entry->HasFocus());

  Type('a');
  Type('b');
  Type(0xE9);  // é, two bytes in UTF-8
  Key(TEvent::kBackspace);
  Key(TEvent::kBackspace);
  Type(0x263A);  // a smiley, three bytes
  EXPECT_EQ(entry->GetText(), "a\xE2\x98\xBA");
  TTextEdit::SetClipboardSource([] { return str("xy\tz\nlong text"); });
  Key('V', TEvent::kModCtrl);
  TTextEdit::SetClipboardSource(nullptr);
  // Control characters are dropped and the maximum length holds.
  EXPECT_EQ(entry->GetText(), "a\xE2\x98\xBAxyzlon");
  EXPECT_EQ(entry->GetLength(), 8);

  // A key the entry does not use goes on to its parent.
  m_vLog.clear();
  Key('Z');
  EXPECT_EQ(LogOf(":key"), (std::vector<str>{"form:key"}));

  // A dialog takes the keys while it is open; then the entry has them back.
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(return { type = "Probe", name = "dialog" })")), nullptr);
  m_vLog.clear();
  Type('q');
  EXPECT_EQ(LogOf(":char"), (std::vector<str>{"dialog:char"}));
  Wm().PopModal();
  Type('q');
  EXPECT_EQ(entry->GetText(), "a\xE2\x98\xBAxyzlon");  // full: refused, but still the entry's
  Key(TEvent::kBackspace);
  Type('q');
  EXPECT_EQ(entry->GetText(), "a\xE2\x98\xBAxyzloq");
}

TEST_F(WindowManagerTest, ThePointerEntersAndLeavesWholeBranchesAndTheHoverHandlerHearsEveryMoveAndEveryChange) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  std::vector<str> hovered;
  Wm().AdoptHoverHandler(new HoverRecorder(&hovered));

  Send(TEvent::kMouseMove, TPoint(30, 30));
  EXPECT_EQ(LogOf("hover"), (std::vector<str>{"outer:hover", "middle:hover", "leaf:hover"}));
  m_vLog.clear();
  Send(TEvent::kMouseMove, TPoint(31, 30));
  EXPECT_TRUE(LogOf("hover").empty());
  EXPECT_TRUE(LogOf("leave").empty());
  // A window hidden or shown under a still pointer is left or entered at the next frame.
  Probe("leaf")->SetEnabled(false);
  Wm().RunFrame(0);
  EXPECT_EQ(LogOf("leave"), (std::vector<str>{"leaf:leave"}));
  Probe("leaf")->SetEnabled(true);
  Wm().RunFrame(16);
  EXPECT_EQ(LogOf("hover"), (std::vector<str>{"leaf:hover"}));
  m_vLog.clear();
  Send(TEvent::kMouseMove, TPoint(100, 100));
  EXPECT_EQ(LogOf("leave"), (std::vector<str>{"leaf:leave"}));
  m_vLog.clear();
  Send(TEvent::kMouseMove, TPoint(350, 250));
  EXPECT_EQ(LogOf("leave"), (std::vector<str>{"middle:leave"}));
  // The handler hears the moves, and the windows coming under the still pointer as the leaf hid and came back.
  EXPECT_EQ(hovered, (std::vector<str>{"leaf@10,10", "leaf@11,10", "middle@21,20", "leaf@11,10", "middle@90,90",
                                       "outer@350,250"}));

  // A layer opening over the pointer takes the hover away from what it covers.
  m_vLog.clear();
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(return { type = "Probe", name = "dialog" })")), nullptr);
  EXPECT_EQ(LogOf("leave"), (std::vector<str>{"outer:leave"}));
  EXPECT_EQ(LogOf("hover"), (std::vector<str>{"dialog:hover"}));
}

TEST_F(WindowManagerTest, MessagesGoTopLayerFirstUntilOneWindowHandlesThem) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(return { type = "Probe", name = "dialog" })")), nullptr);
  Probe("middle")->m_bConsume = true;
  EXPECT_EQ(EvalString("tostring(SendMessage('save'))"), "true");
  EXPECT_EQ(LogOf("msg"), (std::vector<str>{"dialog:msg:save", "outer:msg:save", "middle:msg:save"}));
  Probe("middle")->m_bConsume = false;
  EXPECT_FALSE(Wm().SendMessage(TMessage(TMessage::kUser, "quit")));
}

TEST_F(WindowManagerTest, ALayerUncoveredByAClosingDialogIsTold) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  ASSERT_NE(Wm().DoModal(WriteLayout("dialog.lua", R"(return { type = "Probe", name = "dialog" })")), nullptr);
  EXPECT_TRUE(LogOf("uncovered").empty());
  Script().DoLuaString("CloseWindow()");
  EXPECT_EQ(LogOf("uncovered"), (std::vector<str>{"outer:uncovered", "middle:uncovered", "leaf:uncovered"}));
}

TEST_F(WindowManagerTest, WindowsDestroyedByTheProgramLeaveNoTraceInTheManager) {
  ASSERT_NE(Wm().DoModal(WriteLayout("nested.lua", kNested)), nullptr);
  ProbeWindow* leaf = Probe("leaf");
  leaf->m_bFocusable = true;
  leaf->StartWindowAnimation(33);
  Wm().AddMouseListener(leaf);
  Click(TPoint(30, 30));
  Send(TEvent::kMouseMove, TPoint(30, 30));
  ASSERT_EQ(Wm().GetFocus(), leaf);
  delete leaf;

  Send(TEvent::kMouseMove, TPoint(31, 31));
  Click(TPoint(31, 31));
  Key('A');
  Wm().RunFrame(0);
  EXPECT_EQ(Wm().GetFocus(), Probe("outer"));
  EXPECT_FALSE(Wm().IsMouseListener(leaf));

  // Children dropped from inside a handler go once it has returned.
  ProbeWindow* outer = Probe("outer");
  outer->m_fnOnUp = [](ProbeWindow* self) {
    self->DestroyAllChildren();
    self->Log(lw::Format("children:%d", static_cast<int>(self->GetChildren().size())));
  };
  m_vLog.clear();
  Click(TPoint(300, 250));
  EXPECT_EQ(m_vLog, (std::vector<str>{"outer:down", "outer:up", "outer:children:0", "outer:up-done",
                                      "middle:destroyed"}));
}
