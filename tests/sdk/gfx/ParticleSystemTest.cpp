#include <gtest/gtest.h>

#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScript.h"
#include "tests/sdk/gfx/GfxFixture.h"

namespace {

class FixedSource : public TParticleFunction {
 public:
  FixedSource(float a, float b) : m_a(a), m_b(b) {}
  int GetNumOutputs() const override { return 2; }
  bool Evaluate(float* pOut) override {
    pOut[0] = m_a;
    pOut[1] = m_b;
    return true;
  }
  float m_a, m_b;
};

class ParticleSystemTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    TLuaParticleSystem::ResetSeedSequence(1234);
  }
};

} // namespace

TEST_F(ParticleSystemTest, ABurstEmitsOnceAndEndsWhenItsParticlesDie) {
  TLuaParticleSystem ps;
  FixedSource locus(100, 200), up(0, -1), scale(1, 0);
  ps.RegisterDataSource("dLocus", &locus);
  ps.RegisterDataSource("dUp", &up);
  ps.RegisterDataSource("pScaleFactor", &scale);
  ASSERT_TRUE(ps.Load("fx/test_burst.lua"));
  EXPECT_FALSE(ps.IsDone());
  ps.Update(16);
  EXPECT_EQ(ps.GetParticleCount(), 8u);
  // Drawn around the locus, moved by the origin; 100 px/s for 16 ms is at most 1.6 px away.
  ps.Draw(TVec3(-100, -200, 1));
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 8u);
  for (const auto& q : quads) {
    lw::TRectF b = q.Bounds();
    EXPECT_NEAR(b.x + b.w / 2, 0.f, 1.7f);
    EXPECT_NEAR(b.y + b.h / 2, 0.f, 1.7f);
    EXPECT_EQ(q.m_sTexture, "fx/particles/spark.png");
  }
  ps.Update(400);
  EXPECT_EQ(ps.GetParticleCount(), 8u);
  ps.Update(100);
  EXPECT_EQ(ps.GetParticleCount(), 0u);
  EXPECT_TRUE(ps.IsDone());
}

TEST_F(ParticleSystemTest, TheScaleSourceSizesAndSpeedsParticles) {
  struct Case {
    float scale;
    float size;  // a 16-pixel spark at size 1
  };
  for (const Case& c : {Case{1.f, 16.f}, Case{2.f, 32.f}, Case{0.5f, 8.f}}) {
    m_Device.Clear();
    TLuaParticleSystem ps;
    FixedSource scale(c.scale, 0);
    ps.RegisterDataSource("pScaleFactor", &scale);
    ASSERT_TRUE(ps.Load("fx/test_burst.lua"));
    ps.Update(1);
    ps.Draw(TVec3(0, 0, 1));
    ASSERT_FALSE(Quads().empty());
    EXPECT_FLOAT_EQ(Quads()[0].Bounds().w, c.size) << c.scale;
  }
}

TEST_F(ParticleSystemTest, RatesSpreadOverTimeAndEndlessEmittersNeverFinish) {
  TLuaParticleSystem ps;
  ASSERT_TRUE(ps.Load("fx/test_sparkle.lua"));  // 30 a second, forever, living 600-900 ms
  for (int i = 0; i < 3; ++i) ps.Update(100);
  EXPECT_EQ(ps.GetParticleCount(), 9u);
  for (int i = 0; i < 500; ++i) ps.Update(20);
  EXPECT_FALSE(ps.IsDone());
  EXPECT_GT(ps.GetParticleCount(), 15u);
  EXPECT_LT(ps.GetParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, BrokenScriptsLoadNothingAndSayWhy) {
  struct Case {
    const char* name;
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"no texture", "fx/test_broken.lua", "needs a texture"},
      {"missing file", "fx/absent.lua", ""},
      {"bad texture", "user:fx_bad_texture.lua", "cannot be loaded"},
      {"bad blend", "user:fx_bad_blend.lua", "unknown blend"},
      {"failing OnStart", "user:fx_bad_start.lua", "late failure"},
  };
  WriteUserFile("user:fx_bad_texture.lua", "Emitter{ texture = 'fx/particles/none.png', rate = 5 }");
  WriteUserFile("user:fx_bad_blend.lua", "Emitter{ texture = 'fx/particles/spark.png', blend = 'glow' }");
  WriteUserFile("user:fx_bad_start.lua",
        "Emitter{ texture = 'fx/particles/spark.png', duration = -1, rate = 50 }\n"
        "function OnStart() error('late failure') end");
  for (const Case& c : cases) {
    m_sScriptErrors.clear();
    m_vAssetLog.clear();
    TLuaParticleSystem ps;
    EXPECT_FALSE(ps.Load(c.script)) << c.name;
    EXPECT_TRUE(AssetLogMentions(str("Particle script \"") + c.script + "\" failed")) << c.name;
    if (*c.error) {
      EXPECT_NE(m_sScriptErrors.find(c.error), str::npos) << c.name << ": " << m_sScriptErrors;
    }
    // Whatever the script declared before failing is dropped: the effect is done at once.
    ps.Update(100);
    EXPECT_EQ(ps.GetParticleCount(), 0u) << c.name;
    EXPECT_TRUE(ps.IsDone()) << c.name;
  }
}

