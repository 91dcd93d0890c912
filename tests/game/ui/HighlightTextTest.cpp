// The small widgets the window scripts use in place of the SDK's: the highlight text's blinking on a manual clock,
// and the clickable image's command.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/MGClickableImage.h"
#include "game/ui/MGHighlightText.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class HighlightTextTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("HighlightedText", MGHighlightText::Factory);
    WriteUserFile("user:ui/hl.lua",
                  "return { type = 'Window', name = 'top', { type = 'Window', name = 'box', "
                  "{ type = 'HighlightedText', name = 'label', text = 'x', translate = false, color = { 1, 1, 1, 1 }, "
                  "  font_highlight = { 'DejaVuSans', 16, { 1, 0.5, 0, 1 } } } } }");
    ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/hl.lua"));
    m_pText = MGFindChild<MGHighlightText>(TWindowManager::GetInstance()->GetTopModalWindow(), "label");
    ASSERT_NE(m_pText, nullptr);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    EngineTest::TearDown();
  }
  bool IsHighlightColour() const { return m_pText->GetColor().g == m_pText->GetHighlightColor().g; }

  MGHighlightText* m_pText = nullptr;
};

} // namespace

TEST_F(HighlightTextTest, OneSecondBlinksThreeTimesAndEndsInItsOwnColour) {
  EXPECT_FLOAT_EQ(m_pText->GetHighlightColor().g, 128.f / 255.f);  // kept as the byte it is drawn with
  m_pText->StartHighlight(1.f);
  // At 33 ms a tick: a quarter of a second plus the tick that starts the next blink between swaps, so three swaps
  // (ticks 9, 18 and 27), then the end of the second (tick 31) brings its own colour back.
  std::vector<int> vChanges;
  bool bHighlighted = false;
  for (int i = 1; i <= 40; ++i) {
    m_pText->Tick(33.f);
    if (IsHighlightColour() != bHighlighted) {
      bHighlighted = !bHighlighted;
      vChanges.push_back(i);
    }
  }
  EXPECT_EQ(vChanges, (std::vector<int>{9, 18, 27, 31}));
  EXPECT_FALSE(bHighlighted);
  EXPECT_FALSE(m_pText->IsHighlighting());
  EXPECT_EQ(m_pText->GetColor().g, m_pText->GetNormalColor().g);
}

TEST_F(HighlightTextTest, ANewTextStopsTheBlinkingAtOnce) {
  m_pText->StartHighlight(10.f);
  for (int i = 0; i < 10; ++i) m_pText->Tick(33.f);
  ASSERT_TRUE(IsHighlightColour());
  m_pText->SetText("another");
  m_pText->Tick(33.f);
  EXPECT_FALSE(m_pText->IsHighlighting());
  EXPECT_FALSE(IsHighlightColour());
}

TEST_F(HighlightTextTest, AClickableImageRunsItsCommandOnTheRelease) {
  TWindowManager::GetInstance()->AddWindowType("ClickableImage", MGClickableImage::Factory);
  WriteUserFile("user:ui/click.lua", "return { type = 'Window', name = 'top', { type = 'ClickableImage', "
                                     "name = 'pic', w = 10, h = 10, command = function() gClicks = gClicks + 1 end } }");
  Script()->DoLuaString("gClicks = 0");
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/click.lua"));
  auto* pImage = MGFindChild<MGClickableImage>(TWindowManager::GetInstance()->GetTopModalWindow(), "pic");
  ASSERT_NE(pImage, nullptr);
  EXPECT_TRUE(pImage->OnMouseDown(TPoint(1, 1)));
  EXPECT_EQ(EvalNumber("gClicks"), 0);
  EXPECT_TRUE(pImage->OnMouseUp(TPoint(1, 1)));
  EXPECT_EQ(EvalNumber("gClicks"), 1);
}
