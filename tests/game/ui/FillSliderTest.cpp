// The fill slider: where its three pieces go for a value, a bar the player cannot move, and its two callbacks.
#include <gtest/gtest.h>

#include "game/core/MGHost.h"
#include "game/ui/MGFillSlider.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class CountingHost : public MGHost {
 public:
  void SetGameWindowError() override { ++m_iErrors; }
  int m_iErrors = 0;
};

// The loading bar's pictures: caps 12 pixels long, a middle 8 long, all 18 high.
const char* const kPieces =
    "railfilledbot = 'interface/loading/bar_start', railfilledmid = 'interface/loading/bar_middle', "
    "railfilledtop = 'interface/loading/bar_end'";

class FillSliderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("OurSlider", MGFillSlider::Factory);
    MGHost::Set(&m_Host);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    MGHost::Set(nullptr);
    EngineTest::TearDown();
  }

  MGFillSlider* Open(const str& sKeys) {
    WriteUserFile("user:ui/fill.lua", "return { type = 'Window', name = 'top', { type = 'OurSlider', name = 'bar', "
                                      "x = 0, y = 0, w = 200, h = 20, " + sKeys + " } }");
    if (!TWindowManager::GetInstance()->DoModal("user:ui/fill.lua")) return nullptr;
    return MGFindChild<MGFillSlider>(TWindowManager::GetInstance()->GetTopModalWindow(), "bar");
  }

  CountingHost m_Host;
};

} // namespace

TEST_F(FillSliderTest, ThePiecesFollowTheValueAlongTheRail) {
  MGFillSlider* pBar = Open(kPieces);
  ASSERT_NE(pBar, nullptr);
  struct Row {
    float fValue;
    bool bStart, bMiddle, bEnd;
    float fMiddleCentre, fMiddleScale;
  };
  // Width 200: the middle starts where the start cap ends (no bare rail between them); the end cap comes once the
  // fill passes its start, and the middle then stops where it begins.
  const Row kRows[] = {
      {0.f, false, false, false, 0.f, 1.f},
      {0.05f, false, false, false, 0.f, 1.f},     // 10 pixels: not even the start cap
      {0.06f, true, false, false, 0.f, 1.f},      // 12: the start cap alone
      {0.5f, true, true, false, 56.f, 11.f},      // 100: a middle of 88 from 12 to 100
      {0.94f, true, true, false, 100.f, 22.f},    // 188: a middle of 176, the end not passed
      {1.f, true, true, true, 100.f, 22.f},       // 200: the middle from 12 to 188, the end cap from 188
  };
  for (const Row& row : kRows) {
    MGFillSlider::Fill fill = pBar->ComputeFill(row.fValue);
    EXPECT_EQ(fill.start.bDrawn, row.bStart) << row.fValue;
    EXPECT_EQ(fill.middle.bDrawn, row.bMiddle) << row.fValue;
    EXPECT_EQ(fill.end.bDrawn, row.bEnd) << row.fValue;
    if (row.bMiddle) {
      EXPECT_FLOAT_EQ(fill.middle.fCentreX, row.fMiddleCentre) << row.fValue;
      EXPECT_FLOAT_EQ(fill.middle.fScale, row.fMiddleScale) << row.fValue;
    }
  }
  MGFillSlider::Fill full = pBar->ComputeFill(1.f);
  EXPECT_FLOAT_EQ(full.start.fCentreX, 6.f);
  EXPECT_FLOAT_EQ(full.end.fCentreX, 194.f);
  EXPECT_FLOAT_EQ(full.start.fCentreY, 10.f);
}

TEST_F(FillSliderTest, UprightPiecesAreTurnedOntoTheRailAndNudged) {
  MGFillSlider* pBar = Open(str(kPieces) + ", hslider = true");
  ASSERT_NE(pBar, nullptr);
  // Turned, each piece is 18 pixels along the rail; the caps move 4 pixels inward, the middle 1 across.
  MGFillSlider::Fill fill = pBar->ComputeFill(1.f);
  EXPECT_FLOAT_EQ(fill.start.fCentreX, 9.f + 4.f);
  EXPECT_FLOAT_EQ(fill.end.fCentreX, 200.f - 9.f - 4.f);
  EXPECT_FLOAT_EQ(fill.middle.fCentreY, 11.f);
  EXPECT_FLOAT_EQ(fill.middle.fScale, (200.f - 18.f - 18.f - 8.f) / 18.f);
}

