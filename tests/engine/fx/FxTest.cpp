#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/fx/HX2DFx.h"
#include "engine/fx/HX2DFxAnimTask.h"
#include "engine/fx/HX2DFxManager.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

class FxTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    TLuaParticleSystem::ResetSeedSequence(99);
    m_pManager = HX2DFxManager::CreateInstance();
    m_pRoot = TSprite::Create();
  }
  void TearDown() override {
    HX2DFxManager::DestroyInstance();
    RenderTest::TearDown();
  }

  // The centre of every quad drawn.
  std::vector<TVec2> Centres() const {
    std::vector<TVec2> out;
    for (const auto& q : Quads()) {
      lw::TRectF b = q.Bounds();
      out.push_back(TVec2(b.x + b.w / 2, b.y + b.h / 2));
    }
    return out;
  }

  HX2DFxManager* m_pManager = nullptr;
  std::shared_ptr<TSprite> m_pRoot;
};

} // namespace

TEST_F(FxTest, TheScriptSeesWhereToEmitInWorldCoordinatesScaledByTheFactor) {
  m_pManager->SetFactor(2.f);
  auto fx = m_pManager->AddFx(2, "fx/test_burst.lua", 10, 0, m_pRoot);
  ASSERT_EQ(fx->GetParent(), m_pRoot.get());
  EXPECT_FLOAT_EQ(fx->m_fFactor, 2.f);
  ASSERT_EQ(m_pManager->Update(16), 0);
  EXPECT_EQ(fx->GetLocus(), TVec2(20, 0));
  EXPECT_EQ(fx->GetUp(), TVec2(0, -1));
  EXPECT_FLOAT_EQ(fx->GetScaleValue(), 2.f);

  // Following an object under a moved camera: the root hangs under the camera sprite, as the background's does.
  auto camera = TSprite::Create();
  camera->SetPosition(-30, -40);
  camera->AddChild(m_pRoot);
  m_pManager->m_vCamera = TVec3(-30, -40, 1);
  TestRenderable dog("dog", 0x0900, "fx/particles/spark");
  dog.SetPosition(TVec2(100, 50), false);
  dog.SetInRenderingList(true);
  m_pManager->SetFactor(1.f);
  auto follow = m_pManager->AddFx(2, "fx/test_burst.lua", 0, 0, m_pRoot);
  follow->SetFollowedObject(&dog);
  ASSERT_EQ(m_pManager->Update(1), 0);
  EXPECT_EQ(follow->GetLocus(), TVec2(100, 50));
  // Particles live in the world and are drawn at world - view.
  m_pManager->Draw(1);
  EXPECT_TRUE(Quads().empty());
  m_pManager->Draw(2);
  ASSERT_FALSE(Quads().empty());
  bool sawFollower = false;
  for (const TVec2& c : Centres())
    if (std::abs(c.x - 70.f) < 0.5f && std::abs(c.y - 10.f) < 0.5f) sawFollower = true;
  EXPECT_TRUE(sawFollower);
}

TEST_F(FxTest, EffectsFollowingObjectsOutOfViewRunButAreNotDrawn) {
  TestRenderable dog("dog", 0x0900, "fx/particles/spark");
  auto fx = m_pManager->AddFx(2, "fx/test_sparkle.lua", 0, 0, m_pRoot);
  fx->SetFollowedObject(&dog);
  dog.SetInRenderingList(false);
  for (int i = 0; i < 10; ++i) m_pManager->Update(50);
  EXPECT_GT(fx->GetParticleSystem().GetParticleCount(), 0u);
  m_pManager->Draw(2);
  EXPECT_TRUE(Quads().empty());
  dog.SetInRenderingList(true);
  m_pManager->Draw(2);
  EXPECT_EQ(Quads().size(), fx->GetParticleSystem().GetParticleCount());
}

TEST_F(FxTest, ScriptsStartChildEffectsThatLiveWithTheirParent) {
  auto fx = m_pManager->AddFx(2, "fx/test_spawn.lua", 0, 0, m_pRoot);
  ASSERT_EQ(fx->GetChildren().size(), 1u);
  auto child = HX2DFx::FromSprite(fx->GetChildren()[0]);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetPosition(), TVec2(5, -3));
  EXPECT_EQ(child->GetLayer(), 2);
  EXPECT_EQ(child->GetScriptName(), "fx/test_burst.lua");
  EXPECT_EQ(m_pManager->GetEffects().size(), 1u);
  EXPECT_EQ(HX2DFx::FromSprite(m_pRoot), nullptr);

  // The parent's update moves the child on; the child emits at its place under the parent.
  m_pManager->Update(16);
  EXPECT_EQ(child->GetParticleSystem().GetParticleCount(), 8u);
  EXPECT_EQ(child->GetLocus(), TVec2(5, -3));
  m_pManager->Draw(2);
  EXPECT_EQ(Quads().size(), fx->GetParticleSystem().GetParticleCount() + 8u);
}

