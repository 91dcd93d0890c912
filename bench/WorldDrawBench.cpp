// A frame of the world view against a hand-written draw loop: the sample village loaded through the real loading
// path, 2,000 more still decor objects in view over its tiles, and each frame the game's rendering list built and
// drawn (MGGame::ComputeRenderingList and MGGame::Draw); then the very quads that frame drew, sent straight to
// the same device the plainest way it takes them. The counters: the game's frame over the raw one (goal: 1.3 or
// less), both in milliseconds, and the C++ heap allocations of a game frame once warmed up (goal: none).
//
// Two devices: the headless backend's recorder (the raw loop hands it the recorded quads), and SDL's software
// renderer drawing into a 1024 x 768 picture in memory (the raw loop calls SDL_RenderCopy, or SDL_RenderCopyEx for
// a turned picture, on the same SDL textures). The decor is upright, or every object turned by its own angle. With
// "moved", the view steps a pixel aside and back between the list's making and the drawing, as a scroll or a jump
// moves it between a tick and the screen's drawing: every frame's Draw then makes the list again itself.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "game/world/MGStaticObject.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kDecorObjects = 2000;
const int kWarmUpFrames = 3;
const int kScreenW = 1024;
const int kScreenH = 768;

// A device that can also keep a copy of every quad it is given, for the raw loop to send again.
template <class TDevice>
class Capturing : public TDevice {
 public:
  using TDevice::TDevice;
  void DrawQuad(const lw::TQuad& quad) override {
    if (m_pCapture) m_pCapture->push_back(quad);
    TDevice::DrawQuad(quad);
  }
  std::vector<lw::TQuad>* m_pCapture = nullptr;
};

// Where the frame is drawn, and how the raw loop draws the same quads there.
class Target {
 public:
  virtual ~Target() = default;
  virtual lw::IRenderDevice* Device() = 0;
  virtual void SetCapture(std::vector<lw::TQuad>* pCapture) = 0;
  // What a frame starts and ends with on this device, the same for both loops.
  virtual void BeginFrame() {}
  virtual void EndFrame() {}
  // Turns the captured quads into the raw loop's own calls, once.
  virtual void PrepareRaw(const std::vector<lw::TQuad>& vQuads) = 0;
  virtual void DrawRaw() = 0;
};

class HeadlessTarget : public Target {
 public:
  lw::IRenderDevice* Device() override { return &m_Device; }
  void SetCapture(std::vector<lw::TQuad>* pCapture) override { m_Device.m_pCapture = pCapture; }
  // As the headless backend does before each frame.
  void BeginFrame() override { m_Device.Clear(); }
  void PrepareRaw(const std::vector<lw::TQuad>& vQuads) override { m_vQuads = vQuads; }
  void DrawRaw() override {
    for (const lw::TQuad& quad : m_vQuads) m_Device.RecordingRenderDevice::DrawQuad(quad);
  }

 private:
  Capturing<lw::RecordingRenderDevice> m_Device;
  std::vector<lw::TQuad> m_vQuads;
};

