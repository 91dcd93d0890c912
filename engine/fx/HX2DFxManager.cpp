/*
 * Runs the world's effects from two lists, one running and one finished. AddFx puts a restarted or
 * newly created effect at the end of the running list, and Update advances it until it is done.
 * Drop then erases it or splices it into the finished list, where a later AddFx of the same script
 * can take it up again.
 */
#include "engine/fx/HX2DFxManager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFxAnimTask.h"
#include "engine/render/HX2DRenderableObject.h"

HX2DFxManager::HX2DFxManager() { m_sName = "FX_Manager"; }

HX2DFxManager::~HX2DFxManager() {
  for (const auto& pFx : m_lFx) Detach(pFx);
  m_lFx.clear();
  m_lFinishedFx.clear();
  // The task takes itself off the platform as it goes.
  if (HX2DFxAnimTask::IsCreated()) HX2DFxAnimTask::DestroyInstance();
}

void HX2DFxManager::Detach(const std::shared_ptr<HX2DFx>& pFx) {
  if (TSprite* pParent = pFx->GetParent()) pParent->RemoveChild(pFx.get());
}

namespace {

// The finished effects kept at most; the oldest go first.
const size_t kFinishedKept = 32;

} // namespace

std::shared_ptr<HX2DFx> HX2DFxManager::AddFx(int iLayer, const str& sScript, int x, int y,
                                             std::shared_ptr<TSprite> pParent) {
  // Searched from the latest finished backwards. A use count of 1 means this list is the sole
  // holder, so no outside pointer sees its effect turn into another.
  auto itFinished = std::find_if(m_lFinishedFx.rbegin(), m_lFinishedFx.rend(), [&](const std::shared_ptr<HX2DFx>& p) {
    return p.use_count() == 1 && p->GetScriptName() == sScript && p->CanRestart();
  });
  if (itFinished != m_lFinishedFx.rend()) {
    // A reverse iterator's base is one past the element it denotes, hence the step back. The
    // splice keeps itNode valid in its new list.
    auto itNode = std::prev(itFinished.base());
    m_lFx.splice(m_lFx.end(), m_lFinishedFx, itNode);
    (*itNode)->Restart(iLayer, x, y);
    return Started(*itNode, pParent);
  }
  m_lFx.push_back(HX2DFx::Create(iLayer, sScript, 0, x, y));
  return Started(m_lFx.back(), pParent);
}

size_t HX2DFxManager::CountKeptUnheld() const {
  // CreateFx subtracts this from the effects alive: with 256 alive and 10 counted here, 246 count
  // towards its cap.
  return static_cast<size_t>(std::count_if(m_lFinishedFx.begin(), m_lFinishedFx.end(),
                                           [](const std::shared_ptr<HX2DFx>& p) { return p.use_count() == 1; }));
}

const std::shared_ptr<HX2DFx>& HX2DFxManager::Started(const std::shared_ptr<HX2DFx>& pFx,
                                                      const std::shared_ptr<TSprite>& pParent) {
  pFx->GetParticleSystem().KeepTextures(m_vKeptTextures);
  if (pParent) pParent->AddChild(pFx);
  ++m_uStarted;
  pFx->m_fFactor = m_fFactor;
  return pFx;
}

ErrorCodeID HX2DFxManager::Update(float fDt) {
  for (auto it = m_lFx.begin(); it != m_lFx.end();) {
    // Hold the effect: dropping it from the list may free it.
    std::shared_ptr<HX2DFx> pFx = *it;
    if (!pFx->IsDone()) {
      pFx->Update(fDt);
      ++it;
    } else {
      Detach(pFx);
      it = Drop(it);
    }
  }
  return 0;
}

std::list<std::shared_ptr<HX2DFx>>::iterator HX2DFxManager::Drop(std::list<std::shared_ptr<HX2DFx>>::iterator it) {
  if (!(*it)->CanRestart()) return m_lFx.erase(it);
  (*it)->SetAside();
  // Taken before the splice: afterwards it belongs to the finished list, and its successor would
  // be that list's end.
  auto itNext = std::next(it);
  m_lFinishedFx.splice(m_lFinishedFx.end(), m_lFx, it);
  if (m_lFinishedFx.size() > kFinishedKept) m_lFinishedFx.pop_front();
  return itNext;
}

void HX2DFxManager::Draw(int iLayer) {
  for (const auto& pFx : m_lFx) {
    if (pFx->GetLayer() != iLayer) continue;
    HX2DRenderableObject* pFollowed = pFx->GetFollowedObject();
    if (pFollowed && !pFollowed->IsInRenderingList()) continue;
    // Depth counts down from -1 and so does not reach the 0 that stops child drawing.
    pFx->Draw(pFx->GetParentChainSpec(), -1);
  }
}

ErrorCodeID HX2DFxManager::Release(std::shared_ptr<HX2DFx> pFx) {
  // Done before the search, so an effect missing from the list still leaves its parent. A null pFx
  // matches no entry and ends in the error.
  if (pFx) Detach(pFx);
  bool bFound = false;
  for (auto it = m_lFx.begin(); it != m_lFx.end();) {
    if (*it == pFx) {
      bFound = true;
      it = Drop(it);
    } else {
      ++it;
    }
  }
  HX2D_CHECK(bFound, ERROR_ELEMENT_MISSING);
  return 0;
}

void HX2DFxManager::SetFactor(const float& fFactor) {
  m_fFactor = fFactor;
  for (const auto& pFx : m_lFx) pFx->m_fFactor = fFactor;
}
