#include <gtest/gtest.h>

#include <algorithm>

#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "tests/sdk/gfx/GfxFixture.h"

namespace {

class AnimatedSpriteTest : public GfxTest {
 protected:
  std::shared_ptr<TAnimatedSprite> Playing(const str& script, int delayMs) {
    auto s = TAnimatedSprite::Create(0);
    s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
    EXPECT_TRUE(s->GetScript()->RunScript(script));
    s->SetDelay(delayMs);
    EXPECT_TRUE(s->Play("DoAnim"));
    return s;
  }

  // The frame shown after each step of the sprite's clock.
  static std::vector<int> Steps(TAnimatedSprite& s, int count, uint32_t stepMs) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
      s.Advance(stepMs);
      frames.push_back(s.GetCurrentFrame());
    }
    return frames;
  }
};

} // namespace

TEST_F(AnimatedSpriteTest, ShippedScriptsPlayTheirFramesInOrder) {
  struct Case {
    const char* script;
    int first;
    std::vector<int> after;  // one step of 100 ms each
    bool playingAtEnd;
  };
  const Case cases[] = {
      {"anim/anim_loop.lua", 0, {1, 2, 3, 0, 1, 2}, true},
      {"anim/anim_single.lua", 0, {1, 2, 3, 3, 3, 3}, false},
      {"anim/anim_inverted_single.lua", 3, {2, 1, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    auto s = Playing(c.script, 100);
    EXPECT_EQ(s->GetCurrentFrame(), c.first) << c.script;
    EXPECT_EQ(Steps(*s, 6, 100), c.after) << c.script;
    EXPECT_EQ(s->IsPlaying(), c.playingAtEnd) << c.script;
  }
  EXPECT_EQ(m_sScriptErrors, "");
}

TEST_F(AnimatedSpriteTest, ClockOnlyRunsWhilePlayingAndNotPaused) {
  auto s = Playing("anim/anim_loop.lua", 100);
  // Short steps add up: 99 ms is still frame 0, one more is frame 1.
  s->Advance(99);
  EXPECT_EQ(s->GetCurrentFrame(), 0);
  s->Advance(1);
  EXPECT_EQ(s->GetCurrentFrame(), 1);
  s->Pause(true);
  s->Advance(1000);
  EXPECT_EQ(s->GetCurrentFrame(), 1);
  s->Pause(false);
  s->Advance(100);
  EXPECT_EQ(s->GetCurrentFrame(), 2);

  // A new delay applies from the next frame on.
  s->SetDelay(300);
  s->Advance(100);
  EXPECT_EQ(s->GetCurrentFrame(), 3);
  s->Advance(200);
  EXPECT_EQ(s->GetCurrentFrame(), 3);
  s->Advance(100);
  EXPECT_EQ(s->GetCurrentFrame(), 0);

  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  s->Advance(10000);
  EXPECT_EQ(s->GetCurrentFrame(), 0);

  // The frame pump advances every sprite.
  auto t = Playing("anim/anim_loop.lua", 50);
  TAnimatedSprite::AdvanceAll(50);
  EXPECT_EQ(t->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, BrokenAnimationScriptsStopCleanly) {
  struct Case {
    const char* name;
    const char* script;
    bool playResult;
    const char* error;
  };
  const Case cases[] = {
      {"no DoAnim", "gDelay = 10", false, "\"DoAnim\" does not exist"},
      {"strict globals", "setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end })", false,
       "\"DoAnim\" does not exist"},
      {"error before waiting", "function DoAnim() error('boom') end", false, "boom"},
      {"error later", "function DoAnim() SetFrame(1) Wait(10) error('late') end", true, "late"},
      {"ends without waiting", "function DoAnim() SetFrame(2) end", true, ""},
      {"never waits", "function DoAnim() while true do SetFrame(1) end end", false, "too long without calling Wait"},
      {"catches its own stop", "function DoAnim() while true do pcall(function() while true do end end) end end",
       false, "too long without calling Wait"},
      {"catches its stop after a wait",
       "function DoAnim() Wait(10) while true do pcall(function() while true do end end) end end", true,
       "too long without calling Wait"},
  };
  for (const Case& c : cases) {
    m_sScriptErrors.clear();
    auto s = TAnimatedSprite::Create(0);
    s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
    ASSERT_TRUE(s->GetScript()->DoLuaString(c.script)) << c.name;
    EXPECT_EQ(s->Play("DoAnim"), c.playResult) << c.name;
    s->Advance(100);
    EXPECT_FALSE(s->IsPlaying()) << c.name;
    if (*c.error)
      EXPECT_NE(m_sScriptErrors.find(c.error), str::npos) << c.name << ": " << m_sScriptErrors;
    else
      EXPECT_EQ(m_sScriptErrors, "") << c.name;
  }
  // Wait belongs to a playing animation: called from the script's main chunk it fails instead of yielding.
  EXPECT_FALSE(TAnimatedSprite::Create(0)->GetScript()->DoLuaString("Wait(10)"));
}

// PlayFrames is the loop of SetFrame and Wait it stands for, stepped by the sprite: each run below shows the same
// frame as that loop after every step of the clock, short steps and long ones, with the delay changed on the way by
// the program, and stops or plays on as it does.
TEST_F(AnimatedSpriteTest, PlayFramesShowsWhatItsLoopOfWaitsShows) {
  struct Case {
    const char* name;
    const char* run;   // with PlayFrames
    const char* loop;  // the same with SetFrame and Wait
  };
  const Case cases[] = {
      {"for ever", "PlayFrames(0, gNbFrames - 1, 1, 0)",
       "while true do for i = 0, gNbFrames - 1 do SetFrame(i) Wait(gDelay) end end"},
      {"once", "PlayFrames(0, gNbFrames - 1)", "for i = 0, gNbFrames - 1 do SetFrame(i) Wait(gDelay) end"},
      {"backwards", "PlayFrames(gNbFrames - 1, 0, -1)", "for i = gNbFrames - 1, 0, -1 do SetFrame(i) Wait(gDelay) end"},
      {"by twos, three passes", "PlayFrames(0, 3, 2, 3)",
       "for p = 1, 3 do for i = 0, 3, 2 do SetFrame(i) Wait(gDelay) end end"},
      {"past the frames", "PlayFrames(2, 6)", "for i = 2, 6 do SetFrame(i) Wait(gDelay) end"},
      {"no frame, then more", "PlayFrames(3, 0) SetFrame(2) Wait(gDelay) PlayFrames(1, 1, 1, 2)",
       "SetFrame(2) Wait(gDelay) for p = 1, 2 do SetFrame(1) Wait(gDelay) end"},
      {"runs in a row", "PlayFrames(0, 1) PlayFrames(3, 2, -1) SetFrame(0)",
       "for i = 0, 1 do SetFrame(i) Wait(gDelay) end for i = 3, 2, -1 do SetFrame(i) Wait(gDelay) end SetFrame(0)"},
      {"no delay", "gDelay = nil PlayFrames(0, 3, 1, 0)",
       "gDelay = nil while true do for i = 0, 3 do SetFrame(i) Wait(gDelay) end end"},
  };
  // The last step, at a delay of 1 ms, is more frames than an advance shows: the sprite catches up.
  const uint32_t kSteps[] = {1, 7, 33, 50, 100, 16, 250, 3, 99, 1000, 40, 16, 16, 16, 120, 20000};
  for (const Case& c : cases) {
    std::shared_ptr<TAnimatedSprite> pair[2];
    const char* bodies[2] = {c.run, c.loop};
    for (int k = 0; k < 2; ++k) {
      pair[k] = TAnimatedSprite::Create(0);
      pair[k]->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
      pair[k]->SetDelay(40);
      ASSERT_TRUE(pair[k]->GetScript()->DoLuaString(str("function DoAnim() ") + bodies[k] + " end")) << c.name;
      EXPECT_TRUE(pair[k]->Play("DoAnim")) << c.name;
    }
    EXPECT_EQ(pair[0]->GetCurrentFrame(), pair[1]->GetCurrentFrame()) << c.name;
    for (int round = 0; round < 3; ++round) {
      for (size_t i = 0; i < std::size(kSteps); ++i) {
        if (i == 6) {
          for (auto& p : pair) p->SetDelay(round == 1 ? 0.5 : 25 + 10 * round);
        }
        for (auto& p : pair) p->Advance(kSteps[i]);
        EXPECT_EQ(pair[0]->GetCurrentFrame(), pair[1]->GetCurrentFrame()) << c.name << ", step " << i << " of " << round;
        EXPECT_EQ(pair[0]->IsPlaying(), pair[1]->IsPlaying()) << c.name << ", step " << i << " of " << round;
      }
    }
  }
  EXPECT_EQ(m_sScriptErrors, "");

  // Paused, the run holds its frame; played again, it starts over; a new texture stops it.
  auto s = Playing("anim/anim_loop.lua", 100);
  s->Advance(200);
  EXPECT_EQ(s->GetCurrentFrame(), 2);
  s->Pause(true);
  s->Advance(1000);
  EXPECT_EQ(s->GetCurrentFrame(), 2);
  s->Pause(false);
  EXPECT_TRUE(s->Play("DoAnim"));
  EXPECT_EQ(s->GetCurrentFrame(), 0);
  s->Advance(100);
  EXPECT_EQ(s->GetCurrentFrame(), 1);
  s->SetTexture(TAnimatedTexture::Get("anim/test/sprout.xml"));
  EXPECT_FALSE(s->IsPlaying());
  s->Advance(1000);
  EXPECT_EQ(s->GetCurrentFrame(), 0);

  // Told there are no frames, the shipped loop has nothing to show: it ends, without spinning into an error.
  s->GetScript()->SetGlobalNumber("gNbFrames", 0);
  ASSERT_TRUE(s->NewScript());
  EXPECT_TRUE(s->Play("DoAnim"));
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(m_sScriptErrors, "");
}

TEST_F(AnimatedSpriteTest, PlayFramesRefusesWhatItCannotPlay) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"PlayFrames(0, 3, 0)", "the step must not be 0"},
      {"PlayFrames(0, 3, 0 / 0)", "the step must not be 0"},
      {"PlayFrames(0, 3, 1, -1)", "passes must be 1 or more"},
      {"PlayFrames(nil, 3)", "bad argument #1 to 'PlayFrames'"},
      {"PlayFrames(0, 'x')", "bad argument #2 to 'PlayFrames'"},
      {"setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end }) gDelay = nil PlayFrames(0, 3)",
       "undeclared gDelay"},
  };
  for (const Case& c : cases) {
    m_sScriptErrors.clear();
    auto s = TAnimatedSprite::Create(0);
    s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
    ASSERT_TRUE(s->GetScript()->DoLuaString(str("function DoAnim() ") + c.call + " end")) << c.call;
    EXPECT_FALSE(s->Play("DoAnim")) << c.call;
    EXPECT_FALSE(s->IsPlaying()) << c.call;
    EXPECT_NE(m_sScriptErrors.find(c.error), str::npos) << c.call << ": " << m_sScriptErrors;
  }
  // Like Wait, it belongs to a playing animation.
  m_sScriptErrors.clear();
  EXPECT_FALSE(TAnimatedSprite::Create(0)->GetScript()->DoLuaString("PlayFrames(0, 3)"));
  EXPECT_NE(m_sScriptErrors.find("only be called by a playing animation"), str::npos) << m_sScriptErrors;
  m_sScriptErrors.clear();

  // Called through pcall, a PlayFrames or a Wait cannot suspend the script (Lua 5.1 refuses, and pcall catches
  // it): neither shows a frame nor leaves a run or a later wake behind, not even for a bare yield after them, and
  // the script's next Wait is what holds.
  {
    auto p = TAnimatedSprite::Create(0);
    p->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
    ASSERT_TRUE(p->GetScript()->DoLuaString(
        "gDelay = 10 function DoAnim() gCaught = (not pcall(PlayFrames, 2, 3, 1, 0)) and (not pcall(Wait, 1000)) "
        "coroutine.yield() while true do SetFrame(1) Wait(40) SetFrame(2) Wait(40) end end"));
    EXPECT_TRUE(p->Play("DoAnim"));
    EXPECT_EQ(p->GetCurrentFrame(), 0);
    lua_State* L = p->GetScript()->GetState();
    lua_getglobal(L, "gCaught");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(Steps(*p, 4, 20), (std::vector<int>{1, 2, 2, 1}));
    EXPECT_TRUE(p->IsPlaying());
  }

  // Ranges at the ends of the numbers step without wrapping round.
  auto s = TAnimatedSprite::Create(0);
  s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
  ASSERT_TRUE(s->GetScript()->DoLuaString("gDelay = 10 function DoAnim() PlayFrames(2147483646, 1e300, 1e300) end"));
  EXPECT_TRUE(s->Play("DoAnim"));
  EXPECT_EQ(s->GetCurrentFrame(), 3);
  s->Advance(10);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(m_sScriptErrors, "");
}

