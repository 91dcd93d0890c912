#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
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

  // The state every particle script runs in (for the program's life), and its limits.
  static lua_State* SharedState() {
    static lua_State* s_pShared = lw::LuaMainThread(TLuaParticleSystem().GetState());
    return s_pShared;
  }
  static lw::LuaLimits& SharedLimits() { return *lw::LuaLimits::Of(SharedState()); }
  // The blocks the shared state has made so far.
  static uint64_t SharedBlocks() { return SharedLimits().GetAllocationCount(); }
};

// An effect as the game runs one: fed where to emit, advanced and drawn frame after frame.
struct Played {
  bool bLoaded = false;
  // Every quad drawn, frame after frame, as exact text.
  std::vector<str> vQuads;
  // The blocks the shared state made while the effect loaded.
  uint64_t uLoadBlocks = 0;
};

Played Play(const str& sScript, bool bAskForTheScriptFirst, uint64_t (*pfnBlocks)()) {
  Played played;
  TLuaParticleSystem::ResetSeedSequence(77);
  lw::RecordingRenderDevice device;
  TRenderer renderer(&device);
  TLuaParticleSystem ps;
  FixedSource locus(40, 60), up(0.6f, -0.8f), scale(1.5f, 0);
  ps.RegisterDataSource("dLocus", &locus);
  ps.RegisterDataSource("dUp", &up);
  ps.RegisterDataSource("pScaleFactor", &scale);
  if (bAskForTheScriptFirst) ps.GetScript();
  const uint64_t uBefore = pfnBlocks();
  played.bLoaded = ps.Load(sScript);
  played.uLoadBlocks = pfnBlocks() - uBefore;
  for (int i = 0; i < 60; ++i) {
    ps.Update(i % 3 == 0 ? 33 : 16);
    ps.Draw(TVec3(-5, 7, 1));
  }
  for (const auto& q : device.GetQuads()) {
    str text(q.m_sTexture);
    for (const TVec2& v : q.m_Quad.m_vCorners) text += lw::Format(" %.9g,%.9g", v.x, v.y);
    const TColor& c = q.m_Quad.m_Color;
    text += lw::Format(" %.9g %.9g %.9g %.9g %d", c.r, c.g, c.b, c.a, static_cast<int>(q.m_Quad.m_eBlend));
    played.vQuads.push_back(text);
  }
  return played;
}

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

// A file that only declares emitters with tables of constants runs once; its later effects take what it declared
// and make no block in the shared state, however many start and end, and leave it as large as it was.
TEST_F(ParticleSystemTest, EffectsOfAFileThatOnlyDeclaresEmittersMakeNothingWhenTheyStart) {
  WriteUserFile("user:fx_local_constant.lua",
                "local kLife = { 300, 400 }\n"
                "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 5, life = kLife }\n"
                "Emitter{ texture = 'fx/particles/wisp.png', duration = -1, rate = 20, life = kLife, offset = { 0, -9 } }");
  const char* const kFiles[] = {"fx/test_burst.lua", "fx/test_sparkle.lua", "fx/victoire.lua",
                                "fx/poussiere.lua", "fx/aura_esprit_v1.lua", "user:fx_local_constant.lua"};
  for (const char* sFile : kFiles) {
    auto effect = [sFile] {
      TLuaParticleSystem ps;
      FixedSource locus(100, 200);
      ps.RegisterDataSource("dLocus", &locus);
      EXPECT_TRUE(ps.Load(sFile)) << sFile;
      ps.Update(16);
      ps.Update(300);
      ps.Draw(TVec3(0, 0, 1));
      EXPECT_GT(ps.GetParticleCount(), 0u) << sFile;
    };
    effect();
    effect();
    m_Device.Clear();
    const uint64_t uBlocks = SharedBlocks();
    const size_t uBytes = SharedLimits().GetMemoryUsed();
    for (int i = 0; i < 1000; ++i) effect();
    EXPECT_EQ(SharedBlocks(), uBlocks) << sFile;
    EXPECT_EQ(SharedLimits().GetMemoryUsed(), uBytes) << sFile;
    EXPECT_FALSE(Quads().empty()) << sFile;
  }
  EXPECT_EQ(m_sScriptErrors, "");
}

