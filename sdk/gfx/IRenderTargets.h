#ifndef SDK_GFX_IRENDERTARGETS_H
#define SDK_GFX_IRENDERTARGETS_H

#include "sdk/gfx/IRenderDevice.h"

namespace lw {

// What a device that can draw into pictures of its own offers besides lw::IRenderDevice (asked for with a cast,
// so that devices without it need nothing): a picture made once, drawn into rarely, and drawn from every frame
// like any texture of the device (its handle goes in a quad; DestroyTexture frees it).
class IRenderTargets {
 public:
  virtual ~IRenderTargets() = default;
  // A transparent picture of that size the device can draw into; 0 when it cannot be made.
  virtual TexHandle CreateTarget(int iWidth, int iHeight, const str& sName) = 0;
  // Drawing goes into the target, cleared to transparent first, or back to the screen with 0. False when the
  // target cannot be drawn into: drawing then stays on the screen.
  virtual bool SetTarget(TexHandle hTarget) = 0;
};

} // namespace lw

#endif // SDK_GFX_IRENDERTARGETS_H
