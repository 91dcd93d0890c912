// A dialog over a first screen, and the error box of the program's error reporting, run as the game runs them:
// the main loop script, layouts opened from Lua, clicks through the window manager, one frame at a time.
#include <gtest/gtest.h>

#include "engine/core/HX2DError.h"
#include "game/ui/MGErrorDialog.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"
#include "tests/game/ui/ScreenGlobals.h"

class DialogAcceptanceTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    lw::SetScriptErrorSink([this](const str& s) { m_vErrors.push_back(s); });
    std::unique_ptr<lw::IBackend> backend = lw::CreateHeadlessBackend();
    str error;
    ASSERT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
    m_pPlatform = std::make_unique<TPlatform>(std::move(backend), 0);
    ASSERT_TRUE(m_pPlatform->GetStringTable()->LoadStringTable("assets/strings_en.xml"));
    Wm().EnableStringTable(true);
    // The real main loop script, in place of the fixture's recorder; the first screen it opens (or fails to open,
    // without the game's windows) is closed again.
    ASSERT_TRUE(Script()->RunScript("scripts/mainloop.lua"));
    // The error box reads the screen's size through the settings' globals.
    ASSERT_TRUE(Script()->DoLuaString(kScreenGlobals));
    while (Wm().PopModal()) {
    }
    m_vErrors.clear();
    CopyTestLayout("screen.lua");
    CopyTestLayout("dialog.lua");
    Wm().AddWindowType("ErrorDialog", MGErrorDialog::Factory);
  }
  void TearDown() override {
    m_pPlatform.reset();
    EngineTest::TearDown();
    lw::SetScriptErrorSink(nullptr);
  }

  TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  void Frame() {
    Wm().RunFrame(m_uNow);
    m_uNow += 16;
  }
  void Click(const TPoint& p) {
    TEvent down(TEvent::kMouseDown);
    down.point = p;
    Wm().HandleEvent(down);
    TEvent up(TEvent::kMouseUp);
    up.point = p;
    Wm().HandleEvent(up);
  }
  void Drag(const TPoint& from, const TPoint& to) {
    TEvent ev(TEvent::kMouseDown);
    ev.point = from;
    Wm().HandleEvent(ev);
    ev = TEvent(TEvent::kMouseMove);
    ev.point = to;
    Wm().HandleEvent(ev);
    ev = TEvent(TEvent::kMouseUp);
    ev.point = to;
    Wm().HandleEvent(ev);
  }
  template <class T>
  T* Find(const str& name) {
    TWindow* w = Wm().GetRootWindow()->GetChildWindow(name, -1);
    return (w && w->IsKindOf(T::ClassId())) ? static_cast<T*>(w) : nullptr;
  }
  str Label(const str& key) { return m_pPlatform->GetStringTable()->GetString(key); }

  std::unique_ptr<TPlatform> m_pPlatform;
  std::vector<str> m_vErrors;
  uint32_t m_uNow = 0;
};

TEST_F(DialogAcceptanceTest, ADialogOverTheScreenRunsItsButtonCommandWhichMayCloseIt) {
  ASSERT_EQ(EvalNumber("SwapToModal('user:ui/screen.lua') and 1 or 0"), 1);
  Frame();
  Click(TPoint(60, 60));  // "open"
  Frame();
  ASSERT_EQ(Wm().GetModalCount(), 3);

  // The dialog's widgets, as the layout describes them.
  TImage* picture = Find<TImage>("picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->GetTexture(), nullptr);
  EXPECT_EQ(picture->GetScreenRect(), TRect(292, 254, 452, 374));
  ASSERT_NE(Find<TText>("title"), nullptr);
  EXPECT_EQ(Find<TText>("title")->GetText(), Label("options"));
  TSlider* volume = Find<TSlider>("volume");
  ASSERT_NE(volume, nullptr);
  EXPECT_FLOAT_EQ(volume->GetValue(), 0.5f);

  // The slider hands its value to its command.
  Drag(TPoint(600, 312), TPoint(900, 312));
  EXPECT_EQ(volume->GetValue(), 1.f);
  EXPECT_EQ(EvalNumber("gVolume"), 1);

  // Only the dialog takes clicks while it is open.
  Click(TPoint(60, 60));
  EXPECT_EQ(Wm().GetModalCount(), 3);

  // "OK" runs its command; the CloseWindow() inside it closes the dialog and the command runs to its end.
  Click(TPoint(452 + 10, 514 + 10));
  EXPECT_EQ(EvalNumber("gClicks"), 1);
  EXPECT_EQ(EvalNumber("gAfterClose and 1 or 0"), 1);
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_EQ(Find<TSlider>("volume"), nullptr);

  // The screen under it works again.
  Click(TPoint(60, 60));
  EXPECT_EQ(Wm().GetModalCount(), 3);
  EXPECT_TRUE(m_vErrors.empty()) << m_vErrors.front();
}

TEST_F(DialogAcceptanceTest, AnErrorTheProgramReportsAppearsAsAnErrorBox) {
  Script()->DoLuaString("gCaught = 0; function ErrorCatched() gCaught = gCaught + 1 end");
  const char* expression = "TFile::Exists( \"quests/\\\"odd\\\".lua\" )\nand a second line";
  HX2DReport(ERROR_FILE_MISSING, expression, 42, "/src/game/quests/MGQuest.cpp");
  HX2DReport(ERROR_WRONG_VALUE, "m_fRate >= 0", 7, "MGSource.cpp");
  // Boxes wait in the queue for the next frame.
  EXPECT_EQ(Wm().GetModalCount(), 1);
  Frame();
  ASSERT_EQ(Wm().GetModalCount(), 3);

  // The newest box is on top; its text is the report, quotes and line breaks included.
  TText* desc = static_cast<TText*>(Wm().GetTopModalWindow()->GetChildWindow("error_desc"));
  ASSERT_NE(desc, nullptr);
  EXPECT_NE(desc->GetText().find("ERROR ( ID : 18 )"), str::npos) << desc->GetText();
  TText* firstDesc = static_cast<TText*>(Wm().GetRootWindow()->GetChildWindow("error_desc"));
  ASSERT_NE(firstDesc, nullptr);
  EXPECT_NE(firstDesc->GetText().find("ERROR ( ID : 14 )"), str::npos);
  EXPECT_NE(firstDesc->GetText().find(expression), str::npos) << firstDesc->GetText();
  EXPECT_NE(firstDesc->GetText().find("at line 42 in file MGQuest.cpp"), str::npos);
  EXPECT_EQ(Find<TText>("title")->GetText(), Label("error"));

  // OK tells the program and closes its box, one box at a time.
  Click(TPoint(452 + 10, 490 + 10));
  EXPECT_EQ(Wm().GetModalCount(), 2);
  EXPECT_EQ(EvalNumber("gCaught"), 1);
  Click(TPoint(452 + 10, 490 + 10));
  EXPECT_EQ(Wm().GetModalCount(), 1);
  EXPECT_EQ(EvalNumber("gCaught"), 2);
}