// Every effect file of the game draws the same particles, frame after frame, whether it runs or its kept
// declarations stand in for the run (asking for an effect's script before it loads makes it run its file).
TEST_F(ParticleSystemTest, KeptDeclarationsDrawWhatARunOfTheFileDraws) {
  std::vector<str> vFiles;
  for (const auto& entry : std::filesystem::directory_iterator(str(BW_TEST_DATA_DIR) + "/fx")) {
    if (entry.path().extension() == ".lua") vFiles.push_back("fx/" + entry.path().filename().string());
  }
  std::sort(vFiles.begin(), vFiles.end());
  ASSERT_GE(vFiles.size(), 30u);
  size_t uKept = 0, uDrawn = 0;
  for (const str& sFile : vFiles) {
    Play(sFile, false, SharedBlocks);
    const Played run = Play(sFile, true, SharedBlocks);
    const Played kept = Play(sFile, false, SharedBlocks);
    EXPECT_EQ(kept.bLoaded, run.bLoaded) << sFile;
    EXPECT_EQ(kept.vQuads, run.vQuads) << sFile;
    EXPECT_GT(run.uLoadBlocks, 0u) << sFile;
    if (kept.uLoadBlocks == 0) ++uKept;
    if (!run.vQuads.empty()) ++uDrawn;
  }
  // Most of the game's effects only declare emitters; all but the broken one and the switched-off streak draw.
  EXPECT_GE(uKept, vFiles.size() - 5);
  EXPECT_GE(uDrawn, vFiles.size() - 3);
}

// A file that does anything besides declaring emitters of constants (an OnStart, a global, a value computed, a
// switch the program turns) runs at every start of its effects, as it always did, and its script is there.
TEST_F(ParticleSystemTest, FilesThatDoMoreThanDeclareEmittersRunAtEveryStart) {
  struct Case {
    const char* name;
    const char* file;
    size_t particles;    // after 16 ms
    const char* global;  // a number the run leaves in the script ("" for none)
    double value;
  };
  const Case cases[] = {
      {"an OnStart", "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 3 }\n"
                     "function OnStart() gStarts = (gStarts or 0) + 1 end", 3, "gStarts", 1},
      {"a global", "gLevel = 4 Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 2 }", 2, "gLevel", 4},
      {"a computed value", "local n = 2 Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = n * 3 }",
       6, "", 0},
      {"a value read from the script's globals",
       "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = gBurst or 4 }", 4, "", 0},
      {"a switch", "Emitter{ texture = 'fx/particles/spark.png', duration = -1, rate = 500, switch = 'gOn' }", 0, "",
       0},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    const str path = "user:fx_more_" + std::to_string(i) + ".lua";
    WriteUserFile(path, c.file);
    for (int iStart = 0; iStart < 3; ++iStart) {
      TLuaParticleSystem ps;
      const uint64_t uBefore = SharedBlocks();
      ASSERT_TRUE(ps.Load(path)) << c.name << ": " << m_sScriptErrors;
      EXPECT_GT(SharedBlocks(), uBefore) << c.name << ": the file did not run at start " << iStart;
      ps.Update(16);
      EXPECT_EQ(ps.GetParticleCount(), c.particles) << c.name;
      if (*c.global) {
        EXPECT_EQ(ps.GetScript()->GetGlobalNumber(c.global, -1), c.value) << c.name;
      }
    }
  }
  EXPECT_EQ(m_sScriptErrors, "");
}