TEST_F(FxTest, FinishedAndReleasedEffectsLeaveTheSceneAndTheList) {
  auto burst = m_pManager->AddFx(2, "fx/test_burst.lua", 0, 0, m_pRoot);
  auto endless = m_pManager->AddFx(3, "fx/test_sparkle.lua", 0, 0, m_pRoot);
  for (int i = 0; i < 20; ++i) m_pManager->Update(50);
  EXPECT_TRUE(burst->IsDone());
  EXPECT_EQ(burst->GetParent(), nullptr);
  EXPECT_EQ(m_pManager->GetEffects().size(), 1u);

  EXPECT_EQ(m_pManager->Release(endless), 0);
  EXPECT_TRUE(m_pManager->GetEffects().empty());
  EXPECT_TRUE(m_pRoot->GetChildren().empty());

  // An effect the manager does not run: it still leaves its parent, and ERROR_ELEMENT_MISSING says it was not listed.
  auto stray = HX2DFx::Create(2, "fx/test_sparkle.lua", 0, 0, 0);
  m_pRoot->AddChild(stray);
  EXPECT_EQ(m_pManager->Release(stray), 1);
  EXPECT_EQ(stray->GetParent(), nullptr);
  EXPECT_EQ(ErrorCount(11), 1);
  EXPECT_NE(ReadLog().find("\"bFound\""), str::npos);
}

