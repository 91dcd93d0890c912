// Drawing costs: sprites drawn through our sprite tree against the plain SDL calls a hand-written loop would make
// (SDL's software renderer, so the numbers do not depend on a graphics driver), and quadtree queries over a world
// of 10,000 objects. Sprites come large (64 x 64) and small (16 x 16, where the per-sprite cost shows rather than
// the pixels), upright or rotated; both draw turned pictures with SDL_RenderCopyEx.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/HX2DRenderableObject.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"

namespace {

const int kScreenW = 1024;
const int kScreenH = 768;

// A software renderer drawing into memory, with a handful of square pictures of one size to draw.
struct Canvas {
  SDL_Surface* m_pSurface = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
  std::unique_ptr<TRenderer> m_pFront;
  std::vector<std::shared_ptr<TTexture>> m_vTextures;
  std::vector<SDL_Texture*> m_vRaw;
  int m_iSize;

  Canvas(int iSize, bool bRotated) : m_iSize(iSize) {
    m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32);
    m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    m_pDevice = std::make_unique<lw::SdlRenderDevice>(m_pRenderer);
    m_pFront = std::make_unique<TRenderer>(m_pDevice.get());
    for (int t = 0; t < 8; ++t) {
      lw::TImageData img(iSize, iSize);
      for (size_t i = 0; i < img.m_vPixels.size(); i += 4) {
        const int x = static_cast<int>(i / 4) % iSize, y = static_cast<int>(i / 4) / iSize;
        img.m_vPixels[i] = static_cast<uint8_t>(40 * t);
        img.m_vPixels[i + 1] = static_cast<uint8_t>(y * 255 / iSize);
        img.m_vPixels[i + 2] = 128;
        img.m_vPixels[i + 3] = static_cast<uint8_t>(x < iSize / 8 ? 0 : 255);  // a transparent band
      }
      m_vTextures.push_back(TTexture::FromImage(img, "bench"));
      // The raw loop gets the very same pixels, as its own SDL textures, with the scale mode the device gives its
      // own on this renderer: smooth by default, the nearest texel for a turned copy (smoothed, a turned copy costs
      // SDL's software renderer several times more).
      SDL_Texture* raw =
          SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, iSize, iSize);
      SDL_UpdateTexture(raw, nullptr, img.m_vPixels.data(), iSize * 4);
      SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(raw, bRotated ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      m_vRaw.push_back(raw);
    }
  }
  ~Canvas() {
    m_vTextures.clear();
    m_pFront.reset();
    for (SDL_Texture* raw : m_vRaw) SDL_DestroyTexture(raw);
    m_pDevice->Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
};

TVec2 SpritePlace(int i) { return TVec2(static_cast<float>((i * 97) % (kScreenW - 64) + 32), static_cast<float>((i * 61) % (kScreenH - 64) + 32)); }

// Degrees clockwise; never a multiple of 90, which would leave the picture upright.
double SpriteAngle(int i) { return 10.0 + (i * 37) % 70 + 90 * (i % 4); }

// The scene as the game builds it: a camera sprite, a root under it, every picture under the root.
std::shared_ptr<TSprite> BuildTree(Canvas& canvas, int count, bool bRotated) {
  auto camera = TSprite::Create();
  auto root = TSprite::Create();
  camera->AddChild(root);
  for (int i = 0; i < count; ++i) {
    auto s = TSprite::Create(i % 3, canvas.m_vTextures[static_cast<size_t>(i) % canvas.m_vTextures.size()]);
    if (bRotated) {
      const float a = static_cast<float>(SpriteAngle(i) * 3.14159265358979323846 / 180.0);
      TMat3& m = s->GetMatrix();
      m.m[0][0] = std::cos(a);
      m.m[0][1] = std::sin(a);
      m.m[1][0] = -std::sin(a);
      m.m[1][1] = std::cos(a);
    }
    TVec2 p = SpritePlace(i);
    s->SetPosition(p.x, p.y);
    root->AddChild(s);
  }
  return camera;
}

void DrawTree(Canvas& canvas, TSprite& camera) {
  camera.Draw(TDrawSpec(), -1);
  SDL_RenderFlush(canvas.m_pRenderer);
}

// The same pictures at the same places, turned about their centres as the tree turns them.
void DrawRaw(Canvas& canvas, int count, bool bRotated) {
  const int size = canvas.m_iSize;
  for (int i = 0; i < count; ++i) {
    TVec2 p = SpritePlace(i);
    SDL_Rect dst = {static_cast<int>(p.x) - size / 2, static_cast<int>(p.y) - size / 2, size, size};
    SDL_Texture* raw = canvas.m_vRaw[static_cast<size_t>(i) % canvas.m_vRaw.size()];
    if (bRotated)
      SDL_RenderCopyEx(canvas.m_pRenderer, raw, nullptr, &dst, SpriteAngle(i), nullptr, SDL_FLIP_NONE);
    else
      SDL_RenderCopy(canvas.m_pRenderer, raw, nullptr, &dst);
  }
  SDL_RenderFlush(canvas.m_pRenderer);
}

// Arguments: sprite count, picture size, rotated (0 or 1).
void SpriteArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"sprites", "size", "rotated"});
  for (int size : {64, 16})
    for (int rotated : {0, 1}) {
      b->Args({200, size, rotated});
      b->Args({1000, size, rotated});
    }
}