// A file whose declarations were kept is read again once changed, and a broken one fails as it would have at its
// first run, with the same reports.
TEST_F(ParticleSystemTest, AFileBrokenAfterItsDeclarationsWereKeptFailsAsBefore) {
  struct Case {
    const char* name;
    const char* file;  // null: the file is gone
    const char* error;
  };
  const Case cases[] = {
      {"no texture", "Emitter{ rate = 10 }", "needs a texture"},
      {"a picture that cannot be loaded", "Emitter{ texture = 'fx/particles/none.png', rate = 5 }", "cannot be loaded"},
      {"a syntax error", "Emitter{ texture = ", "unexpected symbol"},
      {"a failing OnStart", "Emitter{ texture = 'fx/particles/spark.png' } function OnStart() error('late') end",
       "late"},
      {"gone", nullptr, "cannot read script"},
  };
  const str path = "user:fx_broken_later.lua";
  const str copy = "user:fx_broken_copy.lua";
  for (const Case& c : cases) {
    WriteUserFile(path, "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 2 }");
    // The folders' version moves on: every kept file is looked at again at its next run.
    lw::SetDataRoots(std::vector<str>(lw::GetDataRoots()));
    for (int i = 0; i < 2; ++i) {
      TLuaParticleSystem ps;
      ASSERT_TRUE(ps.Load(path)) << c.name << ": " << m_sScriptErrors;
    }
    if (c.file) {
      WriteUserFile(path, c.file);
    } else {
      ASSERT_TRUE(TFile::DeleteFile(path));
    }
    lw::SetDataRoots(std::vector<str>(lw::GetDataRoots()));
    m_sScriptErrors.clear();
    m_vAssetLog.clear();
    {
      TLuaParticleSystem ps;
      EXPECT_FALSE(ps.Load(path)) << c.name;
      ps.Update(16);
      EXPECT_EQ(ps.GetParticleCount(), 0u) << c.name;
    }
    EXPECT_NE(m_sScriptErrors.find(c.error), str::npos) << c.name << ": " << m_sScriptErrors;
    EXPECT_TRUE(AssetLogMentions("Particle script \"" + path + "\" failed")) << c.name;
    // A file that was never kept, run in a script asked for first, says the same of itself.
    const str sKeptErrors = m_sScriptErrors;
    const std::vector<str> vKeptLog = m_vAssetLog;
    if (c.file) {
      WriteUserFile(copy, c.file);
    } else {
      TFile::DeleteFile(copy);
    }
    m_sScriptErrors.clear();
    m_vAssetLog.clear();
    {
      TLuaParticleSystem ps;
      ps.GetScript();
      EXPECT_FALSE(ps.Load(copy)) << c.name;
    }
    auto named = [&](str text) {
      for (size_t at = text.find(copy); at != str::npos; at = text.find(copy, at + path.size()))
        text.replace(at, copy.size(), path);
      return text;
    };
    EXPECT_EQ(named(m_sScriptErrors), sKeptErrors) << c.name;
    ASSERT_EQ(m_vAssetLog.size(), vKeptLog.size()) << c.name;
    for (size_t i = 0; i < vKeptLog.size(); ++i) EXPECT_EQ(named(m_vAssetLog[i]), vKeptLog[i]) << c.name;
  }
}

// A picture that loaded when the declarations were kept and cannot be loaded any more fails the effect, said as a
// run says it.
TEST_F(ParticleSystemTest, APictureGoneAfterTheDeclarationsWereKeptFailsTheEffect) {
  str source, native;
  ASSERT_TRUE(lw::ResolvePath("fx/particles/spark.png", source));
  ASSERT_TRUE(lw::ResolvePath("user:fx_picture_gone.png", native));
  std::filesystem::copy_file(source, native,
                             std::filesystem::copy_options::overwrite_existing);
  WriteUserFile("user:fx_picture_gone.lua", "Emitter{ texture = 'user:fx_picture_gone.png', duration = 0, burst = 2 }");
  for (int i = 0; i < 2; ++i) {
    TLuaParticleSystem ps;
    ASSERT_TRUE(ps.Load("user:fx_picture_gone.lua")) << m_sScriptErrors;
  }
  ASSERT_TRUE(std::filesystem::remove(native));
  m_sScriptErrors.clear();
  m_vAssetLog.clear();
  TLuaParticleSystem ps;
  EXPECT_FALSE(ps.Load("user:fx_picture_gone.lua"));
  ps.Update(16);
  EXPECT_EQ(ps.GetParticleCount(), 0u);
  EXPECT_NE(m_sScriptErrors.find("the texture \"user:fx_picture_gone.png\" cannot be loaded"), str::npos)
      << m_sScriptErrors;
  EXPECT_TRUE(AssetLogMentions("Particle script \"user:fx_picture_gone.lua\" failed"));
}

