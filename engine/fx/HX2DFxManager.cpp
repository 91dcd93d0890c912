#include "engine/fx/HX2DFxManager.h"

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFxAnimTask.h"
#include "engine/render/HX2DRenderableObject.h"

HX2DFxManager::HX2DFxManager() { m_sName = "FX_Manager"; }

HX2DFxManager::~HX2DFxManager() {
  for (const auto& pFx : m_lFx) Detach(pFx);
  m_lFx.clear();
  // The task takes itself off the platform as it goes.
  if (HX2DFxAnimTask::IsCreated()) HX2DFxAnimTask::DestroyInstance();
}

void HX2DFxManager::Detach(const std::shared_ptr<HX2DFx>& pFx) {
  if (TSprite* pParent = pFx->GetParent()) pParent->RemoveChild(pFx.get());
}

std::shared_ptr<HX2DFx> HX2DFxManager::AddFx(int iLayer, str sScript, int x, int y, std::shared_ptr<TSprite> pParent) {
  std::shared_ptr<HX2DFx> pFx = HX2DFx::Create(iLayer, sScript, 0, x, y);
  pFx->GetParticleSystem().KeepTextures(m_vKeptTextures);
  if (pParent) pParent->AddChild(pFx);
  m_lFx.push_back(pFx);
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
      it = m_lFx.erase(it);
    }
  }
  return 0;
}

void HX2DFxManager::Draw(int iLayer) {
  for (const auto& pFx : m_lFx) {
    if (pFx->GetLayer() != iLayer) continue;
    HX2DRenderableObject* pFollowed = pFx->GetFollowedObject();
    if (pFollowed && !pFollowed->IsInRenderingList()) continue;
    pFx->Draw(pFx->GetParentChainSpec(), -1);
  }
}

ErrorCodeID HX2DFxManager::Release(std::shared_ptr<HX2DFx> pFx) {
  if (pFx) Detach(pFx);
  bool bFound = false;
  for (auto it = m_lFx.begin(); it != m_lFx.end();) {
    if (*it == pFx) {
      bFound = true;
      it = m_lFx.erase(it);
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
