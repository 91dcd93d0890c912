// Costs of the window layer on the paths every frame and every screen change take: routing pointer moves through
// a screen full of windows, ticking the animated windows of the top layer, and opening and closing a layout.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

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

} // namespace
