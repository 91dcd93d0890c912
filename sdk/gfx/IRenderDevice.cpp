#include "sdk/gfx/IRenderDevice.h"

#include <cmath>

#include "sdk/gfx/DeviceRegistry.h"

namespace lw {

namespace {

// The sine and cosine of a turn leave a whole number a hair off (63.99999 for 64): renderers cut a rectangle to
// whole pixels, so such a picture would come out a pixel smaller or a pixel aside, and SDL's software renderer
// would scale it on the way. Within a thousandth of a pixel, a number is taken as the multiple of fStep it stands
// for.
float Snapped(float f, float fStep) {
  const float fNear = std::round(f / fStep) * fStep;
  return std::fabs(f - fNear) < 1e-3f ? fNear : f;
}

} // namespace

bool GetTurnedRect(const TQuad& quad, TTurnedRect& out) {
  const TVec2* c = quad.m_vCorners;
  // Where the source's x and y axes went: from the top-left corner to the top-right and to the bottom-left.
  const float ux = c[1].x - c[0].x, uy = c[1].y - c[0].y;
  const float vx = c[3].x - c[0].x, vy = c[3].y - c[0].y;
  const float fWidth = std::sqrt(ux * ux + uy * uy), fHeight = std::sqrt(vx * vx + vy * vy);
  if (!(fWidth > 0.f && fHeight > 0.f) || !std::isfinite(fWidth) || !std::isfinite(fHeight)) return false;
  // A turn keeps the sides square to within float rounding; a shear (a parent scaled unevenly over a turned
  // child) does not, and a rectangle would put the picture's corners up to that far off.
  if (std::fabs(ux * vx + uy * vy) > 1e-4f * fWidth * fHeight) return false;
  // Screen y grows downward: an unmirrored picture turns its x axis onto its y axis clockwise.
  out.m_bMirrored = ux * vy - uy * vx < 0.f;
  const double dX = out.m_bMirrored ? -ux : ux, dY = out.m_bMirrored ? -uy : uy;
  out.m_dAngle = std::atan2(dY, dX) * (180.0 / 3.14159265358979323846);
  // A centre on a whole or a half pixel, for pictures of even or odd sizes.
  out.m_vCentre = TVec2(Snapped(c[0].x + (ux + vx) * 0.5f, 0.5f), Snapped(c[0].y + (uy + vy) * 0.5f, 0.5f));
  out.m_fWidth = Snapped(fWidth, 1.f);
  out.m_fHeight = Snapped(fHeight, 1.f);
  return true;
}

bool IRenderDevice::CopyTexturePart(TexHandle& hTexture, const TImageData& image, const str& sName) {
  if (hTexture == 0) hTexture = CreateTexture(image, sName);
  return true;
}

bool IRenderDevice::CopyTextureFor(TexHandle& hTexture, const TImageData& image, const TRectF&, const str& sName) {
  while (!CopyTexturePart(hTexture, image, sName)) {
  }
  return true;
}

void IRenderDevice::DrawQuads(const TQuad* pQuads, size_t uCount) {
  for (size_t i = 0; i < uCount; ++i) DrawQuad(pQuads[i]);
}

IRenderDevice::IRenderDevice() : m_uSerial(DeviceRegistry<IRenderDevice>::Add(this)) {}

IRenderDevice::~IRenderDevice() { DeviceRegistry<IRenderDevice>::Remove(m_uSerial); }

IRenderDevice* IRenderDevice::FindLive(uint64_t uSerial) { return DeviceRegistry<IRenderDevice>::Find(uSerial); }

} // namespace lw
