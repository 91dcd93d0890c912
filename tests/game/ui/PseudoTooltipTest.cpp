// The pseudo tooltip on a manual clock, and the interface object that routes the game's requests to the windows
// open at each call.
#include <gtest/gtest.h>

#include "game/core/MGLabels.h"
#include "game/ui/MGPseudoTooltip.h"
#include "game/ui/MGTaskList.h"
#include "game/ui/MGWindowInterface.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class PseudoTooltipTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("PseudoTooltipWindow", MGPseudoTooltip::Factory);
    TWindowManager::GetInstance()->AddWindowType("TaskListWindow", MGTaskList::Factory);
    WriteUserFile("user:ui/tip.lua",
                  "return { type = 'Window', name = 'top', "
                  "{ type = 'PseudoTooltipWindow', name = 'tip', w = 300, h = 70, "
                  "  { type = 'Text', name = 'pseudotooltip_text', translate = false } }, "
                  "{ type = 'TaskListWindow', name = 'tasks', w = 400, h = 48, "
                  "  { type = 'Text', name = 'task_text', translate = false } } }");
    ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/tip.lua"));
    m_pTip = MGPseudoTooltip::GetInstance();
    ASSERT_NE(m_pTip, nullptr);
    m_pText = MGFindChild<TText>(m_pTip, "pseudotooltip_text");
    ASSERT_NE(m_pText, nullptr);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    EngineTest::TearDown();
  }

  MGPseudoTooltip* m_pTip = nullptr;
  TText* m_pText = nullptr;
};

} // namespace

TEST_F(PseudoTooltipTest, ShowsItsTextForItsTimeAndHidesAtOnceWhenAsked) {
  EXPECT_FALSE(m_pTip->IsEnabled());  // hidden until asked
  struct Row {
    const char* pText;
    bool bTranslate;
    str sShown;
  };
  const Row kRows[] = {
      {"key", true, MGLabels::Get("key", "")},
      {"as it is", false, "as it is"},
      {"", true, ""},
  };
  for (const Row& row : kRows) {
    m_pTip->Display(row.pText, 40, 50, 2.f, row.bTranslate);
    EXPECT_EQ(m_pText->GetText(), row.sShown);
    EXPECT_TRUE(m_pTip->IsEnabled());
    EXPECT_TRUE(m_pText->IsEnabled());
    EXPECT_EQ(m_pTip->GetWindowRect().left, 40);
    EXPECT_EQ(m_pTip->GetWindowRect().top, 50);
    m_pTip->Tick(1999.f);
    EXPECT_TRUE(m_pTip->IsEnabled());
    m_pTip->Tick(1.f);
    EXPECT_FALSE(m_pTip->IsEnabled());
    EXPECT_FALSE(m_pText->IsEnabled());
  }
  m_pTip->Display("x", 0, 0, 2.f, false);
  m_pTip->Hide();
  EXPECT_FALSE(m_pTip->IsEnabled());
  // A duration that is no number ends on the next tick instead of never.
  m_pTip->Display("x", 0, 0, std::nanf(""), false);
  m_pTip->Tick(33.f);
  EXPECT_FALSE(m_pTip->IsEnabled());
}

// A request whose reason has gone takes its own text away, never another request's.
TEST_F(PseudoTooltipTest, HidingOneTextLeavesAnotherShown) {
  struct Case {
    const char* sShown;
    bool bTranslate;
    const char* sToHide;
    bool bStillShown;
  };
  const Case kCases[] = {
      {"the banquet wants food", false, "the banquet wants food", false},
      {"another hint", false, "the banquet wants food", true},
      {"the banquet wants food", false, "the banquet wants", true},
  };
  MGWindowInterface ui;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sShown);
    ui.DisplayPseudoTooltip(c.sShown, 1, 2, 3.f, c.bTranslate);
    ui.HidePseudoTooltipShowing(c.sToHide);
    EXPECT_EQ(m_pTip->IsEnabled(), c.bStillShown);
    EXPECT_EQ(m_pText->IsEnabled(), c.bStillShown);
    // Hidden, it stays hidden: its countdown is over.
    m_pTip->Tick(1.f);
    EXPECT_EQ(m_pTip->IsEnabled(), c.bStillShown);
  }
  // A key is compared as the player reads it.
  ui.DisplayPseudoTooltip("key", 1, 2, 3.f, true);
  ui.HidePseudoTooltipShowing(MGLabels::Get("key", ""));
  EXPECT_FALSE(m_pTip->IsEnabled());
  // Already hidden: nothing changes.
  ui.HidePseudoTooltipShowing(MGLabels::Get("key", ""));
  EXPECT_FALSE(m_pTip->IsEnabled());
}

TEST_F(PseudoTooltipTest, TheInterfaceReachesTheWindowsOpenAtTheCall) {
  MGWindowInterface ui;
  ui.DisplayPseudoTooltip("hello", 1, 2, 3.f, false);
  EXPECT_EQ(m_pText->GetText(), "hello");
  ui.HidePseudoTooltip();
  EXPECT_FALSE(m_pTip->IsEnabled());
  ui.PushTask("t", "id", 1.f);
  ASSERT_EQ(MGTaskList::GetInstance()->GetTasks().size(), 1u);
  // No panel is open: the message is shown nowhere and nothing fails.
  EXPECT_EQ(ui.DisplayInformation("text", "img", "", 0, "", false), 0);

  // A dialog goes through the scripts' queue with its fields quoted.
  EXPECT_EQ(ui.QueueDialog("scripts/eventdialog.lua", {{"title", "it's \"odd\"\n]]"}}), 0);
  Script()->DoLuaString("DisplayDialog = function(t) gScript = t[1] gTitle = t.title end "
                        "for _, f in ipairs(gCommandQueue) do f() end");
  EXPECT_EQ(Script()->GetGlobalString("gScript", ""), "scripts/eventdialog.lua");
  EXPECT_EQ(Script()->GetGlobalString("gTitle", ""), "it's \"odd\"\n]]");

  TWindowManager::GetInstance()->DestroyAllWindows();
  ui.DisplayPseudoTooltip("after", 1, 2, 3.f, false);  // its window has gone: nothing happens
  ui.PushTask("t2", "id2", 1.f);
  EXPECT_EQ(MGPseudoTooltip::GetInstance(), nullptr);
}
