// Picture loading: a 1024 x 768 PNG decoded by the library alone against our whole path from the file to a
// texture on a device (the headless recorder, and SDL's software renderer drawing into memory), for a picture
// with no transparency and one with a transparent shape. The pictures are made by the benchmark itself.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/Paths.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;

enum EPicture { kOpaque = 0, kAlpha = 1 };

const char* PictureName(int64_t kind) { return kind == kOpaque ? "opaque.png" : "alpha.png"; }

// Painted-looking content: soft gradients with a little grain, so that the PNG compresses as artwork does rather
// than as a flat colour or as noise. The picture with alpha holds an ellipse with a soft edge on a clear ground.
SDL_Surface* MakePicture(int64_t kind) {
  bool bAlpha = kind == kAlpha;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, bAlpha ? 32 : 24,
                                                  bAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  uint32_t seed = 2024;
  for (int y = 0; y < kHeight; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      int grain = static_cast<int>((seed >> 24) & 7);
      uint8_t* p = row + x * (bAlpha ? 4 : 3);
      p[0] = static_cast<uint8_t>(x / 4 + grain);
      p[1] = static_cast<uint8_t>(y / 3 + grain);
      p[2] = static_cast<uint8_t>(((x / 16) ^ (y / 16)) * 8 + grain);
      if (bAlpha) {
        float dx = (x - kWidth / 2.f) / (kWidth / 2.f), dy = (y - kHeight / 2.f) / (kHeight / 2.f);
        float d = dx * dx + dy * dy;
        p[3] = d < 0.8f ? 255 : d > 1.f ? 0 : static_cast<uint8_t>((1.f - d) * 5.f * 255.f);
      }
    }
  }
  return s;
}

// The two pictures as PNG files in a scratch player folder, and their bytes in memory, made once.
struct Pictures {
  Pictures() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-image-XXXXXX").string();
    if (mkdtemp(&tmpl[0])) m_Folder = tmpl;
    for (int64_t kind : {kOpaque, kAlpha}) {
      std::filesystem::path file = m_Folder / PictureName(kind);
      SDL_Surface* s = MakePicture(kind);
      IMG_SavePNG(s, file.string().c_str());
      SDL_FreeSurface(s);
      std::ifstream in(file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      m_sBytes[kind] = bytes.str();
    }
  }
  ~Pictures() {
    std::error_code ec;
    std::filesystem::remove_all(m_Folder, ec);
  }
  std::filesystem::path m_Folder;
  str m_sBytes[2];
};

const Pictures& GetPictures() {
  static Pictures s_Pictures;
  return s_Pictures;
}

// Points the player folder at the pictures for one benchmark; the path given to TTexture::Get.
str UsePicture(int64_t kind) {
  lw::SetUserRoot(GetPictures().m_Folder.string());
  return str("user:") + PictureName(kind);
}

// The library alone: the decoder's call, and with a renderer the texture SDL makes from its surface (what
// getting a picture onto a renderer costs at the least).
void LibraryDecode(const str& bytes, SDL_Renderer* pRenderer = nullptr) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  benchmark::DoNotOptimize(s);
  if (pRenderer && s) SDL_DestroyTexture(SDL_CreateTextureFromSurface(pRenderer, s));
  SDL_FreeSurface(s);
}

// Loads the picture file into a texture and makes its device copy, then lets it go (so that the next load
// decodes again rather than finding it shared). The device is the current renderer's, as in the game.
void LoadToDevice(const str& path, lw::IRenderDevice* pDevice) {
  auto texture = TTexture::Get(path);
  benchmark::DoNotOptimize(texture ? texture->GetHandle(pDevice) : 0);
}