// A sprite keeps one coroutine for its life: animations started over a thousand times - after one stopped in the
// middle of a wait, after one that ended, after one dead by its error, after the texture's own script ran again as
// it does at every change of animation - make nothing new in the animation scripts' state, and each plays from its
// start.
TEST_F(AnimatedSpriteTest, StartingAnimationsOverMakesNothingNew) {
  auto s = TAnimatedSprite::Create(0);
  s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
  ASSERT_TRUE(s->GetScript()->DoLuaString(
      "gStarts = 0 "
      "function Loop() gStarts = gStarts + 1 local i = 0 while true do SetFrame(i % 4) i = i + 1 Wait(10) end end "
      "function Once() SetFrame(3) Wait(10) end "
      "function Fail() SetFrame(1) Wait(10) error('once more', 0) end"));
  lua_State* L = s->GetScript()->GetState();
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(L);
  ASSERT_NE(pLimits, nullptr);
  auto round = [&s] {
    s->GetScript()->SetGlobalNumber("gDelay", 10);
    EXPECT_TRUE(s->NewScript());
    EXPECT_EQ(s->GetScript()->GetGlobalNumber("gDelay"), 67);
    EXPECT_TRUE(s->Play("DoAnim"));
    s->Advance(67);
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    EXPECT_TRUE(s->Play("Loop"));
    s->Advance(25);
    EXPECT_EQ(s->GetCurrentFrame(), 2);
    EXPECT_TRUE(s->Play("Once"));
    EXPECT_EQ(s->GetCurrentFrame(), 3);
    s->Advance(10);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->Play("Fail"));
    EXPECT_EQ(s->GetCurrentFrame(), 1);
    s->Advance(10);
    EXPECT_FALSE(s->IsPlaying());
  };
  round();
  lua_gc(L, LUA_GCCOLLECT, 0);
  const uint64_t uBlocks = pLimits->GetAllocationCount();
  const size_t uBytes = s->GetScript()->GetMemoryUsed();
  for (int i = 0; i < 1000; ++i) round();
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(pLimits->GetAllocationCount(), uBlocks);
  EXPECT_EQ(s->GetScript()->GetMemoryUsed(), uBytes);
  EXPECT_EQ(s->GetScript()->GetGlobalNumber("gStarts"), 1001);
  EXPECT_NE(m_sScriptErrors.find("once more"), str::npos);

  // Started over, the coroutine is still under the step's budget.
  m_sScriptErrors.clear();
  ASSERT_TRUE(s->GetScript()->DoLuaString("function Spin() while true do end end"));
  EXPECT_FALSE(s->Play("Spin"));
  EXPECT_NE(m_sScriptErrors.find("too long without calling Wait"), str::npos) << m_sScriptErrors;
  EXPECT_TRUE(s->Play("Loop"));
  EXPECT_EQ(s->GetCurrentFrame(), 0);
}