TEST_F(FillSliderTest, TheFilledPiecesMeetWithNoBareRailBetweenThem) {
  // Lengths along the rail: flat, the caps are 12 and the middle 8; turned, every piece is 18.
  struct Layout {
    const char* sKeys;
    float fCap, fMiddle;
  };
  const Layout kLayouts[] = {{"", 12.f, 8.f}, {", hslider = true", 18.f, 18.f}};
  for (const Layout& layout : kLayouts) {
    MGFillSlider* pBar = Open(str(kPieces) + layout.sKeys);
    ASSERT_NE(pBar, nullptr);
    for (float fValue : {0.3f, 0.5f, 0.9f, 1.f}) {
      MGFillSlider::Fill fill = pBar->ComputeFill(fValue);
      ASSERT_TRUE(fill.start.bDrawn && fill.middle.bDrawn) << layout.sKeys << " " << fValue;
      const float fHalfMiddle = layout.fMiddle * fill.middle.fScale * 0.5f;
      EXPECT_FLOAT_EQ(fill.middle.fCentreX - fHalfMiddle, fill.start.fCentreX + layout.fCap * 0.5f)
          << layout.sKeys << " " << fValue;
      if (fill.end.bDrawn) {
        EXPECT_FLOAT_EQ(fill.middle.fCentreX + fHalfMiddle, fill.end.fCentreX - layout.fCap * 0.5f)
            << layout.sKeys << " " << fValue;
      } else {
        EXPECT_FLOAT_EQ(fill.middle.fCentreX + fHalfMiddle, fValue * 200.f) << layout.sKeys << " " << fValue;
      }
    }
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
}

TEST_F(FillSliderTest, WithoutPicturesNothingIsFilled) {
  MGFillSlider* pBar = Open("value = 1");
  ASSERT_NE(pBar, nullptr);
  MGFillSlider::Fill fill = pBar->ComputeFill(1.f);
  EXPECT_FALSE(fill.start.bDrawn || fill.middle.bDrawn || fill.end.bDrawn);
}

TEST_F(FillSliderTest, ABarThePlayerMayNotMoveTakesThePointerAndStaysPut) {
  MGFillSlider* pBar = Open(str(kPieces) + ", user_modif = false, value = 0.25");
  ASSERT_NE(pBar, nullptr);
  EXPECT_FALSE(pBar->IsUserModifiable());
  EXPECT_TRUE(pBar->OnMouseDown(TPoint(190, 10)));
  EXPECT_TRUE(pBar->OnMouseMove(TPoint(150, 10)));
  EXPECT_TRUE(pBar->OnMouseUp(TPoint(150, 10)));
  EXPECT_FLOAT_EQ(pBar->GetValue(), 0.25f);
  EXPECT_FALSE(TWindowManager::GetInstance()->IsMouseListener(pBar));
  // The program still sets it.
  pBar->SetValue(0.75f, false);
  EXPECT_FLOAT_EQ(pBar->GetValue(), 0.75f);
}

TEST_F(FillSliderTest, TheCallbacksRunBeforeTheSliderMovesAndAFailingOneKeepsItStill) {
  Script()->DoLuaString("gMoves = 0 gUps = 0 "
                        "function OnBarMove() gMoves = gMoves + 1 end "
                        "function OnBarUp() gUps = gUps + 1 end");
  MGFillSlider* pBar = Open(str(kPieces) + ", slider_change_callback = 'OnBarMove', onmouseup = 'OnBarUp'");
  ASSERT_NE(pBar, nullptr);
  EXPECT_TRUE(pBar->OnMouseDown(TPoint(100, 10)));
  float fPressed = pBar->GetValue();
  EXPECT_TRUE(pBar->OnMouseMove(TPoint(150, 10)));
  EXPECT_TRUE(pBar->OnMouseMove(TPoint(160, 10)));
  EXPECT_GT(pBar->GetValue(), fPressed);
  EXPECT_TRUE(pBar->OnMouseUp(TPoint(160, 10)));
  EXPECT_EQ(Script()->GetGlobalNumber("gMoves", 0), 2);
  EXPECT_EQ(Script()->GetGlobalNumber("gUps", 0), 1);
  EXPECT_EQ(m_Host.m_iErrors, 0);

  // A callback that fails: reported, the game window's work stops, and the slider does not move.
  Script()->DoLuaString("function OnBarMove() error('broken') end");
  EXPECT_TRUE(pBar->OnMouseDown(TPoint(20, 10)));
  float fBefore = pBar->GetValue();
  EXPECT_FALSE(pBar->OnMouseMove(TPoint(180, 10)));
  EXPECT_FLOAT_EQ(pBar->GetValue(), fBefore);
  EXPECT_EQ(m_Host.m_iErrors, 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 5 )"), str::npos) << ReadLog();
}