// An effect that finished or was stopped, once nothing else holds it, is the one the next effect of its script
// starts in, and it starts as a new one would: where it is told, in no sprite but its new parent, seen, following
// nothing, and drawing with the next seed of the shared sequence what a new effect draws. An effect that made a
// script of its own (the first of its file) is never started again.
TEST_F(FxTest, AnEndedEffectStartsAgainAsANewOneWould) {
  // What a new effect of the file draws after five frames (the file's first effect runs it and keeps its script).
  auto first = m_pManager->AddFx(2, "fx/test_sparkle.lua", 0, 0, m_pRoot);
  TLuaParticleSystem::ResetSeedSequence(5);
  auto pNew = HX2DFx::Create(3, "fx/test_sparkle.lua", 0, 10, 20);
  auto newRoot = TSprite::Create();
  newRoot->AddChild(pNew);
  for (int i = 0; i < 5; ++i) pNew->Update(50);
  m_Device.Clear();
  newRoot->Draw(TDrawSpec(), -1);
  const std::vector<TVec2> vNewCentres = Centres();
  ASSERT_FALSE(vNewCentres.empty());

  for (bool bStopped : {true, false}) {
    const char* sScript = bStopped ? "fx/test_sparkle.lua" : "fx/test_burst.lua";
    if (!bStopped) m_pManager->AddFx(2, sScript, 30, 40, m_pRoot);  // the file's first, with a script
    auto old = m_pManager->AddFx(2, sScript, 30, 40, m_pRoot);
    TestRenderable dog("dog", 0x0900, "fx/particles/spark");
    dog.SetPosition(TVec2(100, 50), false);
    old->SetFollowedObject(&dog);
    old->m_bScreenFixed = true;
    old->GetSpec().m_fAlpha = 0.25f;
    old->SetVisible(false);
    for (int i = 0; i < 20; ++i) m_pManager->Update(50);
    if (bStopped) {
      ASSERT_EQ(m_pManager->Release(old), 0);
    }
    ASSERT_EQ(old->GetParent(), nullptr) << sScript;
    // Kept aside, it no longer hears of its object's end: it has let the object go where the object stood.
    EXPECT_EQ(old->GetFollowedObject(), nullptr) << sScript;
    EXPECT_EQ(old->m_vWorldPoint, TVec2(100, 50)) << sScript;
    HX2DFx* pOld = old.get();
    // Still held: a new effect is made.
    auto held = m_pManager->AddFx(2, sScript, 0, 0, m_pRoot);
    EXPECT_NE(held.get(), pOld) << sScript;
    std::weak_ptr<HX2DFx> watch = old;
    old.reset();
    ASSERT_FALSE(watch.expired()) << sScript << ": not kept";

    TLuaParticleSystem::ResetSeedSequence(5);
    auto again = m_pManager->AddFx(3, sScript, 10, 20, m_pRoot);
    EXPECT_EQ(again.get(), pOld) << sScript;
    EXPECT_EQ(again->GetParent(), m_pRoot.get()) << sScript;
    EXPECT_EQ(again->GetLayer(), 3) << sScript;
    EXPECT_TRUE(again->IsVisible()) << sScript;
    EXPECT_FALSE(again->m_bScreenFixed) << sScript;
    EXPECT_FLOAT_EQ(again->GetSpec().m_fAlpha, 1.f) << sScript;
    EXPECT_EQ(again->GetFollowedObject(), nullptr) << sScript;
    EXPECT_EQ(again->GetOffset(), TVec2(10, 20)) << sScript;
    EXPECT_EQ(again->GetParticleSystem().GetParticleCount(), 0u) << sScript;
    EXPECT_FALSE(again->IsDone()) << sScript;
    EXPECT_EQ(std::count(m_pManager->GetEffects().begin(), m_pManager->GetEffects().end(), again), 1) << sScript;
    if (bStopped) {
      ASSERT_EQ(m_pManager->Release(held), 0);
      ASSERT_EQ(m_pManager->Release(first), 0);
      for (int i = 0; i < 5; ++i) m_pManager->Update(50);
      m_Device.Clear();
      m_pRoot->Draw(TDrawSpec(), -1);
      EXPECT_EQ(Centres(), vNewCentres);
    }
    ASSERT_EQ(m_pManager->Release(again), 0);
  }
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(FxTest, BrokenScriptsGiveAWarningAndAnEffectThatEndsAtOnce) {
  auto fx = m_pManager->AddFx(2, "fx/test_broken.lua", 0, 0, m_pRoot);
  ASSERT_TRUE(fx);
  EXPECT_NE(ReadLog().find("pFxRef->Init( particleSystem, task )"), str::npos);
  EXPECT_EQ(fx->GetScriptName(), "");
  m_pManager->Update(16);
  EXPECT_TRUE(m_pManager->GetEffects().empty());
  EXPECT_EQ(ErrorCount(11), 0);

  // A script that starts itself again and again is cut off instead of overflowing the stack.
  ASSERT_TRUE([&] {
    TFile f;
    str text = "Emitter{ texture = 'fx/particles/spark.png', duration = -1, rate = 1 }\n"
               "function OnStart() CreateFx{ spec = 'user:fx_forever.lua' } end\n";
    if (!f.Open("user:fx_forever.lua", TFile::kWrite)) return false;
    f.Write(text.data(), static_cast<long>(text.size()));
    return f.Close();
  }());
  auto forever = m_pManager->AddFx(2, "user:fx_forever.lua", 0, 0, m_pRoot);
  int depth = 0;
  for (std::shared_ptr<TSprite> s = forever; !s->GetChildren().empty(); s = s->GetChildren()[0]) ++depth;
  EXPECT_EQ(depth, 8);
  EXPECT_NE(ReadLog().find("nested too deep"), str::npos);
}

TEST_F(FxTest, AnEffectOutlivingItsObjectStaysWhereTheObjectWas) {
  auto fx = m_pManager->AddFx(2, "fx/test_sparkle.lua", 0, 0, m_pRoot);
  {
    TestRenderable dog("dog", 0x0900, "fx/particles/spark");
    dog.SetPosition(TVec2(300, 200), false);
    fx->SetFollowedObject(&dog);
    m_pManager->Update(16);
  }
  EXPECT_EQ(fx->GetFollowedObject(), nullptr);
  for (int i = 0; i < 10; ++i) m_pManager->Update(50);
  EXPECT_EQ(fx->GetLocus(), TVec2(300, 200));
  m_pManager->Draw(2);
  EXPECT_FALSE(Quads().empty());
}

TEST_F(FxTest, TheAnimationTaskRunsOnThePlatformUntilTheManagerGoes) {
  HX2DFxManager::DestroyInstance();
  auto backend = std::make_unique<lw::HeadlessBackend>();
  str error;
  backend->Init(lw::BackendOptions(), error);
  TPlatform platform(std::move(backend), 3);
  m_pManager = HX2DFxManager::CreateInstance();
  m_pManager->AddFx(2, "fx/test_sparkle.lua", 0, 0, m_pRoot);
  ASSERT_TRUE(HX2DFxAnimTask::IsCreated());
  HX2DFxAnimTask* pTask = HX2DFxAnimTask::GetInstance();
  EXPECT_TRUE(pTask->IsAdopted());
  TEvent ev;
  while (platform.GetEvent(&ev) && ev.type != TEvent::kQuit) {
  }
  EXPECT_EQ(pTask->GetLastTime(), 32u);
  HX2DFxManager::DestroyInstance();
  EXPECT_FALSE(HX2DFxAnimTask::IsCreated());
  EXPECT_TRUE(m_pRoot->GetChildren().empty());
  EXPECT_FALSE(platform.OrphanTask(pTask));
  m_pManager = HX2DFxManager::CreateInstance();
}

namespace {

// Copies a script of tests/data/script into the user folder, where its effect can name itself.
void InstallFixture(const str& name) {
  std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/script/" + name, std::ios::binary);
  ASSERT_TRUE(in.good()) << name;
  str text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TFile f;
  ASSERT_TRUE(f.Open("user:" + name, TFile::kWrite));
  f.Write(text.data(), static_cast<long>(text.size()));
  ASSERT_TRUE(f.Close());
}

// Effects in the tree under s (itself included), and the most child effects any of them has.
void CountEffects(const std::shared_ptr<TSprite>& s, size_t* pTotal, size_t* pMostChildren) {
  size_t children = 0;
  for (const auto& pChild : s->GetChildren()) {
    if (!HX2DFx::FromSprite(pChild)) continue;
    ++children;
    CountEffects(pChild, pTotal, pMostChildren);
  }
  ++*pTotal;
  *pMostChildren = std::max(*pMostChildren, children);
}

} // namespace

// Whatever a script stores in gParent, CreateFx hangs the child under the effect whose script called it.
TEST_F(FxTest, AScriptCannotChooseTheParentOfItsChildEffects) {
  InstallFixture("fx_forged_parent.lua");
  auto fx = m_pManager->AddFx(2, "user:fx_forged_parent.lua", 0, 0, m_pRoot);
  ASSERT_EQ(fx->GetScriptName(), "user:fx_forged_parent.lua") << ReadLog();
  ASSERT_EQ(fx->GetChildren().size(), 1u);
  auto child = HX2DFx::FromSprite(fx->GetChildren()[0]);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetScriptName(), "fx/test_burst.lua");
  EXPECT_EQ(child->GetPosition(), TVec2(1, 2));
  m_pManager->Update(16);
  m_pManager->Draw(2);
  EXPECT_FALSE(Quads().empty());
}

