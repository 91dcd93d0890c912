// The animated button: a style that gives only "image_up" decorates the up picture (with an animation or a still
// picture) and leaves the other states to the SDK's plain pictures; the animation plays when its state comes.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/MGAnimatedButton.h"
#include "game/ui/MGAnimatedWindow.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class AnimatedButtonTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("AnimatedButton", MGAnimatedButton::Factory);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    EngineTest::TearDown();
  }
  MGAnimatedButton* Open(const str& sUp,
                        const str& sImages = "'buttons/hud/map_up', 'buttons/hud/map_down', 'buttons/hud/map_uphover'") {
    WriteUserFile("user:ui/button.lua",
                  "return { type = 'Window', name = 'top', { type = 'AnimatedButton', name = 'b', w = 64, h = 64, " +
                      (sImages.empty() ? str() : "images = { " + sImages + " }, ") + "image_up = '" + sUp + "' } }");
    if (!TWindowManager::GetInstance()->DoModal("user:ui/button.lua")) return nullptr;
    return MGFindChild<MGAnimatedButton>(TWindowManager::GetInstance()->GetTopModalWindow(), "b");
  }
};

} // namespace

TEST_F(AnimatedButtonTest, OnlyTheUpPictureIsDecorated) {
  struct Case {
    const char* pUp;
    bool bAnimated;
  };
  const Case kCases[] = {{"anim/interface/highlight_fee.xml", true}, {"buttons/hud/fee_up", false}};
  for (const Case& c : kCases) {
    MGAnimatedButton* pButton = Open(c.pUp);
    ASSERT_NE(pButton, nullptr) << c.pUp;
    MGAnimatedWindow* pUp = pButton->GetUp();
    ASSERT_NE(pUp, nullptr) << c.pUp;
    EXPECT_EQ(pUp->IsAnimated(), c.bAnimated) << c.pUp;
    EXPECT_EQ(pUp->GetParent(), pButton->GetChildWindow("image0", 1)) << "it decorates the up picture";
    EXPECT_EQ(pUp->GetWindowWidth(), 64) << "it takes its picture's size";
    EXPECT_EQ(pButton->GetDown(), nullptr);
    EXPECT_EQ(pButton->GetUpHover(), nullptr);
    EXPECT_EQ(pButton->GetDownHover(), nullptr);
    // Pressed while off, the up picture's animation plays (it shows what the button becomes); a still one has
    // none to play.
    pButton->SetState(TButton::kMouseDown);
    EXPECT_EQ(pUp->IsPlaying(), false) << "off and pressed, the down state shows";
    pButton->SetOn(true);
    pButton->SetState(TButton::kMouseNormal);
    pButton->SetState(TButton::kMouseDown);
    EXPECT_EQ(pUp->IsPlaying(), c.bAnimated) << c.pUp;
    pButton->SetState(TButton::kMouseHover);
    EXPECT_FALSE(pUp->IsPlaying()) << "a new state stops every animation";
    EXPECT_EQ(pUp->PlayAnim(), c.bAnimated ? 0 : 1) << c.pUp;
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
}

TEST_F(AnimatedButtonTest, AStatePictureTheButtonLacksIsNamedInAWarning) {
  // Given pictures, a button has all four state pictures (the missing ones repeat the first two); without any it
  // has none to decorate, and each decorated state's picture is named in a warning (the hover picture while down
  // is optional).
  struct Case {
    const char* pImages;  // "": no "images" key
    bool bDecorated;
    std::vector<const char*> vMissing;
  };
  const Case kCases[] = {
      {"'buttons/hud/map_up', 'buttons/hud/map_down', 'buttons/hud/map_uphover'", true, {}},
      {"'buttons/hud/map_up'", true, {}},
      {"", false, {"image1", "image0", "image2"}},
  };
  for (const Case& c : kCases) {
    const size_t uStart = ReadLog().size();
    MGAnimatedButton* pButton = Open("buttons/hud/fee_up", c.pImages);
    ASSERT_NE(pButton, nullptr) << c.pImages;
    EXPECT_EQ(pButton->GetUp() != nullptr, c.bDecorated) << c.pImages;
    const str sLog = ReadLog().substr(uStart);
    EXPECT_EQ(sLog.find("pWindow"), str::npos) << sLog;
    for (const char* pMissing : c.vMissing) {
      EXPECT_NE(sLog.find(lw::Format("the animated button \"b\" has no picture \"%s\"", pMissing)), str::npos)
          << c.pImages << " " << pMissing << "\n" << sLog;
    }
    EXPECT_EQ(sLog.find("image3"), str::npos) << sLog;
    if (c.vMissing.empty()) {
      EXPECT_EQ(sLog.find("has no picture"), str::npos) << sLog;
    }
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
}
