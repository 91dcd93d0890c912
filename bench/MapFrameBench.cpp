// A frame of the sample village with the overview map open against the same frame without it (goal: the map frame
// at most twice the village frame). A frame is what the game screen does each tick: the game's whole update (the
// world keeps running under the map), the windows' ticks (the map's flags and the windows it keeps ticking), then
// the screen drawn: the world view, or with the map open the whole world shrunk into the screen and the map's own
// windows over it. The map is opened and closed as the HUD's button does (its layout, then CloseWindow), between
// blocks of frames so that both kinds of frame meet the same village; opening and closing are not timed, but every
// frame the map is open is, its first ones too (the map draws its still world into its pictures then). A block is
// a second of play: the time a player looks at the map before choosing where to go.
//
// Device argument: 0 the headless recorder (the program's own work), 1 SDL's software renderer drawing into a
// 1024 x 768 picture in memory (the pixels too). Counters: map_over_village, map_ms, village_ms, map_first_ms (the
// first frame of each opening), still_draws (drawings of the map's still pictures per map frame).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>

#include "bench/SampleLevel.h"
#include "game/play/MGGame.h"
#include "game/ui/MGMapWindow.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kScreenW = 1024;
const int kScreenH = 768;
const int kFramesPerBlock = 30;

// The game screen under the map, as the game window draws it: the world, except while the map shows its own.
class GameScreen : public TWindow {
  MG_WINDOW_CLASS(GameScreen, TWindow)

 public:
  void Draw() override {
    MGGame* pGame = MGGame::GetInstance();
    if (pGame && pGame->GetGameState() != GameState::MAP) pGame->Draw();
  }
};

// SDL's software renderer on a picture in memory.
class SoftwareScreen {
 public:
  SoftwareScreen()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_Device(m_pRenderer) {}
  ~SoftwareScreen() {
    m_Device.Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
  lw::IRenderDevice* Device() { return &m_Device; }
  void Begin() {
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_pRenderer);
  }
  void End() { SDL_RenderFlush(m_pRenderer); }

 private:
  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  lw::SdlRenderDevice m_Device;
};

void BM_MapFrameOverVillageFrame(benchmark::State& state) {
  bench::Program();
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  pGame->SetGameState(GameState::PLAYING);
  TWindowManager* pManager = TWindowManager::GetInstance();
  pManager->SetScreenSize(kScreenW, kScreenH);
  MGRegisterWindowTypes(pManager);
  lw::RecordingRenderDevice recorder;
  std::unique_ptr<SoftwareScreen> pSoftware;
  if (state.range(0) == 1) pSoftware = std::make_unique<SoftwareScreen>();
  auto pRenderer = std::make_unique<TRenderer>(pSoftware ? pSoftware->Device() : &recorder);
  if (!pManager->DoModalWindow(GameScreen::Factory())) {
    bench::SkipLevel(state, "the game screen did not open");
    return;
  }
  auto Frame = [&] {
    bench::Program().Backend()->Advance(33);
    const ErrorCodeID result = pGame->Update();
    pManager->RunFrame(TPlatform::GetInstance()->Timer());
    if (pSoftware) pSoftware->Begin(); else recorder.Clear();
    pManager->DrawScreen();
    if (pSoftware) pSoftware->End();
    return result == 0;
  };
  // The first frame's time also goes to pFirst, when given.
  auto Block = [&](double& fSeconds, double* pFirst) {
    bool bOk = true;
    for (int i = 0; i < kFramesPerBlock; ++i) {
      const Clock::time_point t0 = Clock::now();
      bOk = Frame() && bOk;
      const double fFrame = std::chrono::duration<double>(Clock::now() - t0).count();
      fSeconds += fFrame;
      if (i == 0 && pFirst) *pFirst += fFrame;
    }
    return bOk;
  };
  // Warmed up: both kinds of frame once.
  double fWarm = 0;
  bool bOk = Block(fWarm, nullptr);
  bOk = pManager->DoModal("scripts/map.lua") && MGMapWindow::GetInstance() && bOk;
  bOk = Block(fWarm, nullptr) && bOk;
  pManager->CloseWindow(pManager->GetTopModalWindow());
  if (!bOk || pGame->GetGameState() != GameState::PLAYING) {
    bench::SkipLevel(state, "a frame failed or the map did not open and close");
    pManager->DestroyAllWindows();
    return;
  }
  double fVillage = 0, fMap = 0;
  double fStillDraws = 0, fFirst = 0;
  for (auto _ : state) {
    bOk = Block(fVillage, nullptr) && bOk;
    state.PauseTiming();
    bOk = pManager->DoModal("scripts/map.lua") && bOk;
    state.ResumeTiming();
    bOk = Block(fMap, &fFirst) && bOk;
    state.PauseTiming();
    bOk = pGame->GetGameState() == GameState::MAP && bOk;
    if (MGMapWindow* pMap = MGMapWindow::GetInstance()) fStillDraws += pMap->GetStillLayerDrawCount();
    pManager->CloseWindow(pManager->GetTopModalWindow());
    state.ResumeTiming();
    if (!bOk) {
      state.SkipWithError("a frame failed or the map did not stay open");
      break;
    }
  }
  const double fFrames = static_cast<double>(state.iterations()) * kFramesPerBlock;
  state.counters["map_over_village"] = fVillage > 0 ? fMap / fVillage : 0;
  state.counters["map_ms"] = fMap * 1000.0 / fFrames;
  state.counters["village_ms"] = fVillage * 1000.0 / fFrames;
  state.counters["map_first_ms"] = fFirst * 1000.0 / static_cast<double>(state.iterations());
  state.counters["still_draws"] = fStillDraws / fFrames;
  pManager->DestroyAllWindows();
  MGGame::DestroyInstance();
  pRenderer.reset();
}
BENCHMARK(BM_MapFrameOverVillageFrame)->ArgNames({"device"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