// A step of an animation is a call from the program like any other: the memory cap of the sprite's script holds
// while it runs, and the sprite stops with the error reported.
TEST_F(AnimatedSpriteTest, AStepThatOutgrowsTheMemoryCapStopsTheAnimation) {
  auto s = TAnimatedSprite::Create(0);
  s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
  s->GetScript()->SetMemoryMax(size_t(128) << 10);
  ASSERT_TRUE(s->GetScript()->DoLuaString(
      "function DoAnim() Wait(10) local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 4096) .. i end end"));
  EXPECT_TRUE(s->Play("DoAnim"));
  s->Advance(100);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_NE(m_sScriptErrors.find("not enough memory"), str::npos) << m_sScriptErrors;
  EXPECT_LE(s->GetScript()->GetMemoryUsed(), size_t(128) << 10);
  // The script goes on: another animation plays in it.
  m_sScriptErrors.clear();
  ASSERT_TRUE(s->GetScript()->DoLuaString("function Blink() SetFrame(2) Wait(10) end"));
  EXPECT_TRUE(s->Play("Blink"));
  EXPECT_EQ(s->GetCurrentFrame(), 2);
  EXPECT_EQ(m_sScriptErrors, "");
}

TEST_F(AnimatedSpriteTest, FramesAreClampedAndDrawnAtTheirOrigin) {
  auto s = TAnimatedSprite::Create(0);
  EXPECT_EQ(s->GetNumFrames(), 0);
  s->SetCurrentFrame(5);
  EXPECT_EQ(s->GetCurrentFrame(), 0);
  s->SetTexture(TAnimatedTexture::Get("anim/test/sprout.xml"));
  EXPECT_EQ(s->GetScript()->GetGlobalNumber("gNbFrames"), 4);
  s->SetCurrentFrame(9);
  EXPECT_EQ(s->GetCurrentFrame(), 3);
  s->SetCurrentFrame(-2);
  EXPECT_EQ(s->GetCurrentFrame(), 0);

  // The frame's origin (32, 60) lands on the sprite's position.
  s->SetPosition(200, 300);
  s->SetCurrentFrame(2);
  s->Draw(TDrawSpec(), -1);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].TopLeft(), TVec2(168, 240));
  EXPECT_FLOAT_EQ(quads[0].m_Quad.m_Source.x, 128.f);
  EXPECT_EQ(s->GetRect(TDrawSpec(), -1), TRect(168, 240, 232, 304));

  // NewScript runs the texture's own script (anim_loop: gDelay 67) and keeps what the owner set.
  s->GetScript()->SetGlobalNumber("gOwner", 5);
  ASSERT_TRUE(s->NewScript());
  EXPECT_EQ(s->GetScript()->GetGlobalNumber("gDelay"), 67);
  EXPECT_EQ(s->GetScript()->GetGlobalNumber("gOwner"), 5);
  EXPECT_TRUE(s->GetScript()->IsGlobalFunction("DoAnim"));
}