class SoftwareTarget : public Target {
 public:
  SoftwareTarget()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_Device(m_pRenderer) {}
  ~SoftwareTarget() override {
    m_Device.Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
  lw::IRenderDevice* Device() override { return &m_Device; }
  void SetCapture(std::vector<lw::TQuad>* pCapture) override { m_Device.m_pCapture = pCapture; }
  void EndFrame() override { SDL_RenderFlush(m_pRenderer); }
  // The calls a hand-written loop over these pictures would make: the texture, its source and destination
  // rectangles, and for a turned picture its angle. Pictures keep the blend mode and scale mode they have.
  void PrepareRaw(const std::vector<lw::TQuad>& vQuads) override {
    m_vCopies.clear();
    for (const lw::TQuad& quad : vQuads) {
      Copy copy;
      copy.m_pTexture = m_Device.GetSdlTexture(quad.m_hTexture);
      copy.m_Source = {static_cast<int>(quad.m_Source.x), static_cast<int>(quad.m_Source.y),
                       static_cast<int>(quad.m_Source.w), static_cast<int>(quad.m_Source.h)};
      lw::TTurnedRect turned;
      if (!copy.m_pTexture || !lw::GetTurnedRect(quad, turned)) continue;
      copy.m_Dest = {turned.m_vCentre.x - turned.m_fWidth * 0.5f, turned.m_vCentre.y - turned.m_fHeight * 0.5f,
                     turned.m_fWidth, turned.m_fHeight};
      copy.m_dAngle = turned.m_dAngle;
      copy.m_eFlip = turned.m_bMirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
      m_vCopies.push_back(copy);
    }
  }
  void DrawRaw() override {
    for (const Copy& copy : m_vCopies) {
      if (copy.m_dAngle == 0.0 && copy.m_eFlip == SDL_FLIP_NONE)
        SDL_RenderCopyF(m_pRenderer, copy.m_pTexture, &copy.m_Source, &copy.m_Dest);
      else
        SDL_RenderCopyExF(m_pRenderer, copy.m_pTexture, &copy.m_Source, &copy.m_Dest, copy.m_dAngle, nullptr,
                          copy.m_eFlip);
    }
  }

 private:
  struct Copy {
    SDL_Texture* m_pTexture = nullptr;
    SDL_Rect m_Source;
    SDL_FRect m_Dest;
    double m_dAngle = 0.0;
    SDL_RendererFlip m_eFlip = SDL_FLIP_NONE;
  };
  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  Capturing<lw::SdlRenderDevice> m_Device;
  std::vector<Copy> m_vCopies;
};

// The decor over the whole view, upright or every object turned by its own angle.
std::vector<std::unique_ptr<MGStaticObject>> AddDecor(const TRect& view, bool bTurned, str& sWhy) {
  std::vector<std::unique_ptr<MGStaticObject>> vObjects = bench::AddDecor(view, view.GetWidth(), kDecorObjects, sWhy);
  if (!bTurned) return vObjects;
  for (size_t u = 0; u < vObjects.size(); ++u) {
    const int i = static_cast<int>(u);
    // Degrees clockwise, never a multiple of 90, which would leave the picture upright.
    const double dAngle = (10.0 + (i * 37) % 70 + 90 * (i % 4)) * 3.14159265358979323846 / 180.0;
    TMat3& m = vObjects[u]->GetImage()->GetSprite()->GetMatrix();
    m.m[0][0] = static_cast<float>(std::cos(dAngle));
    m.m[0][1] = static_cast<float>(std::sin(dAngle));
    m.m[1][0] = -m.m[0][1];
    m.m[1][1] = m.m[0][0];
  }
  return vObjects;
}

// Arguments: device (0 the headless recorder, 1 SDL's software renderer), turned (0 or 1), moved (0 or 1).
void BM_WorldFrameOverRaw(benchmark::State& state) {
  bench::Program();
  str sWhy = bench::LoadSampleLevel();
  MGGame* pGame = MGGame::GetInstance();
  std::unique_ptr<Target> pTarget;
  if (state.range(0) == 0)
    pTarget = std::make_unique<HeadlessTarget>();
  else
    pTarget = std::make_unique<SoftwareTarget>();
  // Over the platform's own renderer while it lives.
  auto pRenderer = std::make_unique<TRenderer>(pTarget->Device());
  std::vector<std::unique_ptr<MGStaticObject>> vDecor;
  if (sWhy.empty()) vDecor = AddDecor(MGBackground::GetInstance()->GetViewRect(), state.range(1) != 0, sWhy);

  const bool bMoved = state.range(2) != 0;
  float fStep = 1.f;
  auto GameFrame = [&] {
    pTarget->BeginFrame();
    const ErrorCodeID result = pGame->ComputeRenderingList();
    if (bMoved) {
      MGBackground* pBackground = MGBackground::GetInstance();
      const TVec2 vViewPoint = pBackground->GetViewPoint();
      pBackground->SetViewPoint(vViewPoint.x + fStep, vViewPoint.y);
      fStep = -fStep;
    }
    pGame->Draw();
    pTarget->EndFrame();
    return result == 0;
  };
  std::vector<lw::TQuad> vQuads;
  if (sWhy.empty()) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
      if (!GameFrame()) sWhy = "the rendering list failed";
    }
    if (pGame->GetRenderedCount() < kDecorObjects) sWhy = "the decor is not all in view";
    pTarget->SetCapture(&vQuads);
    GameFrame();
    pTarget->SetCapture(nullptr);
    pTarget->PrepareRaw(vQuads);
  }
  if (!sWhy.empty()) {
    state.SkipWithError(sWhy.c_str());
  } else {
    // Both loops in turn, frame after frame, so that they share the same machine state.
    double fGame = 0, fRaw = 0;
    uint64_t uAllocations = 0;
    for (auto _ : state) {
      const uint64_t uBefore = bench::AllocationCount();
      const Clock::time_point t0 = Clock::now();
      GameFrame();
      const Clock::time_point t1 = Clock::now();
      uAllocations += bench::AllocationCount() - uBefore;
      pTarget->BeginFrame();
      pTarget->DrawRaw();
      pTarget->EndFrame();
      const Clock::time_point t2 = Clock::now();
      fGame += std::chrono::duration<double>(t1 - t0).count();
      fRaw += std::chrono::duration<double>(t2 - t1).count();
    }
    const double fFrames = static_cast<double>(state.iterations());
    state.counters["game_over_raw"] = fRaw > 0 ? fGame / fRaw : 0;
    state.counters["game_ms"] = fGame * 1000.0 / fFrames;
    state.counters["raw_ms"] = fRaw * 1000.0 / fFrames;
    state.counters["allocs_per_frame"] = static_cast<double>(uAllocations) / fFrames;
    state.counters["quads"] = static_cast<double>(vQuads.size());
  }
  vDecor.clear();
  MGGame::DestroyInstance();
  pRenderer.reset();
}
BENCHMARK(BM_WorldFrameOverRaw)
    ->ArgNames({"device", "turned", "moved"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
