/*
 * Makes interface effects that stay fixed on the screen and steps them. The list version runs the
 * single step on each entry and takes an emptied pointer as the sign to erase it.
 */
#include "game/ui/MGScreenEffects.h"

#include "engine/fx/HX2DFx.h"

namespace {

// The layer the interface's effects are drawn on.
const int kInterfaceFxLayer = 3;

} // namespace

std::shared_ptr<HX2DFx> MGNewScreenEffect(const str& sScript, int iX, int iY) {
  std::shared_ptr<HX2DFx> pFx = HX2DFx::Create(kInterfaceFxLayer, sScript, 0, iX, iY);
  pFx->m_bScreenFixed = true;
  return pFx;
}

void MGAdvanceScreenEffect(std::shared_ptr<HX2DFx>& pFx, float fDtMs) {
  if (!pFx) return;
  // Tested before the update, so an effect that finishes during a step is let go at the next call.
  if (pFx->IsDone()) {
    pFx->SetVisible(false);
    pFx.reset();
    return;
  }
  pFx->Update(fDtMs);
}

void MGAdvanceScreenEffects(std::list<std::shared_ptr<HX2DFx>>& lEffects, float fDtMs) {
  for (auto it = lEffects.begin(); it != lEffects.end();) {
    MGAdvanceScreenEffect(*it, fDtMs);
    it = *it ? std::next(it) : lEffects.erase(it);
  }
}
