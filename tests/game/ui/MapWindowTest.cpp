// The overview map: the fit of the world into the window, the world points its edges stand for, the clicks it
// takes, what it covers and shows on a wide screen, the view it gives back when it closes, the flags it hides and a
// world it cannot fit.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGMapWindow.h"
#include "game/world/MGBackground.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/ui/PlayingGameFixture.h"

namespace {

class MapWindowTest : public PlayingGameTest {
 protected:
  void SetUp() override {
    PlayingGameTest::SetUp();
    MGBackground::CreateInstance();
    // 2000 + 512 wide and 1000 + 512 high: fitted by its width in a 1024 x 768 window.
    MGBackground::GetInstance()->SetBounds(-1000.f, 1000.f, -500.f, 500.f);
    MGBackground::GetInstance()->SetViewPoint(100.f, 200.f);
    m_vViewBefore = MGBackground::GetInstance()->GetViewPoint();
    TWindowManager::GetInstance()->AddWindowType("MapWindow", MGMapWindow::Factory);
    WriteUserFile("user:ui/map.lua",
                  "return { type = 'Window', name = 'map', w = 1024, h = 768, "
                  "{ type = 'MapWindow', name = 'mapwindow', w = 1024, h = 768 }, "
                  "{ type = 'Image', name = 'flag_mill', x = 10, y = 10, w = 8, h = 8 } }");
  }
  void TearDownBeforeTheGame() override { MGBackground::DestroyInstance(); }

  MGMapWindow* Open() {
    EXPECT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/map.lua"));
    return MGMapWindow::GetInstance();
  }

  TVec2 m_vViewBefore;
};

} // namespace

TEST_F(MapWindowTest, TheWorldFitsByItsWidthAndEachEdgeStandsForItsWorldPoint) {
  MGMapWindow* pMap = Open();
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::MAP);
  const float s = 1024.f / 2512.f;
  EXPECT_FLOAT_EQ(pMap->GetScale(), s);
  const float fTop = (768.f - 1512.f * s) * 0.5f;
  struct Row {
    const char* pWhere;
    TPoint point;
    float fX, fY;
  };
  const Row kRows[] = {
      {"top left", TPoint(0, static_cast<int>(std::ceil(fTop))), -1000.f - 512.f, -500.f - 256.f},
      {"bottom right", TPoint(1024, static_cast<int>(std::floor(fTop + 1512.f * s))), 1000.f + 512.f, 500.f + 256.f},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pWhere);
    TVec2 vWorld;
    ASSERT_TRUE(pMap->MapPointToWorld(row.point, vWorld));
    EXPECT_NEAR(vWorld.x, row.fX, 1.f);
    EXPECT_NEAR(vWorld.y, row.fY, 2.f);
  }
  // Above the centred picture is no map: the click is taken and the map stays.
  TVec2 vWorld;
  EXPECT_FALSE(pMap->MapPointToWorld(TPoint(500, 2), vWorld));
  EXPECT_TRUE(pMap->OnMouseDown(TPoint(500, 2)));
  EXPECT_EQ(MGMapWindow::GetInstance(), pMap);
}

