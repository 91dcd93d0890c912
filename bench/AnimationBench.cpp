// What an animated sprite costs: making one and starting its animation script as an animated object does when it
// switches animation (texture, script, frame count, play), in time and in memory held while it lives; and one frame
// of the frame pump over a crowd of playing sprites. A village of 255 villagers with their pets and the creatures
// plays over a thousand of them at once.
//
// Memory is what the process's heap holds more once a batch of sprites is alive, divided by their number: the Lua
// side and the program's side together. Lua's collector runs to its end before each reading (in one sprite's
// script: where the scripts share a state, that is all of them), so that only what the sprites hold is counted, not
// garbage that happens to be waiting.
//
// When every sprite opened a Lua state of its own for its script, a sprite cost 28.8 KiB and 43 to 100 µs to make
// (on a loaded eight-core machine); since the scripts share one state, each in globals of its own, 4.1 KiB and 26
// to 31 µs, most of which is reading the script file. A frame of a thousand playing sprites costs the same either
// way, 40 to 70 µs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

#include "engine/render/HX2DAnimatedImage.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"

namespace {

const int kBatch = 1000;

// A headless platform over the game's data, made once for the bench program: the frame files' pictures become
// textures on its device.
class AnimationRun {
 public:
  AnimationRun() {
    lw::SetDataRoots(lw::SplitPathList(BW_DATA_ROOTS));
    auto backend = std::make_unique<lw::HeadlessBackend>();
    str sError;
    backend->Init(lw::BackendOptions(), sError);
    m_pPlatform = std::make_unique<TPlatform>(std::move(backend), 0);
    // A broken script would make every number below meaningless; say so instead of measuring.
    lw::SetScriptErrorSink([this](const str& sMessage) { m_sError = sMessage; });
    m_pTexture = TAnimatedTexture::Get("anim/test/sprout.xml");
  }
  ~AnimationRun() { lw::SetScriptErrorSink(nullptr); }

  const std::shared_ptr<TAnimatedTexture>& Texture() const { return m_pTexture; }
  const str& Error() const { return m_sError; }

 private:
  std::unique_ptr<TPlatform> m_pPlatform;
  std::shared_ptr<TAnimatedTexture> m_pTexture;
  str m_sError;
};

AnimationRun& Run() {
  static AnimationRun s_run;
  return s_run;
}

// One sprite as an animated object starts it: the base delay, the texture with its script, the frame count, play.
std::unique_ptr<HX2DAnimatedImage> StartSprite(const std::shared_ptr<TAnimatedTexture>& pTexture) {
  auto pImage = std::make_unique<HX2DAnimatedImage>();
  pImage->m_fDelay = 67.f;
  pImage->SetTextureWithScript(pTexture, "anim/anim_loop.lua");
  pImage->SetNbFrames(4);
  pImage->Play();
  pImage->SetSpeed(1.f);
  return pImage;
}

// The heap in use once Lua's garbage has gone: collected through a sprite's script (pass one that lives, or null
// for a passing one).
double HeapInUse(HX2DAnimatedImage* pSprite) {
  std::unique_ptr<HX2DAnimatedImage> pPassing;
  if (!pSprite) {
    pPassing = std::make_unique<HX2DAnimatedImage>();
    pSprite = pPassing.get();
  }
  pSprite->GetAnimatedSprite()->GetScript()->DoLuaString("collectgarbage()");
  pPassing.reset();
  return static_cast<double>(mallinfo2().uordblks);
}

void BM_AnimatedSpriteCreation(benchmark::State& state) {
  if (!Run().Texture()) {
    state.SkipWithError("anim/test/sprout.xml cannot be loaded: the build makes its picture (target bw_art)");
    return;
  }
  std::vector<std::unique_ptr<HX2DAnimatedImage>> vSprites;
  vSprites.reserve(kBatch);
  double dBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double dBefore = HeapInUse(nullptr);
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) vSprites.push_back(StartSprite(Run().Texture()));
    state.PauseTiming();
    dBytes += HeapInUse(vSprites.back().get()) - dBefore;
    vSprites.clear();
    state.ResumeTiming();
  }
  if (!Run().Error().empty()) {
    state.SkipWithError(Run().Error().c_str());
    return;
  }
  const double dSprites = static_cast<double>(state.iterations()) * kBatch;
  state.counters["bytes_per_sprite"] = dBytes / dSprites;
  state.counters["time_per_sprite"] =
      benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatedSpriteCreation)->Unit(benchmark::kMillisecond);

// A frame of the platform's pump (16 ms) over a thousand playing sprites: each wakes its script about every fourth
// frame.
void BM_AnimatedSpritesFrame(benchmark::State& state) {
  if (!Run().Texture()) {
    state.SkipWithError("anim/test/sprout.xml cannot be loaded: the build makes its picture (target bw_art)");
    return;
  }
  std::vector<std::unique_ptr<HX2DAnimatedImage>> vSprites;
  for (int i = 0; i < kBatch; ++i) vSprites.push_back(StartSprite(Run().Texture()));
  for (auto _ : state) TAnimatedSprite::AdvanceAll(16);
  if (!Run().Error().empty()) state.SkipWithError(Run().Error().c_str());
  state.counters["sprites"] = kBatch;
}
BENCHMARK(BM_AnimatedSpritesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