// Scripts that fan out through CreateFx start a bounded number of effects, and the refusal is logged once.
TEST_F(FxTest, EffectsStartingEffectsAreCappedInTotalAndPerParent) {
  InstallFixture("fx_fan_out.lua");
  auto fan = m_pManager->AddFx(2, "user:fx_fan_out.lua", 0, 0, m_pRoot);
  size_t total = 0, mostChildren = 0;
  CountEffects(fan, &total, &mostChildren);
  EXPECT_EQ(total, 256u);
  EXPECT_EQ(mostChildren, 3u);
  str log = ReadLog();
  size_t first = log.find("256 effects are running already");
  ASSERT_NE(first, str::npos) << log;
  EXPECT_EQ(log.find("256 effects are running already", first + 1), str::npos) << "logged once, not per call";
  m_pManager->Update(16);
  EXPECT_EQ(m_pManager->Release(fan), 0);
  fan.reset();

  ASSERT_TRUE([&] {
    TFile f;
    str text = "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 1 }\n"
               "function OnStart() for i = 1, 40 do CreateFx{ spec = 'fx/test_burst.lua' } end end\n";
    if (!f.Open("user:fx_many_children.lua", TFile::kWrite)) return false;
    f.Write(text.data(), static_cast<long>(text.size()));
    return f.Close();
  }());
  auto many = m_pManager->AddFx(2, "user:fx_many_children.lua", 0, 0, m_pRoot);
  EXPECT_EQ(many->GetChildren().size(), 16u);
  EXPECT_NE(ReadLog().find("an effect has 16 child effects already"), str::npos);
}

// A script that starts effects and then loops: every effect's script runs in a Lua state of its own, and each
// once had a whole budget, so the tree held the game for one budget per effect (minutes). Calls made while the
// first one runs share its budget: the tree stops with it.
TEST_F(FxTest, EffectsStartedByAScriptShareTheBudgetOfTheCallThatStartedThem) {
  TPlatform::SetConfig("scriptinstructionmax", "1000000");
  InstallFixture("fx_looping_fan_out.lua");
  auto fx = m_pManager->AddFx(2, "user:fx_looping_fan_out.lua", 0, 0, m_pRoot);
  TPlatform::SetConfig("scriptinstructionmax", "");
  ASSERT_TRUE(fx);
  size_t total = 0, mostChildren = 0;
  CountEffects(fx, &total, &mostChildren);
  // The first chain down to the nesting limit, and at most one more child per level that stops at once.
  EXPECT_LE(total, 17u);
  EXPECT_NE(m_sScriptErrors.find("script stopped: it ran more than 1000000 instructions"), str::npos)
      << m_sScriptErrors;
}

