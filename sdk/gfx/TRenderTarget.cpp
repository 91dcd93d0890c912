/*
 * Keeps a device texture together with the serial of the device that made it, and finds the device
 * again by that serial before using the handle, so a handle whose device is gone is merely
 * forgotten. Begin makes or reuses the texture and directs drawing into it, End directs it back to
 * the screen, and Draw copies from it while Holds agrees. The renderer's collected run is flushed
 * at each switch, so its quads land where they were meant to.
 */
#include "sdk/gfx/TRenderTarget.h"

#include <algorithm>

#include "sdk/gfx/IRenderTargets.h"
#include "sdk/gfx/TRenderer.h"

TRenderTarget::~TRenderTarget() { Release(); }

lw::IRenderDevice* TRenderTarget::LiveDevice() const {
  return m_hTarget != 0 ? lw::IRenderDevice::FindLive(m_uDeviceSerial) : nullptr;
}

void TRenderTarget::Release() {
  if (lw::IRenderDevice* pDevice = LiveDevice()) {
    // A run still waiting to be drawn may name it.
    TRenderer::FlushAll();
    pDevice->DestroyTexture(m_hTarget);
  }
  m_hTarget = 0;
  m_bDrawn = false;
}

bool TRenderTarget::Holds(int iWidth, int iHeight) const {
  TRenderer* pRenderer = TRenderer::GetInstance();
  // The renderer's device is tested on its own because a lost device and a renderer without one
  // would both be null and compare equal.
  return m_bDrawn && iWidth == m_iWidth && iHeight == m_iHeight && pRenderer->GetDevice() &&
         LiveDevice() == pRenderer->GetDevice();
}

bool TRenderTarget::Begin(int iWidth, int iHeight) {
  TRenderer* pRenderer = TRenderer::GetInstance();
  lw::IRenderDevice* pDevice = pRenderer->GetDevice();
  auto* pTargets = dynamic_cast<lw::IRenderTargets*>(pDevice);
  if (!pTargets || iWidth <= 0 || iHeight <= 0) return false;
  // After a failed CreateTarget the handle is 0, so LiveDevice gives null and the next Begin tries
  // again even at the same size.
  if (LiveDevice() != pDevice || iWidth != m_iWidth || iHeight != m_iHeight) {
    Release();
    m_hTarget = pTargets->CreateTarget(iWidth, iHeight, "render target");
    if (m_hTarget == 0) return false;
    m_uDeviceSerial = pDevice->GetSerial();
    m_iWidth = iWidth;
    m_iHeight = iHeight;
  }
  pRenderer->Flush();
  // Cleared first, so that a failing SetTarget leaves Holds false.
  m_bDrawn = false;
  if (!pTargets->SetTarget(m_hTarget)) return false;
  m_bDrawn = true;
  return true;
}

void TRenderTarget::End() {
  TRenderer* pRenderer = TRenderer::GetInstance();
  pRenderer->Flush();
  if (auto* pTargets = dynamic_cast<lw::IRenderTargets*>(pRenderer->GetDevice())) pTargets->SetTarget(0);
}

void TRenderTarget::Draw(const TRect& part) const {
  if (!Holds(m_iWidth, m_iHeight)) return;
  // The part is cut to the picture: in one 40 wide, a part from -10 to 50 copies 0 to 40.
  const int iLeft = std::max(part.left, 0), iTop = std::max(part.top, 0);
  const int iRight = std::min(part.right, m_iWidth), iBottom = std::min(part.bottom, m_iHeight);
  if (iLeft >= iRight || iTop >= iBottom) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  // This quad goes straight to the device, so quads collected earlier must get there before it.
  pRenderer->Flush();
  lw::TQuad quad;
  quad.m_hTexture = m_hTarget;
  const float fLeft = static_cast<float>(iLeft), fTop = static_cast<float>(iTop);
  const float fRight = static_cast<float>(iRight), fBottom = static_cast<float>(iBottom);
  quad.m_Source = lw::TRectF(fLeft, fTop, fRight - fLeft, fBottom - fTop);
  quad.m_vCorners[0] = TVec2(fLeft, fTop);
  quad.m_vCorners[1] = TVec2(fRight, fTop);
  quad.m_vCorners[2] = TVec2(fRight, fBottom);
  quad.m_vCorners[3] = TVec2(fLeft, fBottom);
  pRenderer->GetDevice()->DrawQuad(quad);
}
