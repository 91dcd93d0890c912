// Costs of the window layer on the paths every frame and every screen change take: routing pointer moves through
// a screen full of windows, ticking the animated windows of the top layer, opening and closing a layout, and the
// frame that opens the tome (its contents, or a bestiary page) over the sample village (goal: no longer than a
// frame of 16 ms, the first opening too).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/SampleLevel.h"
#include "game/play/MGGame.h"
#include "game/ui/MGKnowledgeTomeWindow.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TRenderer.h"

#include "sdk/core/TEvent.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// A HUD-like screen: 20 panels of 15 buttons with pictures and labels, about 1,500 windows.
const char* const kHud = R"(
  local screen = { type = "Window", name = "screen" }
  for p = 0, 19 do
    local panel = { type = "Window", name = "panel" .. p, x = (p % 5) * 200, y = math.floor(p / 5) * 190,
                    w = 200, h = 190 }
    for b = 0, 14 do
      panel[#panel + 1] = { type = "Button", name = "b" .. p .. "_" .. b, x = (b % 3) * 66, y = math.floor(b / 3) * 38,
                            w = 60, h = 32, images = { "", "", "", "" }, text = "b" .. b,
                            command = function() gClicks = (gClicks or 0) + 1 end }
    end
    screen[#screen + 1] = panel
  end
  return screen
)";

// Layouts are written to a scratch player folder of the benchmark's own.
str WriteLayout(const str& name, const char* lua) {
  static bool s_bRoot = false;
  if (!s_bRoot) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-ui-XXXXXX").string();
    if (mkdtemp(&tmpl[0])) lw::SetUserRoot(tmpl);
    s_bRoot = true;
  }
  str path = "user:" + name;
  TFile file;
  if (file.Open(path, TFile::kWrite)) {
    file.Write(lua, static_cast<long>(str(lua).size()));
    file.Close();
  }
  return path;
}

void BM_PointerMoveOverAFullScreen(benchmark::State& state) {
  TWindowManager manager;
  manager.SwapToModal(WriteLayout("hud.lua", kHud));
  TEvent move(TEvent::kMouseMove);
  int i = 0;
  for (auto _ : state) {
    // Sweeps the screen so the hovered window keeps changing.
    move.point = TPoint((i * 37) % 1000, (i * 23) % 760);
    ++i;
    benchmark::DoNotOptimize(manager.HandleEvent(move));
  }
}
BENCHMARK(BM_PointerMoveOverAFullScreen);

void BM_FrameWithAnimatedWindows(benchmark::State& state) {
  TWindowManager manager;
  manager.SwapToModal(WriteLayout("hud.lua", kHud));
  // Half the buttons under the game run a window animation, as the highlight buttons do.
  int n = 0;
  std::vector<TWindow*> stack = {manager.GetRootWindow()};
  while (!stack.empty()) {
    TWindow* w = stack.back();
    stack.pop_back();
    if ((n++ % 2) == 0) w->StartWindowAnimation(33);
    for (TWindow* c : w->GetChildren()) stack.push_back(c);
  }
  uint32_t now = 0;
  for (auto _ : state) {
    manager.RunFrame(now);
    now += 16;
  }
}
BENCHMARK(BM_FrameWithAnimatedWindows);

void BM_OpenAndCloseALayout(benchmark::State& state) {
  TWindowManager manager;
  str path = WriteLayout("hud.lua", kHud);
  for (auto _ : state) {
    manager.DoModal(path);
    manager.PopModal();
  }
}
BENCHMARK(BM_OpenAndCloseALayout)->Unit(benchmark::kMillisecond);

// The pages the tome bench opens, by its argument.
const char* const kTomePages[] = {"scripts/tome.lua", "scripts/bestiary_page_01.lua"};

// The frame in which the player opens a tome page over the village, as the HUD's button does: the layout opened,
// then the frame's update, windows' ticks and drawing on the headless recorder (the program's own work). Each
// opening is timed from the layout to the frame drawn; the village plays a second between openings, the page
// closed (not timed). Counters: first_open_ms (the first opening since the level loaded, the one a player meets),
// open_ms (each later one), frame_ms (a frame of the village, for scale).
void BM_OpenTheTome(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  bench::Program();
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  TWindowManager* pManager = TWindowManager::GetInstance();
  pManager->SetScreenSize(1024, 768);
  lw::RecordingRenderDevice recorder;
  auto pRenderer = std::make_unique<TRenderer>(&recorder);
  if (!bench::OpenTheGameLayout()) {
    bench::SkipLevel(state, "the game's layout did not open");
    return;
  }
  const str sPage = kTomePages[state.range(0)];
  auto Frame = [&] {
    bench::Program().Backend()->Advance(33);
    const ErrorCodeID result = pGame->Update();
    pManager->RunFrame(TPlatform::GetInstance()->Timer());
    recorder.Clear();
    pManager->DrawScreen();
    return result == 0;
  };
  auto Seconds = [](Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  // Opens the page in a timed frame, plays on a second with it open, closes it and plays a second more.
  double fFrames = 0;
  int iFrames = 0;
  auto Open = [&](double& fOpen, bool bTimed) {
    const Clock::time_point t0 = Clock::now();
    bool bOk = pManager->DoModal(sPage);
    bOk = Frame() && bOk;
    fOpen += Seconds(t0);
    if (bTimed) state.PauseTiming();
    bOk = MGKnowledgeTomeWindow::GetInstance() != nullptr && bOk;
    for (int i = 0; i < 30; ++i) bOk = Frame() && bOk;
    pManager->CloseWindow(pManager->GetTopModalWindow());
    for (int i = 0; i < 30; ++i) {
      const Clock::time_point t1 = Clock::now();
      bOk = Frame() && bOk;
      fFrames += Seconds(t1);
      ++iFrames;
    }
    if (bTimed) state.ResumeTiming();
    return bOk;
  };
  for (int i = 0; i < 30; ++i) Frame();
  double fFirst = 0, fOpen = 0;
  bool bOk = Open(fFirst, false);
  for (auto _ : state) {
    bOk = Open(fOpen, true) && bOk;
    if (!bOk) {
      state.SkipWithError("the page did not open, or a frame failed");
      break;
    }
  }
  state.counters["first_open_ms"] = fFirst * 1000.0;
  state.counters["open_ms"] = fOpen * 1000.0 / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = iFrames > 0 ? fFrames * 1000.0 / iFrames : 0;
  pManager->DestroyAllWindows();
  MGGame::DestroyInstance();
  pRenderer.reset();
}
BENCHMARK(BM_OpenTheTome)->ArgNames({"page"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
