// The interface windows on their per-frame paths: the hover tooltip following the pointer over the real HUD's map
// button through the window manager (goal: at most 20 us a move, nothing allocated while the text stays), the guide
// faery's update with her effects running (goal: at most 0.05 ms), and the shop's objects kept up to date while
// the shop is closed, in the sample village (goal: within the 0.05 ms a frame the events, the tutorial and the tips
// share).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGTooltip.h"
#include "game/ui/MGWindowTypes.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGShopObject.h"
#include "sdk/core/TEvent.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

bool OpenLayout(const char* sName, const str& sLua) {
  const str sPath = str("user:") + sName;
  TFile file;
  if (!file.Open(sPath, TFile::kWrite)) return false;
  file.Write(sLua.c_str(), static_cast<long>(sLua.size()));
  file.Close();
  return TWindowManager::GetInstance()->DoModal(sPath);
}

// The pointer moving over the real HUD's map button, through the window manager's mouse-move path to the tooltip
// (the hover handler the game adopts); the text stays the map's.
void BM_TooltipHoverOverTheHud(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  MGBottomHUD* pHUD = sWhy.empty() ? bench::OpenTheGameLayout() : nullptr;
  if (!pHUD) {
    bench::SkipLevel(state, sWhy.empty() ? "the game's layout did not open" : sWhy);
    return;
  }
  TWindowManager* pManager = TWindowManager::GetInstance();
  auto* pTooltip = new MGTooltip();
  pManager->AdoptHoverHandler(pTooltip);
  TWindow* pMap = pHUD->GetChildWindow("map", 1);
  const TRect rect = pMap ? pMap->GetScreenRect() : TRect();
  auto Move = [&](int i) {
    TEvent ev(TEvent::kMouseMove);
    ev.point = TPoint(rect.left + 4 + i % 56, rect.top + 4 + (i * 7) % 56);
    pManager->HandleEvent(ev);
  };
  Move(0);  // the text comes once
  uint64_t uAllocations = 0;
  int i = 1;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    Move(i++);
    uAllocations += bench::AllocationCount() - uBefore;
  }
  state.counters["allocs_per_move"] = static_cast<double>(uAllocations) / static_cast<double>(state.iterations());
  state.counters["shown"] = pTooltip->IsShown() ? 1 : 0;
  pManager->DestroyAllWindows();
  MGGame::DestroyInstance();
}
BENCHMARK(BM_TooltipHoverOverTheHud);

void BM_FaeryUpdateWithEffects(benchmark::State& state) {
  bench::Program();
  TWindowManager* pManager = TWindowManager::GetInstance();
  MGRegisterWindowTypes(pManager);
  MGGame::CreateInstance();
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  MGSettings::SetScreenSizeForTests(1024, 768);
  if (!OpenLayout("faery.lua", "return { type = 'Window', name = 'screen', w = 1024, h = 768, "
                               "{ type = 'FaeryWindow', name = 'faery', w = 1024, h = 768 } }") ||
      !MGFaeryWindow::GetInstance()) {
    state.SkipWithError("the faery window did not open");
    MGGame::DestroyInstance();
    return;
  }
  MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance();
  MGFaeryWindowDesc desc;
  pFaery->Create(desc);
  const float fFlee = static_cast<float>(pManager->GetScript()->GetGlobalNumber("faery_flying_speed_when_mouse_on", 400));
  // Back and forth across the screen at her fleeing speed (the flight effect on), resting about a second at each
  // end (her hovering trail), as in play.
  const int kRestFrames = 60;
  int i = 0, iRest = 0;
  double fSeconds = 0;
  for (auto _ : state) {
    if (pFaery->GetWaypoints().empty() && ++iRest > kRestFrames) {
      iRest = 0;
      const int iSide = (i++ % 2) ? 300 : -300;
      pFaery->SetPositionScreen(iSide, 0, fFlee, "");
    }
    const Clock::time_point t0 = Clock::now();
    pFaery->Update(16.f);
    fSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["update_ms"] = fSeconds * 1000.0 / static_cast<double>(state.iterations());
  state.counters["effects"] = (pFaery->GetTrailFx() ? 1 : 0) + (pFaery->GetFleeFx() ? 1 : 0);
  pManager->DestroyAllWindows();
  MGGame::DestroyInstance();
}
BENCHMARK(BM_FaeryUpdateWithEffects);

void BM_ShopObjectsOutsideTheShop(benchmark::State& state) {
  bench::Program();
  const str sWhy = bench::LoadSampleLevel();
  MGGame* pGame = MGGame::GetInstance();
  std::vector<HX2DObject*> vObjects;
  HX2DObjectManager::GetObjectList(Class::MG_SHOP_OBJECT, vObjects);
  if (!sWhy.empty() || vObjects.size() < 10 || !MGShopBackground::GetInstance()) {
    bench::SkipLevel(state, sWhy.empty() ? "the sample village has no shop" : sWhy);
    return;
  }
  pGame->SetGameState(GameState::PLAYING);
  uint64_t uAllocations = 0;
  double fSeconds = 0;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    const Clock::time_point t0 = Clock::now();
    MGShopBackground::GetInstance()->Update(16.f);
    for (HX2DObject* pObject : vObjects) pObject->Update(16.f);
    fSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    uAllocations += bench::AllocationCount() - uBefore;
  }
  state.counters["frame_ms"] = fSeconds * 1000.0 / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(uAllocations) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(vObjects.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_ShopObjectsOutsideTheShop);

} // namespace
