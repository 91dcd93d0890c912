// A frame of the main menu and of the credits against drawing what they show bare: the real layouts opened by the
// window manager over SDL's software renderer (a 1024 x 768 picture in memory), each frame the whole screen drawn
// as the program draws it (the menu's drifting pictures and fireflies moved on, the credits scrolled); then the same
// pictures and texts drawn straight, the sprites and text boxes the windows hold, without the windows' work. The
// counters: the window's frame over the bare one (goal: 2 or less), both in milliseconds, and the C++ heap
// allocations of a frame once warmed up (goal: none).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "game/ui/MGCreditsWindow.h"
#include "game/ui/MGMainMenu.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTextGraphic.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kWarmUpFrames = 5;
const int kScreenW = 1024;
const int kScreenH = 768;
const uint32_t kFrameMs = 16;

// SDL's software renderer into a picture in memory, as the platform's renderer's device while it lives.
class SoftwareScreen {
 public:
  SoftwareScreen()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_Device(m_pRenderer),
        m_Renderer(&m_Device) {}
  ~SoftwareScreen() {
    m_Device.Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
  void Flush() {
    TRenderer::FlushAll();
    SDL_RenderFlush(m_pRenderer);
  }

 private:
  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  lw::SdlRenderDevice m_Device;
  TRenderer m_Renderer;
};

// The windows under pWindow that are shown, in drawing order, pSkip and its children left out.
void CollectShown(TWindow* pWindow, std::vector<TWindow*>& vOut, const TWindow* pSkip = nullptr) {
  if (!pWindow->IsEnabled() || pWindow == pSkip) return;
  vOut.push_back(pWindow);
  for (TWindow* pChild : pWindow->GetChildren()) CollectShown(pChild, vOut, pSkip);
}

// The frame as the program draws it, then the bare one, in turn; bare() draws what the screen shows, straight.
template <class Bare>
void MeasureFrames(benchmark::State& state, SoftwareScreen& screen, Bare bare) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  lw::HeadlessBackend* pBackend = bench::Program().Backend();
  auto Frame = [&] {
    pBackend->Advance(kFrameMs);
    pManager->DrawScreen();
    screen.Flush();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) Frame();
  double fWindow = 0, fBare = 0;
  uint64_t uAllocations = 0;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    const Clock::time_point t0 = Clock::now();
    Frame();
    const Clock::time_point t1 = Clock::now();
    uAllocations += bench::AllocationCount() - uBefore;
    TRenderer* pRenderer = TRenderer::GetInstance();
    const bool bBegun = pRenderer->Begin2d();
    bare();
    if (bBegun) pRenderer->End2d();
    screen.Flush();
    const Clock::time_point t2 = Clock::now();
    fWindow += std::chrono::duration<double>(t1 - t0).count();
    fBare += std::chrono::duration<double>(t2 - t1).count();
  }
  const double fFrames = static_cast<double>(state.iterations());
  state.counters["window_over_bare"] = fBare > 0 ? fWindow / fBare : 0;
  state.counters["window_ms"] = fWindow * 1000.0 / fFrames;
  state.counters["bare_ms"] = fBare * 1000.0 / fFrames;
  state.counters["allocs_per_frame"] = static_cast<double>(uAllocations) / fFrames;
}

TModalWindow* Open(const char* sLayout) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  MGRegisterWindowTypes(pManager);
  pManager->SetScreenSize(kScreenW, kScreenH);
  return pManager->SwapToModal(sLayout);
}

void BM_MainMenuFrameOverBare(benchmark::State& state) {
  bench::Program();
  SoftwareScreen screen;
  TModalWindow* pLayer = Open("scripts/mainmenu.lua");
  MGMainMenu* pMenu = MGMainMenu::GetInstance();
  if (!pLayer || !pMenu) {
    state.SkipWithError("the main menu did not open");
    return;
  }
  // Bare: the eight pictures where the menu put them, then the boards, buttons and texts over them.
  std::vector<TWindow*> vShown;
  for (TWindow* pChild : pMenu->GetChildren()) CollectShown(pChild, vShown);
  MeasureFrames(state, screen, [&] {
    for (int i = 0; i < MGMainMenu::kSprites; ++i) {
      pMenu->GetSprite(static_cast<MGMainMenu::ESprite>(i))->Draw(TDrawSpec(), 0);
    }
    for (TWindow* pWindow : vShown) pWindow->Draw();
  });
  state.counters["windows"] = static_cast<double>(vShown.size());
  TWindowManager::GetInstance()->DestroyAllWindows();
}
BENCHMARK(BM_MainMenuFrameOverBare)->Unit(benchmark::kMillisecond);

void BM_CreditsFrameOverBare(benchmark::State& state) {
  bench::Program();
  SoftwareScreen screen;
  TModalWindow* pLayer = Open("scripts/credits.lua");
  MGCreditsWindow* pCredits = MGCreditsWindow::GetInstance();
  if (!pLayer || !pCredits) {
    state.SkipWithError("the credits did not open");
    return;
  }
  // Bare: the background and the side picture, then the three columns' text, scrolled, in their boxes.
  std::vector<TWindow*> vShown;
  for (TWindow* pChild : pLayer->GetChildren()) CollectShown(pChild, vShown, pCredits);
  // The columns as scripts/credits.lua sets them: a gap of 20, the side columns sharing the rest but three gaps.
  const TRect r = pCredits->GetScreenRect();
  const int iGap = 20;
  const int iColumn = (r.GetWidth() - 3 * iGap) / 2;
  const int iMiddle = r.left + r.GetWidth() / 2;
  const MGCreditsWindow::Layout& layout = pCredits->GetLayout();
  const str* apTexts[3] = {&layout.sLeft, &layout.sRight, &layout.sCentre};
  const int aiWidths[3] = {iColumn, iColumn, iGap + 2 * iColumn};
  const TRect aRects[3] = {TRect(r.left + iGap, r.top, iMiddle - iGap / 2, r.bottom),
                           TRect(iMiddle + iGap / 2, r.top, r.right - iGap, r.bottom),
                           TRect(r.left + iGap, r.top, r.right - iGap, r.bottom)};
  std::shared_ptr<TTextGraphic> apColumns[3];
  for (int i = 0; i < 3; ++i) {
    apColumns[i] = TTextGraphic::Create(*apTexts[i] + *apTexts[i], "DejaVuSans", 20, TColor(), aiWidths[i],
                                        r.GetHeight(), i == 2 ? TTextGraphic::kCenter : TTextGraphic::kLeft);
    apColumns[i]->SetScroll(0.25f);
  }
  MeasureFrames(state, screen, [&] {
    for (TWindow* pWindow : vShown) pWindow->Draw();
    for (int i = 0; i < 3; ++i) apColumns[i]->Draw(aRects[i]);
  });
  TWindowManager::GetInstance()->DestroyAllWindows();
}
BENCHMARK(BM_CreditsFrameOverBare)->Unit(benchmark::kMillisecond);

} // namespace
