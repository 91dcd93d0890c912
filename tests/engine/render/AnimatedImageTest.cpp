/*
 * Checks how an animated image passes its delay, frame count, speed and pause state to the Lua
 * script that drives its sprite, and what stays behind once the image is gone. The fixture first
 * writes a script with a zero delay and a texture that names it; the tests then give an image a
 * texture or script, mostly set m_fDelay by hand, and play. Results are read back from script
 * globals such as gDelay, from the sprite's pause state and current frame, or from the error log.
 * No test waits for real time: Advance moves the animation by a given amount.
 */
#include <gtest/gtest.h>

#include "engine/render/HX2DAnimatedImage.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/script/TScript.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

class AnimatedImageTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // gDelay is set at the top level of the script, so running the file is enough to read it;
    // DoAnim is only defined there, not started.
    Write("user:zero_delay.lua", "gDelay = 0\nfunction DoAnim() while true do SetFrame(1) Wait(50) end end\n");
    Write("user:zero.xml", "<animation sheet=\"anim/test/pack.png\" script=\"user:zero_delay.lua\">\n"
                           "<frame></frame>\n<frame></frame>\n</animation>\n");
  }
  // A failing ASSERT returns from this helper only, not from the test that called it, and it needs
  // a function returning void.
  static void Write(const str& path, const str& text) {
    TFile f;
    ASSERT_TRUE(f.Open(path, TFile::kWrite));
    f.Write(text.data(), static_cast<long>(text.size()));
    ASSERT_TRUE(f.Close());
  }
  // The fallback of -1 keeps a global that was never set apart from a real 0.
  static double Global(HX2DAnimatedImage& image, const char* name) {
    return image.GetAnimatedSprite()->GetScript()->GetGlobalNumber(name, -1);
  }
  static std::shared_ptr<TAnimatedTexture> Pack() { return TAnimatedTexture::Get("anim/test/pack.xml"); }
};

} // namespace

TEST_F(AnimatedImageTest, DelaysComeFromTheScripts) {
  HX2DAnimatedImage image;
  // A script that sets 0 gives the default 67 when asked, but the texture's own script leaves 0 as it is.
  EXPECT_FLOAT_EQ(image.GetScriptDelay("user:zero_delay.lua"), 67.f);
  EXPECT_FLOAT_EQ(image.GetScriptDelay("anim/anim_single.lua"), 67.f);
  ASSERT_EQ(image.SetTexture(TAnimatedTexture::Get("user:zero.xml")), 0);
  EXPECT_FLOAT_EQ(image.m_fDelay, 0.f);
  // The second texture replaces the delay too: the 0 left by the first one must not stick.
  ASSERT_EQ(image.SetTexture(Pack()), 0);
  EXPECT_FLOAT_EQ(image.m_fDelay, 67.f);

  // A script that cannot run: ERROR_SCRIPT, delay 1.
  EXPECT_FLOAT_EQ(image.GetScriptDelay("anim/none.lua"), 1.f);
  // The log quotes the failing expression as it is spelled in the source, so the blanks inside the
  // parentheses count.
  EXPECT_NE(ReadLog().find("\"s->RunScript( sScriptName )\""), str::npos);
  EXPECT_EQ(ErrorCount(2), 1);
}

TEST_F(AnimatedImageTest, TexturesAndScriptsThatCannotBeUsedAreReported) {
  HX2DAnimatedImage image;
  EXPECT_EQ(image.SetTexture(nullptr), 1);
  EXPECT_EQ(image.SetTextureWithScript(nullptr, "anim/anim_loop.lua"), 1);
  // The count runs over the whole test: two null textures so far, and the file without frames
  // below makes it three.
  EXPECT_EQ(ErrorCount(12), 2);
  // A frame file without frames gives no texture at all.
  EXPECT_EQ(image.SetTexture(TAnimatedTexture::Get("anim/test/no_frames.xml")), 1);
  EXPECT_EQ(ErrorCount(12), 3);
  EXPECT_EQ(image.SetTextureWithScript(Pack(), "anim/none.lua"), 1);
  EXPECT_NE(ReadLog().find("\"m_pSprite->GetScript()->RunScript( sScript )\""), str::npos);
  // The texture itself was taken; an empty script name runs nothing.
  EXPECT_EQ(image.SetTextureWithScript(Pack(), ""), 0);
  EXPECT_EQ(image.GetAnimatedSprite()->GetNumFrames(), 4);
}

