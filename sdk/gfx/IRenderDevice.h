#ifndef SDK_GFX_IRENDERDEVICE_H
#define SDK_GFX_IRENDERDEVICE_H

#include <cstddef>
#include <cstdint>

#include "sdk/core/Types.h"
#include "sdk/gfx/TImageData.h"

namespace lw {

using TexHandle = uint32_t;  // 0: no texture

enum class EBlend { kAlpha = 0, kAdd = 1 };

struct TRectF {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  TRectF() = default;
  TRectF(float fx, float fy, float fw, float fh) : x(fx), y(fy), w(fw), h(fh) {}
};

// One textured quad: the source rectangle in texels and where each of its corners lands on the screen, in the
// order top-left, top-right, bottom-right, bottom-left of the source. Flips and rotations are in the corners.
struct TQuad {
  TexHandle m_hTexture = 0;
  TRectF m_Source;
  TVec2 m_vCorners[4];
  TColor m_Color;  // multiplies the texels; its alpha is the draw's alpha
  EBlend m_eBlend = EBlend::kAlpha;
};

// A quad seen as its source rectangle upright, mirrored left to right or not, then turned by an angle (degrees
// clockwise on screen) about the rectangle's centre: what a renderer's own rotated copy (SDL_RenderCopyEx) takes.
// Sizes within a thousandth of a pixel of a whole number, and a centre as close to a whole or half pixel, are
// given as such (the float noise of the turn left out).
struct TTurnedRect {
  TVec2 m_vCentre;
  float m_fWidth = 0.f;
  float m_fHeight = 0.f;
  double m_dAngle = 0.0;
  bool m_bMirrored = false;
};

// False when the quad cannot be drawn that way: sheared (its sides no longer meet square) or flat.
bool GetTurnedRect(const TQuad& quad, TTurnedRect& out);

// What the platform draws on: an SDL renderer, or a recorder for tests. Only the game thread calls it.
class IRenderDevice {
 public:
  IRenderDevice();
  virtual ~IRenderDevice();
  IRenderDevice(const IRenderDevice&) = delete;
  IRenderDevice& operator=(const IRenderDevice&) = delete;

  // A device copy of the pixels; 0 when it could not be made. The name is only for diagnostics.
  virtual TexHandle CreateTexture(const TImageData& image, const str& sName) = 0;
  // The same copy made a part at a time, for a picture whose copy would hold a frame up: the first call (hTexture
  // 0) sets hTexture, each call makes at most about a mebibyte of the copy, and true says it is whole (or, with
  // hTexture 0, refused). The default makes it whole in one call.
  virtual bool CopyTexturePart(TexHandle& hTexture, const TImageData& image, const str& sName);
  // Makes, of the same copy (begun here when hTexture is 0), the parts a quad of that source rectangle draws from,
  // those already made left as they are; true once the copy is whole (or, with hTexture 0, refused). A copy not yet
  // whole may be drawn from only where its parts are made: a picture too large to copy within a frame goes to the
  // device as its parts are first drawn. The default makes the copy whole.
  virtual bool CopyTextureFor(TexHandle& hTexture, const TImageData& image, const TRectF& source, const str& sName);
  // Whether a copy of such a picture is drawn from only once whole (CopyTextureFor then makes it whole), rather than
  // from the parts a quad draws from.
  virtual bool DrawsOnlyWhole(const TImageData&) const { return true; }
  // False for a device that never looks at the pixels it is given (a recorder): pictures may then come to
  // CreateTexture with their size alone.
  virtual bool ReadsPixels() const { return true; }
  virtual void DestroyTexture(TexHandle hTexture) = 0;
  virtual void DrawQuad(const TQuad& quad) = 0;
  // True for a device that draws a run of quads of one texture and blend faster in one call than one by one:
  // the renderer then collects such runs and hands each over through DrawQuads. A device that answers false gets
  // every quad through DrawQuad as it is drawn.
  virtual bool DrawsRuns() const { return false; }
  // Quads of one texture and one blend, in drawing order; the default draws them one by one.
  virtual void DrawQuads(const TQuad* pQuads, size_t uCount);
  virtual void FillRect(const TRectF& rect, const TColor& color) = 0;
  // Limits drawing to a rectangle of the screen; null lifts the limit.
  virtual void SetClip(const TRect* pClip) = 0;
  // 0: nearest texel, 1: smooth.
  virtual void SetFilteringMode(int iMode) {}

  // Unique for the life of the program, so that a texture can tell whether the device it was uploaded to still
  // exists before it asks that device to free its copy.
  uint64_t GetSerial() const { return m_uSerial; }
  // The device with that serial, or null once it is gone.
  static IRenderDevice* FindLive(uint64_t uSerial);

 private:
  uint64_t m_uSerial;
};

} // namespace lw

#endif // SDK_GFX_IRENDERDEVICE_H