// The rectangle follows the frame shown, whose size and origin differ from frame to frame, whether the frame is
// set by hand, by the script or by a new texture; asked again between the changes, it is what a sprite never asked
// before gives for the same frame.
TEST_F(AnimatedSpriteTest, RectFollowsTheFrameShown) {
  auto Fresh = [](const str& sTexture, int iFrame) {
    auto s = TAnimatedSprite::Create(0);
    s->SetTexture(TAnimatedTexture::Get(sTexture));
    s->SetPosition(50, 60);
    s->SetCurrentFrame(iFrame);
    return s->GetRect(TDrawSpec(), -1);
  };
  auto s = TAnimatedSprite::Create(0);
  s->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
  s->SetPosition(50, 60);
  std::vector<TRect> vSeen;
  for (int iFrame : {0, 2, 1, 3, 3, 0}) {
    s->SetCurrentFrame(iFrame);
    const TRect rect = s->GetRect(TDrawSpec(), -1);
    EXPECT_EQ(rect, Fresh("anim/test/pack.xml", iFrame)) << "frame " << iFrame;
    EXPECT_EQ(s->GetRect(TDrawSpec(), -1), rect) << "frame " << iFrame;
    EXPECT_EQ(s->GetRect(), rect) << "frame " << iFrame;
    if (std::find(vSeen.begin(), vSeen.end(), rect) == vSeen.end()) vSeen.push_back(rect);
  }
  EXPECT_EQ(vSeen.size(), 4u);  // every frame a rectangle of its own
  // The frames the script shows as the sprite's clock runs.
  auto pPlaying = Playing("anim/anim_loop.lua", 100);
  pPlaying->SetPosition(50, 60);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pPlaying->GetRect(TDrawSpec(), -1), Fresh("anim/test/pack.xml", pPlaying->GetCurrentFrame())) << i;
    // Kept from one wake-up to the next: the frames the script sets mark the sprite.
    EXPECT_EQ(pPlaying->GetRect(), Fresh("anim/test/pack.xml", pPlaying->GetCurrentFrame())) << i;
    pPlaying->Advance(100);
  }
  // Another texture, shown from its first frame.
  s->SetTexture(TAnimatedTexture::Get("anim/test/sprout.xml"));
  EXPECT_EQ(s->GetRect(TDrawSpec(), -1), Fresh("anim/test/sprout.xml", 0));
  EXPECT_EQ(s->GetRect(), Fresh("anim/test/sprout.xml", 0));
}