// The pictures of the effects stay for the manager's life (the game's): an effect started after the last one of
// its script has ended and gone finds its picture held, with nothing to read and decode again; the manager's end
// lets them go.
TEST_F(FxTest, EffectPicturesOutliveTheirEffectsForTheManagersLife) {
  auto play = [this] {
    auto burst = m_pManager->AddFx(2, "fx/test_burst.lua", 0, 0, m_pRoot);
    std::vector<std::shared_ptr<TTexture>> vPictures;
    burst->GetParticleSystem().KeepTextures(vPictures);
    EXPECT_EQ(vPictures.size(), 1u);
    for (int i = 0; i < 20; ++i) m_pManager->Update(50);
    EXPECT_TRUE(burst->IsDone());
    return vPictures.empty() ? std::weak_ptr<TTexture>() : std::weak_ptr<TTexture>(vPictures.front());
  };
  const std::weak_ptr<TTexture> wFirst = play();
  EXPECT_TRUE(m_pManager->GetEffects().empty());
  ASSERT_FALSE(wFirst.expired());
  const std::weak_ptr<TTexture> wSecond = play();
  EXPECT_EQ(wSecond.lock(), wFirst.lock());
  HX2DFxManager::DestroyInstance();
  m_pManager = HX2DFxManager::CreateInstance();
  EXPECT_TRUE(wFirst.expired());
}

namespace {

// The names an effect's script has in its own globals, sorted.
std::vector<str> GlobalNames(HX2DFx& fx) {
  lua_State* L = fx.GetParticleSystem().GetState();
  std::vector<str> vNames;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    lua_pop(L, 1);
    vNames.push_back(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a name)");
  }
  std::sort(vNames.begin(), vNames.end());
  return vNames;
}

} // namespace

// An effect whose file only declares emitters starts without a script (its kept declarations stand in for the
// run); asked for, the script is made with what a run would have left in it: Emitter, CreateFx (which starts a
// child of this effect) and gParent.
TEST_F(FxTest, AnEffectsScriptMadeWhenAskedHasWhatARunLeaves) {
  ASSERT_TRUE([&] {
    TFile f;
    str text = "Emitter{ texture = 'fx/particles/spark.png', duration = 0, burst = 3 }\n";
    if (!f.Open("user:fx_asked_later.lua", TFile::kWrite)) return false;
    f.Write(text.data(), static_cast<long>(text.size()));
    return f.Close();
  }());
  auto ran = m_pManager->AddFx(2, "user:fx_asked_later.lua", 0, 0, m_pRoot);
  lua_State* pShared = lw::LuaMainThread(ran->GetParticleSystem().GetState());
  const uint64_t uBlocks = lw::LuaLimits::Of(pShared)->GetAllocationCount();
  auto kept = m_pManager->AddFx(2, "user:fx_asked_later.lua", 0, 0, m_pRoot);
  EXPECT_EQ(lw::LuaLimits::Of(pShared)->GetAllocationCount(), uBlocks) << "the file ran again";
  m_pManager->Update(16);
  EXPECT_EQ(kept->GetParticleSystem().GetParticleCount(), 3u);

  const std::vector<str> vExpected = {"CreateFx", "Emitter", "_G", "gParent"};
  EXPECT_EQ(GlobalNames(*ran), vExpected);
  EXPECT_EQ(GlobalNames(*kept), vExpected);
  TScript* pScript = kept->GetParticleSystem().GetScript();
  for (HX2DFx* pFx : {ran.get(), kept.get()}) {
    lua_State* L = pFx->GetParticleSystem().GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "gParent");
    EXPECT_EQ(lua_touserdata(L, -1), pFx);
    lua_pop(L, 1);
  }
  ASSERT_TRUE(pScript->DoLuaString("CreateFx{ x = 1, y = 2, layer = 2, spec = 'fx/test_burst.lua' }"));
  ASSERT_EQ(kept->GetChildren().size(), 1u);
  EXPECT_TRUE(ran->GetChildren().empty());
  auto child = HX2DFx::FromSprite(kept->GetChildren()[0]);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetScriptName(), "fx/test_burst.lua");
  EXPECT_EQ(child->GetPosition(), TVec2(1, 2));
}
