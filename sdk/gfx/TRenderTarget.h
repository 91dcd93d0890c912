#ifndef SDK_GFX_TRENDERTARGET_H
#define SDK_GFX_TRENDERTARGET_H

#include <cstdint>

#include "sdk/gfx/IRenderDevice.h"

// A picture the renderer draws into and then draws from like any other: what changes rarely but is shown every
// frame is drawn once into it and copied each frame. It lives on the current renderer's device, when that device
// can draw into pictures (lw::IRenderTargets); elsewhere Begin answers false and the caller draws to the screen.
class TRenderTarget {
 public:
  TRenderTarget() = default;
  ~TRenderTarget();
  TRenderTarget(const TRenderTarget&) = delete;
  TRenderTarget& operator=(const TRenderTarget&) = delete;

  // Drawing goes into the picture, made (again) at that size on the current device when needed, and cleared to
  // transparent. False when the device cannot draw into pictures: drawing stays on the screen.
  bool Begin(int iWidth, int iHeight);
  // Drawing goes back to the screen.
  void End();
  // Whether what was drawn since the last Begin of that size is still there to copy (the device is the same).
  bool Holds(int iWidth, int iHeight) const;
  // The part of the picture in the rectangle (in its pixels) copied to the same place on the screen; nothing when
  // it holds nothing.
  void Draw(const TRect& part) const;
  // The device's copy is freed.
  void Release();

 private:
  lw::IRenderDevice* LiveDevice() const;

  lw::TexHandle m_hTarget = 0;
  uint64_t m_uDeviceSerial = 0;
  int m_iWidth = 0;
  int m_iHeight = 0;
  bool m_bDrawn = false;
};

#endif // SDK_GFX_TRENDERTARGET_H