TEST_F(AnimatedImageTest, SpeedScalesTheDelayAndZeroPauses) {
  HX2DAnimatedImage image;
  ASSERT_EQ(image.SetTextureWithScript(Pack(), "anim/anim_loop.lua"), 0);
  // Set after the texture, because taking a texture can overwrite m_fDelay with the delay of its
  // script.
  image.m_fDelay = 67.f;
  image.SetNbFrames(4);
  image.Play();
  auto sprite = image.GetAnimatedSprite();
  EXPECT_EQ(Global(image, "gDelay"), 67);
  EXPECT_EQ(Global(image, "gNbFrames"), 4);

  struct Step {
    float speed;
    bool paused;
    double gDelay;
  };
  // Every step scales the base delay of 67, not the value left by the step before: 67 / 2 = 33.5
  // is cut to 33, and 67 / 0.5 = 134, where scaling the 33 again would give 66. The steps share
  // one image, so their order matters.
  const Step steps[] = {
      {0.f, true, 67},   // pauses, the delay stays
      {0.f, true, 67},   // twice: still paused, nothing else
      {2.f, false, 33},  // resumes at half the base delay, truncated
      {0.5f, false, 134},
  };
  for (const Step& s : steps) {
    image.SetSpeed(s.speed);
    EXPECT_EQ(sprite->IsPaused(), s.paused) << s.speed;
    EXPECT_EQ(Global(image, "gDelay"), s.gDelay) << s.speed;
  }
  // The current speed again rewrites nothing.
  sprite->GetScript()->SetGlobalNumber("gDelay", 999);
  // 999 is a marker: if this call wrote the delay again, 134 would be back in its place.
  image.SetSpeed(0.5f);
  EXPECT_EQ(Global(image, "gDelay"), 999);
}

TEST_F(AnimatedImageTest, ScriptsReadTheTimeFactor) {
  HX2DAnimatedImage image;
  image.m_fDelay = 50.f;
  image.SetSpeed(2.f);
  // No texture was set, yet the sprite, its script and GetTimeFactor are already there.
  TScript* script = image.GetAnimatedSprite()->GetScript();
  ASSERT_TRUE(script->DoLuaString("gFactor = GetTimeFactor()"));
  // The factor grows with the speed, 50 * 2 = 100, while gDelay shrinks with it.
  EXPECT_EQ(script->GetGlobalNumber("gFactor"), 100);
}

TEST_F(AnimatedImageTest, PlayingWhilePausedHoldsTheFirstFrame) {
  HX2DAnimatedImage image;
  ASSERT_EQ(image.SetTextureWithScript(Pack(), "anim/anim_loop.lua"), 0);
  image.m_fDelay = 67.f;
  image.SetSpeed(0.f);
  image.Play();
  auto sprite = image.GetAnimatedSprite();
  // No division by the zero speed: the base delay, and the animation waits on its first frame.
  EXPECT_EQ(Global(image, "gDelay"), 67);
  EXPECT_TRUE(sprite->IsPaused());
  sprite->Advance(1000);
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
  image.SetSpeed(1.f);
  // The 1000 spent while paused is not caught up: counted in, 1067 / 67 would be 15 steps instead
  // of one.
  sprite->Advance(67);
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(AnimatedImageTest, OneShotAnimationsFinishOnTheirLastFrame) {
  HX2DAnimatedImage image;
  ASSERT_EQ(image.SetTextureWithScript(Pack(), "anim/anim_single.lua"), 0);
  image.m_fDelay = 100.f;
  image.Play();
  auto sprite = image.GetAnimatedSprite();
  EXPECT_FALSE(image.IsOnLastFrame());
  // Three delays of 100 lead from frame 0 to frame 3, the last of four. The animation is finished
  // only when that frame has had its own 100 as well, at 400.
  sprite->Advance(300);
  EXPECT_TRUE(image.IsOnLastFrame());
  EXPECT_FALSE(image.IsAnimationFinished());
  sprite->Advance(100);
  EXPECT_TRUE(image.IsAnimationFinished());
  EXPECT_EQ(image.GetWidth(), 40);
}

TEST_F(AnimatedImageTest, ADeletedImageLeavesNothingBehindThatCallsBack) {
  auto root = TSprite::Create();
  // Declared outside the block so that the sprite and its script outlive the image.
  std::shared_ptr<TAnimatedSprite> sprite;
  {
    HX2DAnimatedImage image;
    image.AttachTo(root);
    sprite = image.GetAnimatedSprite();
    ASSERT_TRUE(sprite->GetScript()->IsGlobalFunction("GetTimeFactor"));
    // A script may keep the function elsewhere.
    ASSERT_TRUE(sprite->GetScript()->DoLuaString("gKept = GetTimeFactor"));
  }
  EXPECT_TRUE(root->GetChildren().empty());
  EXPECT_FALSE(sprite->GetScript()->IsGlobalFunction("GetTimeFactor"));
  EXPECT_FALSE(sprite->GetScript()->DoLuaString("return GetTimeFactor()"));
  // The full collection runs first, so that whatever Lua can free is gone before the kept function
  // is called; it must then answer 0 without reaching for the deleted image.
  ASSERT_TRUE(sprite->GetScript()->DoLuaString("collectgarbage() gAfter = gKept()"));
  EXPECT_EQ(sprite->GetScript()->GetGlobalNumber("gAfter", -1), 0);
}