TEST_F(AnimatedSpriteTest, SpritesMayDieWhileThePumpWalksThem) {
  WriteUserFile("user:anim_dies.lua", "function DoAnim() while true do SetFrame(1) Wait(10) end end");
  // b walks first and, at its first wake-up, drops a, which the walk reaches next.
  auto b = Playing("user:anim_dies.lua", 10);
  auto a = Playing("user:anim_dies.lua", 10);
  lua_State* L = b->GetScript()->GetState();
  static std::shared_ptr<TAnimatedSprite>* s_pVictim = nullptr;
  s_pVictim = &a;
  lua_pushcfunction(L, [](lua_State*) -> int {
    s_pVictim->reset();
    return 0;
  });
  lua_setglobal(L, "KillOther");
  ASSERT_TRUE(b->GetScript()->DoLuaString("function DoAnim() while true do Wait(10) KillOther() end end"));
  ASSERT_TRUE(b->Play("DoAnim"));
  ASSERT_TRUE(a);
  TAnimatedSprite::AdvanceAll(10);
  EXPECT_FALSE(a);
  TAnimatedSprite::AdvanceAll(10);
  EXPECT_TRUE(b->IsPlaying());
}

// Every sprite's script runs in one shared Lua state, each with globals of its own: the same script file plays
// in many sprites at once, each at its own delay, and what one script sets is not seen by another.
TEST_F(AnimatedSpriteTest, SpritesPlayTheSameScriptEachInItsOwnGlobals) {
  auto fast = Playing("anim/anim_loop.lua", 50);
  auto slow = Playing("anim/anim_loop.lua", 200);
  EXPECT_EQ(Steps(*fast, 4, 50), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(Steps(*slow, 4, 50), (std::vector<int>{0, 0, 0, 1}));
  ASSERT_TRUE(fast->GetScript()->DoLuaString("gSecret = 'fast' function DoAnim() end"));
  EXPECT_EQ(slow->GetScript()->GetGlobalString("gSecret", "nil"), "nil");
  EXPECT_TRUE(slow->GetScript()->IsGlobalFunction("DoAnim"));
  slow->Advance(200);
  EXPECT_EQ(slow->GetCurrentFrame(), 2);
  EXPECT_EQ(m_sScriptErrors, "");
}

// A script that fails, runs away or outgrows its memory stops its own sprite; every other sprite plays on.
TEST_F(AnimatedSpriteTest, ABrokenScriptStopsOnlyItsOwnSprite) {
  const char* kBroken[] = {
      "function DoAnim() Wait(10) error('broken') end",
      "function DoAnim() Wait(10) while true do end end",
      "function DoAnim() Wait(10) local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 4096) .. i end end",
  };
  std::vector<std::shared_ptr<TAnimatedSprite>> vBroken;
  auto before = Playing("anim/anim_loop.lua", 100);
  for (const char* sScript : kBroken) {
    vBroken.push_back(TAnimatedSprite::Create(0));
    vBroken.back()->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
    vBroken.back()->GetScript()->SetMemoryMax(size_t(128) << 10);
    ASSERT_TRUE(vBroken.back()->GetScript()->DoLuaString(sScript));
    ASSERT_TRUE(vBroken.back()->Play("DoAnim"));
  }
  auto after = Playing("anim/anim_loop.lua", 100);
  TAnimatedSprite::AdvanceAll(100);
  for (const auto& p : vBroken) EXPECT_FALSE(p->IsPlaying());
  EXPECT_NE(m_sScriptErrors.find("broken"), str::npos) << m_sScriptErrors;
  EXPECT_NE(m_sScriptErrors.find("too long without calling Wait"), str::npos) << m_sScriptErrors;
  EXPECT_NE(m_sScriptErrors.find("not enough memory"), str::npos) << m_sScriptErrors;
  EXPECT_EQ(before->GetCurrentFrame(), 1);
  EXPECT_EQ(after->GetCurrentFrame(), 1);
  TAnimatedSprite::AdvanceAll(100);
  EXPECT_EQ(before->GetCurrentFrame(), 2);
  EXPECT_EQ(after->GetCurrentFrame(), 2);
}