namespace {

int g_iSharedStarts = 0;
int CountSharedStart(lua_State*) {
  ++g_iSharedStarts;
  return 0;
}

} // namespace

// Kept declarations stand in for a run only where the run would have done just that: where the sandbox's limits
// would stop it, or the shared state would give the script an OnStart of its own, the file runs as it always did.
TEST_F(ParticleSystemTest, AStartARunWouldNotPassRunsTheFile) {
  struct Case {
    const char* name;
    std::function<void()> set, undo;
    bool bLoads;
    const char* error;
  };
  lua_State* pShared = SharedState();
  const size_t uCap = SharedLimits().GetAccountMemoryMax(0);
  const Case cases[] = {
      {"a memory cap a run would meet", [] { SharedLimits().SetAccountMemoryMax(0, 1); },
       [uCap] { SharedLimits().SetAccountMemoryMax(0, uCap); }, false, "not enough memory"},
      {"an instruction budget a run would spend", [] { TPlatform::SetConfig("scriptinstructionmax", "10"); },
       [] { TPlatform::SetConfig("scriptinstructionmax", ""); }, false, "script stopped"},
      {"an OnStart in the shared globals",
       [pShared] {
         lua_pushliteral(pShared, "OnStart");
         lua_pushcfunction(pShared, CountSharedStart);
         lua_rawset(pShared, LUA_GLOBALSINDEX);
       },
       [pShared] {
         lua_pushliteral(pShared, "OnStart");
         lua_pushnil(pShared);
         lua_rawset(pShared, LUA_GLOBALSINDEX);
       },
       true, ""},
  };
  for (const Case& c : cases) {
    g_iSharedStarts = 0;
    for (int i = 0; i < 2; ++i) {
      TLuaParticleSystem ps;
      ASSERT_TRUE(ps.Load("fx/test_burst.lua")) << c.name;
    }
    m_sScriptErrors.clear();
    c.set();
    bool bLoaded = false;
    {
      TLuaParticleSystem ps;
      bLoaded = ps.Load("fx/test_burst.lua");
    }
    c.undo();
    EXPECT_EQ(bLoaded, c.bLoads) << c.name;
    EXPECT_NE(m_sScriptErrors.find(c.error), str::npos) << c.name << ": " << m_sScriptErrors;
    EXPECT_EQ(g_iSharedStarts, c.bLoads ? 1 : 0) << c.name;
    TLuaParticleSystem ps;
    EXPECT_TRUE(ps.Load("fx/test_burst.lua")) << c.name;
  }
}

namespace {

// Starts a test effect from inside a script's call and answers the instructions the call was charged for it.
int StartBurstFromAScript(lua_State* L) {
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(L);
  const long long iBefore = pLimits->GetInstructionsLeft();
  {
    TLuaParticleSystem ps;
    if (!ps.Load("fx/test_burst.lua")) return 0;
  }
  lua_pushnumber(L, static_cast<lua_Number>(iBefore - pLimits->GetInstructionsLeft()));
  return 1;
}

} // namespace

// An effect started from kept declarations runs nothing, but the script that starts it pays what the file's run
// cost: a script starting effects in a loop meets its budget after as many starts as when the file ran each time.
TEST_F(ParticleSystemTest, AScriptStartingAnEffectPaysForTheFilesRunEvenWhenItIsNotRun) {
  {
    TLuaParticleSystem first;
    ASSERT_TRUE(first.Load("fx/test_burst.lua"));
  }
  TScript script;
  lua_register(script.GetState(), "StartBurst", StartBurstFromAScript);
  ASSERT_TRUE(script.DoLuaString("gCharged = StartBurst()"));
  EXPECT_GE(script.GetGlobalNumber("gCharged"), static_cast<double>(lw::LuaLimits::kThreadCost));
}