void BM_SpriteTreeFrame(benchmark::State& state) {
  Canvas canvas(static_cast<int>(state.range(1)), state.range(2) != 0);
  int count = static_cast<int>(state.range(0));
  auto camera = BuildTree(canvas, count, state.range(2) != 0);
  for (auto _ : state) DrawTree(canvas, *camera);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteTreeFrame)->Apply(SpriteArgs);

void BM_RawRenderCopyFrame(benchmark::State& state) {
  const bool bRotated = state.range(2) != 0;
  Canvas canvas(static_cast<int>(state.range(1)), bRotated);
  int count = static_cast<int>(state.range(0));
  for (auto _ : state) DrawRaw(canvas, count, bRotated);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawRenderCopyFrame)->Apply(SpriteArgs);

// Both loops in turn, frame after frame, so that they share the same machine state; the counter is the cost
// of a frame through the tree divided by the same frame drawn raw (goal: 1.3 or less).
void BM_SpriteTreeOverRaw(benchmark::State& state) {
  const bool bRotated = state.range(2) != 0;
  Canvas canvas(static_cast<int>(state.range(1)), bRotated);
  int count = static_cast<int>(state.range(0));
  auto camera = BuildTree(canvas, count, bRotated);
  double tree = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    DrawTree(canvas, *camera);
    auto t1 = std::chrono::steady_clock::now();
    DrawRaw(canvas, count, bRotated);
    auto t2 = std::chrono::steady_clock::now();
    tree += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["tree_over_raw"] = raw > 0 ? tree / raw : 0;
}
BENCHMARK(BM_SpriteTreeOverRaw)
    ->ArgNames({"sprites", "size", "rotated"})
    ->Args({1000, 64, 0})
    ->Args({1000, 64, 1})
    ->Args({1000, 16, 0})
    ->Args({1000, 16, 1});

// A renderable with a fixed rectangle, as a world object would have.
class Box : public HX2DRenderableObject {
 public:
  Box(ObjectID id, const TRect& r) : m_Rect(r) { m_ObjectID = id; }
  TRect GetRect() override { return m_Rect; }

 private:
  TRect m_Rect;
};

void BM_QuadTreeQuery(benchmark::State& state) {
  const int kObjects = 10000;
  const int kHalf = 8192;
  HX2DRenderableObject::QuadTree tree(static_cast<int>(state.range(0)), TPoint(-kHalf, -kHalf), TPoint(kHalf, kHalf));
  std::vector<std::unique_ptr<Box>> boxes;
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < kObjects; ++i) {
    int x = next(2 * kHalf - 300) - kHalf, y = next(2 * kHalf - 300) - kHalf;
    // ObjectIDs hold 255 objects a class: spread them over classes as the game does.
    auto id = static_cast<ObjectID>(((i / 255) + 1) << 8 | (i % 255));
    boxes.push_back(std::make_unique<Box>(id, TRect(x, y, x + 32 + next(200), y + 32 + next(200))));
    tree.Insert(boxes.back().get());
  }
  size_t found = 0;
  for (auto _ : state) {
    // The view: a 1024 x 768 window somewhere in the world.
    int x = next(2 * kHalf - 1024) - kHalf, y = next(2 * kHalf - 768) - kHalf;
    HX2DRenderableObject::QuadTree::ObjectMap out;
    tree.Query(TRect(x, y, x + 1024, y + 768), out);
    found += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["objects_per_view"] = state.iterations() ? static_cast<double>(found) / state.iterations() : 0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuadTreeQuery)->Arg(0)->Arg(4)->Arg(6);

} // namespace
