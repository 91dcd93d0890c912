// The sprite scene compared with LÖVE (tools/love_scene/, docs/love-comparison.md): 2,000 sprites of one picture
// moving and turning in a real 1024 x 768 window of the game's own SDL backend, each frame updated, drawn through
// the sprite tree and shown. The counter is the frame rate; tools/love_compare.sh runs this and LÖVE's copy of the
// scene in turn under the same display and gives the ratio.
//
// Both sides draw as fast as they can (no wait for the screen's refresh) and build the scene from the same numbers:
// the same picture, the same places, speeds and turns (SceneSprite), a frame advancing the time by 1/60 s.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"

namespace {

const int kScreenW = 1024;
const int kScreenH = 768;
const int kSprites = 2000;
const float kStep = 1.f / 60.f;

// The picture: a gradient with a clear band down its left eighth (tools/love_scene/main.lua makes the same).
std::shared_ptr<TTexture> ScenePicture(int iSize) {
  lw::TImageData image(iSize, iSize);
  for (int y = 0; y < iSize; ++y)
    for (int x = 0; x < iSize; ++x) {
      uint8_t* p = &image.m_vPixels[(static_cast<size_t>(y) * iSize + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / iSize);
      p[1] = static_cast<uint8_t>(y * 255 / iSize);
      p[2] = 128;
      p[3] = x < iSize / 8 ? 0 : 255;
    }
  return TTexture::FromImage(image, "scene");
}

// Sprite i's start and motion, from a small generator both sides share: place, speed (pixels a second) and turn
// (degrees at the start, degrees a second).
struct SceneSprite {
  float x, y, vx, vy, angle, spin;
};
std::vector<SceneSprite> SceneSprites() {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  std::vector<SceneSprite> v(kSprites);
  for (SceneSprite& s : v) {
    s.x = static_cast<float>(next(kScreenW));
    s.y = static_cast<float>(next(kScreenH));
    s.vx = static_cast<float>(next(201) - 100);
    s.vy = static_cast<float>(next(201) - 100);
    s.angle = static_cast<float>(next(360));
    s.spin = static_cast<float>(next(181) - 90);
  }
  return v;
}

void Move(SceneSprite& s) {
  s.x += s.vx * kStep;
  s.y += s.vy * kStep;
  if (s.x < 0.f || s.x > kScreenW) s.vx = -s.vx;
  if (s.y < 0.f || s.y > kScreenH) s.vy = -s.vy;
  s.angle += s.spin * kStep;
}

void BM_SpriteSceneInWindow(benchmark::State& state) {
  const int iSize = static_cast<int>(state.range(0));
  // As fast as the driver goes, as LÖVE is run (vsync off).
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  lw::SdlBackend backend;
  lw::BackendOptions options;
  options.width = kScreenW;
  options.height = kScreenH;
  options.title = "sprite scene";
  str sError;
  if (!backend.Init(options, sError)) {
    state.SkipWithError(("no window: " + sError).c_str());
    return;
  }
  {
    TRenderer renderer(backend.GetRenderDevice());
    auto pPicture = ScenePicture(iSize);
    std::vector<SceneSprite> vScene = SceneSprites();
    auto camera = TSprite::Create();
    auto root = TSprite::Create();
    camera->AddChild(root);
    std::vector<std::shared_ptr<TSprite>> vSprites;
    for (int i = 0; i < kSprites; ++i) {
      vSprites.push_back(TSprite::Create(0, pPicture));
      root->AddChild(vSprites.back());
    }
    auto Frame = [&]() {
      TEvent ev;
      while (backend.PollEvent(ev)) {
      }
      for (size_t i = 0; i < vScene.size(); ++i) {
        SceneSprite& s = vScene[i];
        Move(s);
        const float a = s.angle * 3.14159265358979f / 180.f;
        TMat3& m = vSprites[i]->GetMatrix();
        m.m[0][0] = std::cos(a);
        m.m[0][1] = std::sin(a);
        m.m[1][0] = -m.m[0][1];
        m.m[1][1] = m.m[0][0];
        m.SetTranslation(s.x, s.y);
      }
      backend.BeginFrame();
      camera->Draw(TDrawSpec(), -1);
      TRenderer::FlushAll();
      backend.EndFrame();
    };
    // The first frames upload the picture and warm the driver.
    for (int i = 0; i < 30; ++i) Frame();
    int64_t iFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      Frame();
      ++iFrames;
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = dSeconds > 0 ? static_cast<double>(iFrames) / dSeconds : 0.0;
  }
  backend.Shutdown();
}
BENCHMARK(BM_SpriteSceneInWindow)->ArgName("size")->Arg(64)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
