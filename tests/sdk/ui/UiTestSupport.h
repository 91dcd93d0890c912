#ifndef TESTS_SDK_UI_UITESTSUPPORT_H
#define TESTS_SDK_UI_UITESTSUPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "sdk/core/TEvent.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindow.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

// Writes a file into the test's player folder ("user:" path).
inline void WriteUserFile(const str& path, const str& content) {
  TFile file;
  ASSERT_TRUE(file.Open(path, TFile::kWrite)) << path;
  file.Write(content.data(), static_cast<long>(content.size()));
  ASSERT_TRUE(file.Close()) << path;
}

// Copies a layout of tests/data/ui to "user:ui/<name>", where the tests open it.
inline void CopyTestLayout(const str& name) {
  std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/ui/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty()) << name;
  WriteUserFile("user:ui/" + name, text.str());
}

// A window that records what the manager asks of it (into the test's log). Each handler answers what the test
// set; a window may also be given something to do when it gets a mouse release.
class ProbeWindow : public TWindow {
public:
  static std::vector<str>*& DefaultLog() {
    static std::vector<str>* s_pLog = nullptr;
    return s_pLog;
  }
  ProbeWindow() : m_pLog(DefaultLog()) {}

  static TypeId ClassId();
  static TWindow* Factory() { return new ProbeWindow(); }
  const char* GetTypeName() const override { return "ProbeWindow"; }
  bool IsKindOf(TypeId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }

  ~ProbeWindow() override {
    if (m_pLog) m_pLog->push_back(GetName() + ":destroyed");
  }

  void Init(TWindowStyle& style) override {
    TWindow::Init(style);
    m_sLabel = style.GetString("label", "");
    m_bParentAtInit = GetParent() != nullptr;
    m_bTopAtInit = TWindowManager::GetInstance() &&
                   FindParentModal() == TWindowManager::GetInstance()->GetTopModalWindow();
    m_iChildrenAtInit = static_cast<int>(GetChildren().size());
    if (style.GetBool("animate", false)) StartWindowAnimation(33, true, true, false);
    Log("init");
  }
  void PostChildrenInit(TWindowStyle& style) override {
    m_iChildrenAtPostInit = static_cast<int>(GetChildren().size());
    Log("post");
  }
  bool OnMouseDown(const TPoint& p) override { return Record("down", p); }
  bool OnMouseUp(const TPoint& p) override {
    bool bResult = Record("up", p);
    if (m_fnOnUp) {
      m_fnOnUp(this);
      Log("up-done");
    }
    return bResult;
  }
  bool OnMouseMove(const TPoint& p) override { return Record("move", p); }
  bool OnExtendedMouseEvent(const TPoint& p, int code) override { return Record("ext", p); }
  bool OnMouseLeave() override {
    Log("leave");
    return false;
  }
  bool OnMouseHover(const TPoint& p) override {
    Log("hover");
    return false;
  }
  bool OnKeyDown(int key, int modifiers) override { return Record("key", TPoint(key, modifiers)); }
  bool OnChar(char c) override { return Record("char", TPoint(c, 0)); }
  bool OnTaskAnimate() override {
    ++m_iTicks;
    Log("tick");
    return true;
  }
  bool OnMessage(const TMessage& msg) override {
    Log("msg:" + msg.text);
    return m_bConsume;
  }
  void OnParentModalPopped() override { Log("uncovered"); }
  bool CanAcceptFocus() override { return m_bFocusable; }

  bool Record(const char* what, const TPoint& p) {
    m_LastPoint = p;
    Log(what);
    return m_bConsume;
  }
  void Log(const str& what) {
    if (m_pLog) m_pLog->push_back(GetName() + ":" + what);
  }

  std::vector<str>* m_pLog = nullptr;
  bool m_bConsume = false;
  bool m_bFocusable = false;
  std::function<void(ProbeWindow*)> m_fnOnUp;
  str m_sLabel;
  TPoint m_LastPoint;
  bool m_bParentAtInit = false;
  bool m_bTopAtInit = false;
  int m_iChildrenAtInit = -1;
  int m_iChildrenAtPostInit = -1;
  int m_iTicks = 0;
};

inline TWindow::TypeId ProbeWindow::ClassId() {
  static char s_cId;
  return reinterpret_cast<TypeId>(&s_cId);
}

// A window manager of its own per test, with script errors collected instead of printed.
class UiTest : public ::testing::Test {
protected:
  void SetUp() override {
    lw::SetScriptErrorSink([this](const str& s) { m_vErrors.push_back(s); });
    ProbeWindow::DefaultLog() = &m_vLog;
    m_pManager = std::make_unique<TWindowManager>();
    m_pManager->AddWindowType("Probe", ProbeWindow::Factory);
  }
  void TearDown() override {
    m_pManager.reset();
    ProbeWindow::DefaultLog() = nullptr;
    lw::SetScriptErrorSink(nullptr);
  }

  // The log entries that contain what (":down", "leaf:"...), in order.
  std::vector<str> LogOf(const str& what) const {
    std::vector<str> out;
    for (const str& e : m_vLog) {
      if (e.find(what) != str::npos) out.push_back(e);
    }
    return out;
  }

  TWindowManager& Wm() { return *m_pManager; }

  // Runs the game's main loop script for what it defines (the command queue, DisplayDialog); the first screen it
  // opens (or fails to open, with no game here) is closed again.
  void RunMainLoopScript() {
    ASSERT_TRUE(Script().RunScript("scripts/mainloop.lua"));
    while (Wm().PopModal()) {
    }
    m_vErrors.clear();
  }
  TScript& Script() { return *m_pManager->GetScript(); }

  // Writes a layout script into the player's folder; returns its game path.
  static str WriteLayout(const str& name, const str& lua) {
    WriteUserFile("user:" + name, lua);
    return "user:" + name;
  }

  bool Send(int type, const TPoint& p, int code = 0) {
    TEvent ev(type);
    ev.point = p;
    ev.extendedCode = code;
    return Wm().HandleEvent(ev);
  }
  bool Click(const TPoint& p) {
    Send(TEvent::kMouseDown, p);
    return Send(TEvent::kMouseUp, p);
  }
  bool Key(int key, int modifiers = 0) {
    TEvent ev(TEvent::kKeyDown);
    ev.key = key;
    ev.modifiers = modifiers;
    return Wm().HandleEvent(ev);
  }
  bool Type(uint32_t character) {
    TEvent ev(TEvent::kChar);
    ev.character = character;
    return Wm().HandleEvent(ev);
  }

  double EvalNumber(const str& expr) {
    Script().DoLuaString("gEvalResult = " + expr);
    return Script().GetGlobalNumber("gEvalResult", -12345);
  }
  str EvalString(const str& expr) {
    Script().DoLuaString("gEvalResult = " + expr);
    return Script().GetGlobalString("gEvalResult", "<none>");
  }

  // The named window anywhere on screen, as a T (null when missing or another class).
  template <class T>
  T* Find(const str& name) {
    TWindow* w = Wm().GetRootWindow()->GetChildWindow(name, -1);
    return (w && w->IsKindOf(T::ClassId())) ? static_cast<T*>(w) : nullptr;
  }

  bool ErrorMentions(const str& text) const {
    for (const str& e : m_vErrors) {
      if (e.find(text) != str::npos) return true;
    }
    return false;
  }

  std::vector<str> m_vErrors;
  std::vector<str> m_vLog;
  std::unique_ptr<TWindowManager> m_pManager;
};

#endif // TESTS_SDK_UI_UITESTSUPPORT_H