TEST_F(ParticleSystemTest, SameSeedSameEffect) {
  auto positions = []() {
    TLuaParticleSystem::ResetSeedSequence(77);
    lw::RecordingRenderDevice device;
    TRenderer renderer(&device);
    TLuaParticleSystem ps;
    EXPECT_TRUE(ps.Load("fx/test_sparkle.lua"));
    for (int i = 0; i < 20; ++i) ps.Update(16);
    ps.Draw(TVec3(0, 0, 1));
    std::vector<float> xs;
    for (const auto& q : device.GetQuads()) xs.push_back(q.m_Quad.m_vCorners[0].x);
    return xs;
  };
  auto a = positions();
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, positions());
}

TEST_F(ParticleSystemTest, HugeBurstsAndRatesStopAtTheParticleCap) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"burst", "Emitter{ texture = 'fx/particles/spark.png', burst = 3e8, life = 100000 }"},
      {"rate", "Emitter{ texture = 'fx/particles/spark.png', rate = 1e11, duration = -1, life = 100000 }"},
      {"float-sized rate", "Emitter{ texture = 'fx/particles/spark.png', rate = 1e38, duration = -1, life = 100000 }"},
  };
  for (const Case& c : cases) {
    m_vAssetLog.clear();
    WriteUserFile("user:fx_huge.lua", c.script);
    TLuaParticleSystem ps;
    ASSERT_TRUE(ps.Load("user:fx_huge.lua")) << c.name;
    for (int i = 0; i < 3; ++i) ps.Update(1000);
    EXPECT_EQ(ps.GetParticleCount(), 10000u) << c.name;
    EXPECT_EQ(m_vAssetLog.size(), 1u) << c.name;
    EXPECT_TRUE(AssetLogMentions("more than 10000 particles")) << c.name;
  }
}

TEST_F(ParticleSystemTest, StrictGlobalsNeverRaiseOutsideProtection) {
  // The first look-up of OnStart answers a function, any later one raises, as a strict-globals guard would.
  WriteUserFile("user:fx_strict.lua",
                "Emitter{ texture = 'fx/particles/spark.png', burst = 2 }\n"
                "local asked = false\n"
                "setmetatable(_G, { __index = function(_, k)\n"
                "  if k == 'OnStart' and not asked then asked = true return function() end end\n"
                "  error('undeclared ' .. k)\n"
                "end })\n");
  TLuaParticleSystem ps;
  EXPECT_FALSE(ps.Load("user:fx_strict.lua"));
  EXPECT_NE(m_sScriptErrors.find("undeclared OnStart"), str::npos) << m_sScriptErrors;
  ps.Update(16);
  EXPECT_EQ(ps.GetParticleCount(), 0u);
}

// An emitter's switch is read at every update: a guard that raises on an undeclared one leaves it off, said, and
// the effect goes on; declared later, it switches the emitter on.
TEST_F(ParticleSystemTest, ASwitchUnderStrictGlobalsIsOffUntilDeclared) {
  WriteUserFile("user:fx_strict_switch.lua",
                "Emitter{ texture = 'fx/particles/spark.png', duration = -1, rate = 100, life = { 1000, 1000 }, "
                "switch = 'gOn' }\n"
                "setmetatable(_G, { __index = function(_, k)\n"
                "  if k == 'gOn' then error('undeclared ' .. k) end\n"
                "end })\n");
  TLuaParticleSystem ps;
  ASSERT_TRUE(ps.Load("user:fx_strict_switch.lua")) << m_sScriptErrors;
  ps.Update(100);
  EXPECT_EQ(ps.GetParticleCount(), 0u);
  EXPECT_NE(m_sScriptErrors.find("undeclared gOn"), str::npos) << m_sScriptErrors;
  ASSERT_NE(ps.GetScript(), nullptr);
  ps.GetScript()->DoLuaString("gOn = true");
  ps.Update(100);
  EXPECT_GT(ps.GetParticleCount(), 0u);
}

// Effects share one Lua state, each script with globals of its own: what one effect's script sets no other sees,
// and an effect started and ended a thousand times leaves that state as large as it was.
TEST_F(ParticleSystemTest, EffectsShareOneStateAndLeaveItAsTheyFoundIt) {
  TLuaParticleSystem a, b;
  lua_State* pShared = lw::LuaMainThread(a.GetState());
  ASSERT_NE(pShared, nullptr);
  EXPECT_EQ(lw::LuaMainThread(b.GetState()), pShared);
  ASSERT_TRUE(a.GetScript()->DoLuaString("gMine = 1"));
  EXPECT_EQ(b.GetScript()->GetGlobalNumber("gMine", -1), -1);

  auto effect = [] {
    TLuaParticleSystem ps;
    FixedSource locus(100, 200);
    ps.RegisterDataSource("dLocus", &locus);
    EXPECT_TRUE(ps.Load("fx/test_burst.lua"));
    ps.Update(16);
    EXPECT_EQ(ps.GetParticleCount(), 8u);
  };
  for (int i = 0; i < 10; ++i) effect();
  lua_gc(pShared, LUA_GCCOLLECT, 0);
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(pShared);
  ASSERT_NE(pLimits, nullptr);
  const size_t uBytes = pLimits->GetMemoryUsed();
  for (int i = 0; i < 1000; ++i) effect();
  lua_gc(pShared, LUA_GCCOLLECT, 0);
  EXPECT_EQ(pLimits->GetMemoryUsed(), uBytes);
  EXPECT_EQ(m_sScriptErrors, "");
}
