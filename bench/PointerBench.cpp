// The searches under the pointer: the sample village loaded through the real loading path, 2,000 more still decor
// objects in view over its tiles, and the three walks of the rendering list the pointer makes: the press
// (MGPointerInput::DragTest), the release of a carried villager (MGPointerInput::DropTest, her landing included)
// and the hover (a move without the button). The pointer is over open ground, where every walk goes through the whole list, or
// over a decor object near the back of the list. Goal: 20 microseconds or less per walk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/SampleLevel.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "game/world/MGBackgroundTile.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGStaticObject.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/gfx/TSprite.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kDecorObjects = 2000;

// Whether anything but the ground's tiles is under the point.
bool Hits(const std::vector<MGGame::RenderLayer>& vList, const TPoint& point) {
  for (const auto& layer : vList)
    for (HX2DRenderableObject* pObject : layer.m_vObjects)
      if (!dynamic_cast<MGBackgroundTile*>(pObject) && pObject->HitTest(point, pObject->GetParentDrawSpec()))
        return true;
  return false;
}

// Arguments: walk (0 press, 1 release, 2 hover), place (0 open ground, 1 a decor object near the back).
void BM_PointerWalk(benchmark::State& state) {
  bench::Program();
  str sWhy = bench::LoadSampleLevel();
  MGGame* pGame = MGGame::GetInstance();
  MGBackground* pBackground = MGBackground::GetInstance();
  std::vector<std::unique_ptr<MGStaticObject>> vDecor;
  // Packed into the left two thirds of the view, so that the right third is open ground.
  if (sWhy.empty()) {
    const TRect view = pBackground->GetViewRect();
    vDecor = bench::AddDecor(view, view.GetWidth() * 2 / 3, kDecorObjects, sWhy);
  }
  if (sWhy.empty() && pGame->ComputeRenderingList() != 0) sWhy = "the rendering list failed";
  if (sWhy.empty() && pGame->GetRenderedCount() < kDecorObjects) sWhy = "the decor is not all in view";

  // The point: open ground (the tiles only) in the right third of the screen, or the middle of the back-most decor object.
  TPoint point;
  if (sWhy.empty()) {
    const auto& vList = pGame->GetRenderingList();
    if (state.range(1) == 0) {
      bool bFound = false;
      for (int y = 100; y < 600 && !bFound; y += 7) {
        for (int x = MGSettings::GetScreenWidth() - 20; x > 700 && !bFound; x -= 7) {
          point = TPoint(x, y);
          bFound = !Hits(vList, point);
        }
      }
      if (!bFound) sWhy = "no open ground in view";
    } else {
      MGStaticObject* pBack = nullptr;
      for (const auto& layer : vList)
        for (HX2DRenderableObject* pObject : layer.m_vObjects)
          if (!pBack) pBack = dynamic_cast<MGStaticObject*>(pObject);
      if (pBack) {
        point = pBackground->WorldToScreen(pBack->GetPosition());
        if (!pBack->HitTest(point, pBack->GetParentDrawSpec())) sWhy = "the back decor is not under its middle";
      } else {
        sWhy = "no decor in the list";
      }
    }
  }
  auto* pCarried = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObjectByName("Pebble"));
  if (sWhy.empty() && !pCarried) sWhy = "Pebble is not in the village";

  if (!sWhy.empty()) {
    state.SkipWithError(sWhy.c_str());
  } else {
    double dSeconds = 0;
    const TVec2 vMarker = pCarried->m_pSelectionSprite ? pCarried->m_pSelectionSprite->GetPosition() : TVec2();
    for (auto _ : state) {
      Clock::time_point t0;
      switch (state.range(0)) {
        case 0:
          t0 = Clock::now();
          pGame->GetPointerInput().DragTest(point);
          break;
        case 1:
          // Carried again, out of the index, for each release, her marker lifted as a lift does (else each
          // release would lower it once more, and her rectangle, which holds it, would grow without end). A
          // player's releases are seconds apart, so the sound of the last landing has ended (without the clock
          // moving, every landing's sound would stay on and each release would pay for all of them).
          pCarried->m_bDragging = true;
          pCarried->m_bPicked = true;
          if (pCarried->m_pSelectionSprite) pCarried->m_pSelectionSprite->SetPosition(vMarker.x, vMarker.y);
          HX2DRenderableObject::QuadTree::Detach(pCarried);
          bench::Program().Backend()->Advance(10000);
          t0 = Clock::now();
          pGame->GetPointerInput().DropTest(point, pCarried);
          break;
        default:
          pGame->GetPointerInput().SetMouseButtonDown(false);
          t0 = Clock::now();
          pGame->GetPointerInput().OnMouseMove(point);
          break;
      }
      dSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["us_per_walk"] = dSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["objects"] = pGame->GetRenderedCount();
  }
  pGame->SetSelectedSprite(nullptr);
  vDecor.clear();
  MGGame::DestroyInstance();
}
BENCHMARK(BM_PointerWalk)
    ->ArgNames({"walk", "place"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