// SDL's software renderer drawing into a 1024 x 768 picture in memory: the same on every machine.
struct SoftwareCanvas {
  SoftwareCanvas() {
    m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
    m_pDevice = std::make_unique<lw::SdlRenderDevice>(m_pRenderer);
  }
  ~SoftwareCanvas() {
    m_pDevice->Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
  SDL_Surface* m_pSurface = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
};

void SetPictureLabel(benchmark::State& state) { state.SetLabel(state.range(0) == kOpaque ? "opaque" : "alpha"); }

void BM_ImageLibraryCall(benchmark::State& state) {
  const str& bytes = GetPictures().m_sBytes[state.range(0)];
  for (auto _ : state) LibraryDecode(bytes);
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
  SetPictureLabel(state);
}
BENCHMARK(BM_ImageLibraryCall)->Arg(kOpaque)->Arg(kAlpha)->Unit(benchmark::kMillisecond);

// Our decode alone, from the bytes in memory to the pixels the texture keeps.
void BM_ImageDecode(benchmark::State& state) {
  const str& bytes = GetPictures().m_sBytes[state.range(0)];
  for (auto _ : state) {
    lw::TImageData image;
    benchmark::DoNotOptimize(lw::TImageData::Decode(bytes, image, nullptr));
  }
  SetPictureLabel(state);
}
BENCHMARK(BM_ImageDecode)->Arg(kOpaque)->Arg(kAlpha)->Unit(benchmark::kMillisecond);

void BM_ImageToHeadlessTexture(benchmark::State& state) {
  str path = UsePicture(state.range(0));
  lw::RecordingRenderDevice device;
  TRenderer renderer(&device);
  for (auto _ : state) LoadToDevice(path, &device);
  SetPictureLabel(state);
}
BENCHMARK(BM_ImageToHeadlessTexture)->Arg(kOpaque)->Arg(kAlpha)->Unit(benchmark::kMillisecond);

void BM_ImageLibraryToSoftwareTexture(benchmark::State& state) {
  const str& bytes = GetPictures().m_sBytes[state.range(0)];
  SoftwareCanvas canvas;
  for (auto _ : state) LibraryDecode(bytes, canvas.m_pRenderer);
  SetPictureLabel(state);
}
BENCHMARK(BM_ImageLibraryToSoftwareTexture)->Arg(kOpaque)->Arg(kAlpha)->Unit(benchmark::kMillisecond);

void BM_ImageToSoftwareTexture(benchmark::State& state) {
  str path = UsePicture(state.range(0));
  SoftwareCanvas canvas;
  TRenderer renderer(canvas.m_pDevice.get());
  for (auto _ : state) LoadToDevice(path, canvas.m_pDevice.get());
  SetPictureLabel(state);
}
BENCHMARK(BM_ImageToSoftwareTexture)->Arg(kOpaque)->Arg(kAlpha)->Unit(benchmark::kMillisecond);

// The time this thread ran, first touches of fresh memory included: on a busy machine it varies far less than
// the clock on the wall.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The library and our whole path to the device in turn, so that all see the same machine state. The counters are
// milliseconds per picture: the decoder's call alone (library_ms), with SDL's own texture made from its surface
// on the software renderer (library_texture_ms), and ours; then ours over each (goal: close to 1).
void BM_ImageLoadOverLibrary(benchmark::State& state) {
  str path = UsePicture(state.range(0));
  const str& bytes = GetPictures().m_sBytes[state.range(0)];
  bool bSoftware = state.range(1) != 0;
  lw::RecordingRenderDevice headless;
  SoftwareCanvas canvas;
  lw::IRenderDevice* pDevice = bSoftware ? static_cast<lw::IRenderDevice*>(canvas.m_pDevice.get()) : &headless;
  TRenderer renderer(pDevice);
  double ours = 0, library = 0, libraryTexture = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    LibraryDecode(bytes);
    double t1 = ThreadSeconds();
    if (bSoftware) LibraryDecode(bytes, canvas.m_pRenderer);
    double t2 = ThreadSeconds();
    LoadToDevice(path, pDevice);
    double t3 = ThreadSeconds();
    library += t1 - t0;
    libraryTexture += t2 - t1;
    ours += t3 - t2;
  }
  double n = static_cast<double>(state.iterations());
  if (n <= 0 || library <= 0) return;
  state.counters["library_ms"] = library * 1000.0 / n;
  state.counters["ours_ms"] = ours * 1000.0 / n;
  state.counters["ours_over_library"] = ours / library;
  if (bSoftware && libraryTexture > 0) {
    state.counters["library_texture_ms"] = libraryTexture * 1000.0 / n;
    state.counters["ours_over_library_texture"] = ours / libraryTexture;
  }
  state.SetLabel(str(state.range(0) == kOpaque ? "opaque" : "alpha") + (bSoftware ? " software" : " headless"));
}
BENCHMARK(BM_ImageLoadOverLibrary)
    ->Args({kOpaque, 0})
    ->Args({kAlpha, 0})
    ->Args({kOpaque, 1})
    ->Args({kAlpha, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