// The background is drawn on the screen: a map window that does not stand in the screen's corner (the middle of a
// wider screen) has the world drawn where it stands, moved with it, and its clicks read the same world points.
TEST_F(MapWindowTest, TheWorldIsDrawnWhereTheWindowStands) {
  struct Row {
    int iX, iY;
    TVec2 vCorner;  // where the world's top left corner (-1000 - 256, -500 - 256) is drawn
    TVec2 vClicked;  // what a click at the window's point (0, 309) reads
  };
  Row aRows[] = {{0, 0, {}, {}}, {100, 50, {}, {}}};
  for (Row& row : aRows) {
    SCOPED_TRACE(lw::Format("the window at %d, %d", row.iX, row.iY));
    TWindowManager::GetInstance()->DestroyAllWindows();
    MGBackground::GetInstance()->SetViewPoint(100.f, 200.f);
    WriteUserFile("user:ui/map.lua",
                  lw::Format("return { type = 'Window', name = 'map', x = %d, y = %d, w = 824, h = 618, "
                             "{ type = 'MapWindow', name = 'mapwindow', w = 824, h = 618 } }",
                             row.iX, row.iY));
    MGMapWindow* pMap = Open();
    ASSERT_NE(pMap, nullptr);
    const float s = pMap->GetScale();
    ASSERT_FLOAT_EQ(s, 824.f / 2512.f);
    TSprite* pCamera = MGBackground::GetInstance()->GetImage()->GetSprite().get();
    row.vCorner = pCamera->GetPosition() + TVec2(-1256.f, -756.f) * s;
    ASSERT_TRUE(pMap->MapPointToWorld(TPoint(0, 309), row.vClicked));
  }
  // Fitted by its width, the world's left edge is the window's.
  EXPECT_NEAR(aRows[0].vCorner.x, 0.f, 0.5f);
  EXPECT_NEAR(aRows[1].vCorner.x - aRows[0].vCorner.x, 100.f, 0.5f);
  EXPECT_NEAR(aRows[1].vCorner.y - aRows[0].vCorner.y, 50.f, 0.5f);
  EXPECT_NEAR(aRows[1].vClicked.x, aRows[0].vClicked.x, 0.01f);
  EXPECT_NEAR(aRows[1].vClicked.y, aRows[0].vClicked.y, 0.01f);
}

// The game's map on a 1360-wide screen: its layout stands in the middle, 1024 wide. It covers the whole screen (the
// bottom bar and the rest of the game under it must not show beside it), and the world's pictures, which reach past
// the world's bounds, are drawn only inside it: past its side they would put the map off the middle.
TEST_F(MapWindowTest, OnAWideScreenTheMapCoversTheScreenAndShowsTheWorldInItsMiddle) {
  MGSettings::SetScreenSizeForTests(1360, 768);
  TWindowManager::GetInstance()->SetScreenSize(1360, 768);
  ASSERT_TRUE(Script()->DoLuaString("function GetScreenWidth() return 1360 end"));
  lw::RecordingRenderDevice device;
  TRenderer renderer(&device);
  ASSERT_NE(TWindowManager::GetInstance()->DoModal("scripts/map.lua"), nullptr);
  MGMapWindow* pMap = MGMapWindow::GetInstance();
  ASSERT_NE(pMap, nullptr);
  const TRect window = pMap->GetScreenRect();
  ASSERT_EQ(window.left + window.right, 1360) << "the map's window stands in the middle";
  device.Clear();
  pMap->Draw();

  const std::vector<lw::RecordingRenderDevice::Record>& vRecords = device.GetRecords();
  ASSERT_GE(vRecords.size(), 3u);
  // First the whole screen, opaque.
  const lw::RecordingRenderDevice::Record& cover = vRecords.front();
  ASSERT_EQ(cover.m_eKind, lw::RecordingRenderDevice::Record::kFill);
  EXPECT_EQ(cover.m_Rect.x, 0.f);
  EXPECT_EQ(cover.m_Rect.y, 0.f);
  EXPECT_EQ(cover.m_Rect.w, 1360.f);
  EXPECT_EQ(cover.m_Rect.h, 768.f);
  EXPECT_EQ(cover.m_Color.a, 1.f);
  // Then the world, drawn only inside the map.
  const lw::RecordingRenderDevice::Record& limit = vRecords[1];
  ASSERT_EQ(limit.m_eKind, lw::RecordingRenderDevice::Record::kClip);
  ASSERT_TRUE(limit.m_bClip);
  EXPECT_EQ(limit.m_Clip, window);
  // Lifted once the world is drawn: the flags and the close button are drawn whole.
  EXPECT_EQ(vRecords.back().m_eKind, lw::RecordingRenderDevice::Record::kClip);
  EXPECT_FALSE(vRecords.back().m_bClip);
}

