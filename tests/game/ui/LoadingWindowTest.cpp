// The loading screen keeps every click, move and key to itself.
#include <gtest/gtest.h>

#include "game/ui/MGLoadingWindow.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/core/TEvent.h"
#include "support/EngineFixture.h"
#include "tests/game/ui/ScreenGlobals.h"

class LoadingWindowTest : public EngineTest {
 protected:
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    EngineTest::TearDown();
  }
};

TEST_F(LoadingWindowTest, TheGamesLoadingScreenConsumesEveryInput) {
  TWindowManager& wm = *TWindowManager::GetInstance();
  wm.SetScreenSize(1024, 768);
  MGRegisterWindowTypes(&wm);
  // The layout reads the screen's size through the settings' globals.
  ASSERT_TRUE(Script()->DoLuaString(kScreenGlobals));
  TModalWindow* pLayer = wm.DoModal("scripts/loading.lua");
  ASSERT_NE(pLayer, nullptr);
  ASSERT_NE(MGFindChild<MGLoadingWindow>(pLayer, "loading"), nullptr) << "the layout's top window";
  struct Row {
    TEvent::EType eType;
    int iKey;
    int iCode;
  };
  const Row kRows[] = {{TEvent::kMouseMove, 0, 0},       {TEvent::kMouseDown, 0, 0},
                       {TEvent::kMouseUp, 0, 0},         {TEvent::kExtendedMouse, 0, TEvent::kRightDown},
                       {TEvent::kKeyDown, TEvent::kEscape, 0}, {TEvent::kKeyUp, 'A', 0}};
  for (const Row& row : kRows) {
    TEvent ev(row.eType);
    // Over the title, where no child of the screen takes anything.
    ev.point = TPoint(500, 300);
    ev.key = row.iKey;
    ev.extendedCode = row.iCode;
    EXPECT_TRUE(wm.HandleEvent(ev)) << "event type " << row.eType;
  }
}