TEST_F(MapWindowTest, ClosingGivesBackTheViewOrTheClickedPointAtScaleOne) {
  struct Row {
    const char* pWhat;
    bool bClick;
  };
  for (const Row& row : {Row{"closed", false}, Row{"clicked", true}}) {
    SCOPED_TRACE(row.pWhat);
    MGBackground::GetInstance()->SetViewPoint(100.f, 200.f);
    MGMapWindow* pMap = Open();
    ASSERT_NE(pMap, nullptr);
    TVec2 vClicked = m_vViewBefore;
    if (row.bClick) {
      ASSERT_TRUE(pMap->MapPointToWorld(TPoint(512, 384), vClicked));
      pMap->OnMouseDown(TPoint(512, 384));
    }
    TWindowManager::GetInstance()->DestroyAllWindows();
    EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
    EXPECT_EQ(MGGame::GetInstance()->GetPreviousGameState(), GameState::MAP);
    const TVec2 vView = MGBackground::GetInstance()->GetViewPoint();
    if (row.bClick) {
      // The clicked point, as far as the view may go.
      EXPECT_NEAR(vView.x, vClicked.x, 300.f);
    } else {
      EXPECT_NEAR(vView.x, m_vViewBefore.x, 0.01f);
      EXPECT_NEAR(vView.y, m_vViewBefore.y, 0.01f);
    }
    const TMat3& matrix = MGBackground::GetInstance()->GetImage()->GetSprite()->GetMatrix();
    EXPECT_NEAR(matrix.m[0][0], 1.f, 1e-5f);
    EXPECT_NEAR(matrix.m[1][1], 1.f, 1e-5f);
  }
}

TEST_F(MapWindowTest, AFlagTurnedOffDisappearsOnTheNextFrame) {
  MGMapWindow* pMap = Open();
  ASSERT_NE(pMap, nullptr);
  TWindow* pFlag = TWindowManager::GetInstance()->GetTopModalWindow()->GetChildWindow("flag_mill", -1);
  ASSERT_NE(pFlag, nullptr);
  pMap->OnTaskAnimate();
  EXPECT_TRUE(pFlag->IsEnabled());
  MGGame::GetInstance()->SetFlagMapVisible("flag_mill", false);
  MGGame::GetInstance()->SetFlagMapVisible("flag_nobody_drew", false);
  pMap->OnTaskAnimate();
  EXPECT_FALSE(pFlag->IsEnabled());
}

// The hidden-flag list comes from the save or the scripts: a name that is no flag of the map (the map, the window
// holding it, its close button, a picture of another window) turns nothing off, and the real flag is still hidden.
TEST_F(MapWindowTest, OnlyTheMapsFlagsAreHiddenWhateverTheListNames) {
  WriteUserFile("user:ui/map.lua",
                "return { type = 'Window', name = 'map', w = 1024, h = 768, "
                "{ type = 'MapWindow', name = 'mapwindow', w = 1024, h = 768 }, "
                "{ type = 'Image', name = 'flag_mill', x = 10, y = 10, w = 8, h = 8 }, "
                "{ type = 'Window', name = 'legend', x = 20, y = 20, w = 50, h = 50, "
                "  { type = 'Image', name = 'legend_picture', w = 8, h = 8 } }, "
                "{ type = 'Button', name = 'close', x = 964, y = 20, w = 40, h = 40 } }");
  MGMapWindow* pMap = Open();
  ASSERT_NE(pMap, nullptr);
  TWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
  for (const char* sName : {"map", "mapwindow", "close", "legend", "legend_picture", "flag_mill"})
    MGGame::GetInstance()->SetFlagMapVisible(sName, false);
  pMap->OnTaskAnimate();
  struct Row {
    const char* sWindow;
    bool bEnabled;
  };
  const Row kRows[] = {{"map", true},    {"mapwindow", true},      {"close", true},
                       {"legend", true}, {"legend_picture", true}, {"flag_mill", false}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.sWindow);
    TWindow* pWindow = pTop->GetName() == row.sWindow ? pTop : pTop->GetChildWindow(row.sWindow, -1);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->IsEnabled(), row.bEnabled);
  }
}

TEST_F(MapWindowTest, AWorldOfNoSizeIsReportedAndTheMapClosesAtScaleOne) {
  MGBackground::GetInstance()->SetBounds(0.f, -512.f, 0.f, 500.f);
  MGMapWindow* pMap = Open();
  ASSERT_NE(pMap, nullptr);
  EXPECT_NE(ReadLog().find("bw > 0.f && bh > 0.f"), str::npos);
  EXPECT_TRUE(pMap->IsClosing());
  EXPECT_EQ(pMap->GetScale(), 1.f);
  pMap->OnTaskAnimate();
  EXPECT_EQ(MGMapWindow::GetInstance(), nullptr);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
}
