#include "sdk/backend/sdl/SdlRenderDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

Uint8 ToByte(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); }

// Pictures up to this size are one texture; a larger one is kept in bands of at most kBandBytes, each made in a
// few milliseconds. The villagers' 2048 × 2048 sheets are the reason: a 128-row band holds a row of their frames.
// A picture kept whole is copied a part at a time too, in rows of at most kBandBytes: a copy of 4 MiB took a
// loading frame of 15-20 ms, and more on a loaded machine.
const size_t kWholeBytes = 4u << 20;
const size_t kBandBytes = 1u << 20;

// The point a fraction t of the way from a to b; a and b themselves at the ends, to the last bit.
TVec2 Between(const TVec2& a, const TVec2& b, float t) {
  if (t <= 0.f) return a;
  if (t >= 1.f) return b;
  return TVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

bool AllFinite(const TVec2 corners[4]) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
  return true;
}

// A corner of a quad being cut: where it lands and its texture coordinates.
struct TCutCorner {
  float x, y, u, v;
};

// The part of the polygon on the inner side of one side of the area: along x (bAlongX) or y, those at most
// fBound (bBelow) or at least. A polygon cut by a line gains a corner at most for each two of its sides it crosses.
size_t CutAlong(const TCutCorner* pIn, size_t uIn, TCutCorner* pOut, bool bAlongX, float fBound, bool bBelow) {
  size_t uOut = 0;
  for (size_t i = 0; i < uIn; ++i) {
    const TCutCorner& a = pIn[i];
    const TCutCorner& b = pIn[i + 1 == uIn ? 0 : i + 1];
    const float fA = bAlongX ? a.x : a.y, fB = bAlongX ? b.x : b.y;
    const bool bInA = bBelow ? fA <= fBound : fA >= fBound;
    const bool bInB = bBelow ? fB <= fBound : fB >= fBound;
    if (bInA) pOut[uOut++] = a;
    if (bInA == bInB) continue;
    // In double: the span of two finite floats may pass the float range, which would make the corner NaN.
    const double t = (static_cast<double>(fBound) - fA) / (static_cast<double>(fB) - fA);
    const auto Between = [t](float f0, float f1) {
      return static_cast<float>(f0 + (static_cast<double>(f1) - f0) * t);
    };
    TCutCorner c = {Between(a.x, b.x), Between(a.y, b.y), Between(a.u, b.u), Between(a.v, b.v)};
    // On the side exactly, whatever the rounding: the driver must find it inside.
    (bAlongX ? c.x : c.y) = fBound;
    pOut[uOut++] = c;
  }
  return uOut;
}

} // namespace

size_t CutQuadToArea(const TVec2 corners[4], float u0, float v0, float u1, float v1, const SDL_Color& color,
                     const TRectF& area, SDL_Vertex* pOut) {
  // Each of the four cuts at most doubles the corners (a quad squashed flat may cross a line more than twice).
  TCutCorner a[kMaxCutCorners], b[kMaxCutCorners];
  a[0] = {corners[0].x, corners[0].y, u0, v0};
  a[1] = {corners[1].x, corners[1].y, u1, v0};
  a[2] = {corners[2].x, corners[2].y, u1, v1};
  a[3] = {corners[3].x, corners[3].y, u0, v1};
  size_t n = CutAlong(a, 4, b, true, area.x, false);
  n = CutAlong(b, n, a, true, area.x + area.w, true);
  n = CutAlong(a, n, b, false, area.y, false);
  n = CutAlong(b, n, a, false, area.y + area.h, true);
  // Nothing left but a line or a point (a quad touching a side from outside, or squashed flat): nothing to draw.
  double fTwiceArea = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const TCutCorner& p = a[i];
    const TCutCorner& q = a[i + 1 == n ? 0 : i + 1];
    fTwiceArea += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  if (n < 3 || fTwiceArea == 0.0) return 0;
  for (size_t i = 0; i < n; ++i) pOut[i] = {{a[i].x, a[i].y}, color, {a[i].u, a[i].v}};
  return n;
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* pRenderer) : m_pRenderer(pRenderer) {
  SDL_RendererInfo info;
  m_bSoftware = pRenderer && SDL_GetRendererInfo(pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SetRunsAllowed(true);
}

SdlRenderDevice::~SdlRenderDevice() { Close(); }

void SdlRenderDevice::Close() {
  for (Slot& slot : m_vSlots) {
    if (slot.m_pTexture) SDL_DestroyTexture(slot.m_pTexture);
    slot.m_pTexture = nullptr;
  }
  m_vSlots.clear();
  m_vFree.clear();
  m_pRenderer = nullptr;
  m_bRuns = false;
}

TexHandle SdlRenderDevice::CreateTexture(const TImageData& image, const str& sName) {
  TexHandle hTexture = 0;
  while (!CopyTexturePart(hTexture, image, sName)) {
  }
  return hTexture;
}

int SdlRenderDevice::GetBandRows(int iWidth, int iHeight) {
  const size_t uRowBytes = static_cast<size_t>(iWidth) * 4;
  if (uRowBytes * static_cast<size_t>(iHeight) <= kWholeBytes) return 0;
  // A power of two, so that bands meet the grids sheets are drawn on.
  int iRows = 1;
  while (uRowBytes * static_cast<size_t>(iRows) * 2 <= kBandBytes) iRows *= 2;
  return iRows;
}

TexHandle SdlRenderDevice::MakeBand(const TImageData& image, int iTop, int iRows) {
  SDL_Texture* tex =
      SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.m_iWidth, iRows);
  if (!tex) return 0;
  const size_t uRowBytes = static_cast<size_t>(image.m_iWidth) * 4;
  SDL_UpdateTexture(tex, nullptr, image.GetRows(iTop, iRows, m_vRows), static_cast<int>(uRowBytes));
  const TexHandle hBand = TakeSlot(tex, image.m_iWidth, iRows);
  m_vSlots[hBand - 1].m_bOpaque = image.m_bOpaque;
  return hBand;
}

bool SdlRenderDevice::BeginCopy(TexHandle& hTexture, const TImageData& image) {
  if (!m_pRenderer || image.IsEmpty() || !image.HasPixels()) return true;
  const int iBandRows = GetBandRows(image.m_iWidth, image.m_iHeight);
  const size_t uRowBytes = static_cast<size_t>(image.m_iWidth) * 4;
  if (iBandRows == 0 && uRowBytes * static_cast<size_t>(image.m_iHeight) <= kBandBytes) {
    hTexture = MakeBand(image, 0, image.m_iHeight);
    return true;
  }
  if (iBandRows == 0) {
    SDL_Texture* tex = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.m_iWidth, image.m_iHeight);
    if (!tex) return true;
    hTexture = TakeSlot(tex, image.m_iWidth, image.m_iHeight);
    m_vSlots[hTexture - 1].m_bOpaque = image.m_bOpaque;
    m_vSlots[hTexture - 1].m_iRowsLeft = image.m_iHeight;
    return false;
  }
  hTexture = TakeSlot(nullptr, image.m_iWidth, image.m_iHeight);
  m_vSlots[hTexture - 1].m_iBandRows = iBandRows;
  m_vSlots[hTexture - 1].m_vBands.assign(static_cast<size_t>((image.m_iHeight + iBandRows - 1) / iBandRows), 0);
  return false;
}

bool SdlRenderDevice::MakeMissingBand(TexHandle& hTexture, const TImageData& image, size_t uBand) {
  // Slots may move as bands take theirs: the picture's is looked up by its handle each time.
  if (m_vSlots[hTexture - 1].m_vBands[uBand] != 0) return true;
  const int iBandRows = m_vSlots[hTexture - 1].m_iBandRows;
  const int iTop = static_cast<int>(uBand) * iBandRows;
  const TexHandle hBand = MakeBand(image, iTop, std::min(iBandRows, image.m_iHeight - iTop));
  if (hBand == 0) {
    DestroyTexture(hTexture);
    hTexture = 0;
    return false;
  }
  m_vSlots[hTexture - 1].m_vBands[uBand] = hBand;
  return true;
}

void SdlRenderDevice::CopyNextRows(Slot& slot, const TImageData& image) {
  const size_t uRowBytes = static_cast<size_t>(image.m_iWidth) * 4;
  const int iRows = std::min(slot.m_iRowsLeft, std::max(1, static_cast<int>(kBandBytes / uRowBytes)));
  const SDL_Rect rows = {0, image.m_iHeight - slot.m_iRowsLeft, image.m_iWidth, iRows};
  SDL_UpdateTexture(slot.m_pTexture, &rows, image.GetRows(rows.y, iRows, m_vRows), static_cast<int>(uRowBytes));
  slot.m_iRowsLeft -= iRows;
}

bool SdlRenderDevice::IsWhole(TexHandle hTexture) const {
  if (m_vSlots[hTexture - 1].m_iRowsLeft > 0) return false;
  const std::vector<TexHandle>& vBands = m_vSlots[hTexture - 1].m_vBands;
  return std::find(vBands.begin(), vBands.end(), TexHandle(0)) == vBands.end();
}

bool SdlRenderDevice::CopyTexturePart(TexHandle& hTexture, const TImageData& image, const str&) {
  if (hTexture == 0 && BeginCopy(hTexture, image)) return true;
  if (hTexture > m_vSlots.size()) return true;
  if (m_vSlots[hTexture - 1].m_iRowsLeft > 0) {
    CopyNextRows(m_vSlots[hTexture - 1], image);
    return IsWhole(hTexture);
  }
  const std::vector<TexHandle>& vBands = m_vSlots[hTexture - 1].m_vBands;
  const size_t uBand = static_cast<size_t>(std::find(vBands.begin(), vBands.end(), TexHandle(0)) - vBands.begin());
  if (uBand == vBands.size()) return true;
  return !MakeMissingBand(hTexture, image, uBand) || IsWhole(hTexture);
}

bool SdlRenderDevice::CopyTextureFor(TexHandle& hTexture, const TImageData& image, const TRectF& source,
                                     const str&) {
  if (hTexture == 0 && BeginCopy(hTexture, image)) return true;
  if (hTexture > m_vSlots.size()) return true;
  // A picture kept whole is drawn only whole.
  while (m_vSlots[hTexture - 1].m_iRowsLeft > 0) CopyNextRows(m_vSlots[hTexture - 1], image);
  if (m_vSlots[hTexture - 1].m_vBands.empty()) return true;
  int iFirst = 0, iLast = -1;
  const int iLastBand = static_cast<int>(m_vSlots[hTexture - 1].m_vBands.size()) - 1;
  if (GetBandsOf(source, m_vSlots[hTexture - 1].m_iBandRows, iLastBand, iFirst, iLast)) {
    for (int i = iFirst; i <= iLast; ++i) {
      if (!MakeMissingBand(hTexture, image, static_cast<size_t>(i))) return true;
    }
  }
  return IsWhole(hTexture);
}

bool SdlRenderDevice::GetBandsOf(const TRectF& source, int iBandRows, int iLastBand, int& iFirst, int& iLast) {
  if (!(source.h > 0.f)) return false;
  const float fRows = static_cast<float>(iBandRows);
  const float fFirst = std::floor(source.y / fRows), fLast = std::ceil((source.y + source.h) / fRows) - 1.f;
  // Out of the int range (or not a number at all), a side takes the band at its end of the picture.
  const auto Band = [iLastBand](float f, int iNaN) {
    if (std::isnan(f)) return iNaN;
    return f <= 0.f ? 0 : f >= static_cast<float>(iLastBand) ? iLastBand : static_cast<int>(f);
  };
  iFirst = Band(fFirst, 0);
  iLast = std::max(Band(fLast, iLastBand), iFirst);
  return true;
}

TexHandle SdlRenderDevice::TakeSlot(SDL_Texture* pTexture, int iWidth, int iHeight) {
  if (pTexture) SDL_SetTextureBlendMode(pTexture, SDL_BLENDMODE_BLEND);
  TexHandle h;
  if (!m_vFree.empty()) {
    h = m_vFree.back();
    m_vFree.pop_back();
  } else {
    m_vSlots.emplace_back();
    h = static_cast<TexHandle>(m_vSlots.size());
  }
  m_vSlots[h - 1] = Slot();
  m_vSlots[h - 1].m_pTexture = pTexture;
  m_vSlots[h - 1].m_fWidth = static_cast<float>(iWidth);
  m_vSlots[h - 1].m_fHeight = static_cast<float>(iHeight);
  m_vSlots[h - 1].m_iBlend = SDL_BLENDMODE_BLEND;
  return h;
}

TexHandle SdlRenderDevice::CreateTarget(int iWidth, int iHeight, const str&) {
  if (!m_pRenderer || iWidth <= 0 || iHeight <= 0 || !SDL_RenderTargetSupported(m_pRenderer)) return 0;
  // The pictures' own format: copying between the two is then the renderer's plainest copy.
  SDL_Texture* tex = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, iWidth, iHeight);
  if (!tex) return 0;
  return TakeSlot(tex, iWidth, iHeight);
}

bool SdlRenderDevice::SetTarget(TexHandle hTarget) {
  if (!m_pRenderer) return false;
  SDL_Texture* tex = GetSdlTexture(hTarget);
  if (hTarget != 0 && !tex) return false;
  if (SDL_SetRenderTarget(m_pRenderer, tex) != 0) return false;
  if (tex) {
    // Cleared as it is, not blended: what was drawn before is gone.
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderClear(m_pRenderer);
  }
  return true;
}

void SdlRenderDevice::DestroyTexture(TexHandle hTexture) {
  if (hTexture == 0 || hTexture > m_vSlots.size()) return;
  Slot& slot = m_vSlots[hTexture - 1];
  if (!slot.m_pTexture && slot.m_vBands.empty()) return;
  if (slot.m_pTexture) SDL_DestroyTexture(slot.m_pTexture);
  slot.m_pTexture = nullptr;
  for (TexHandle hBand : slot.m_vBands) DestroyTexture(hBand);
  m_vSlots[hTexture - 1].m_vBands.clear();
  m_vFree.push_back(hTexture);
}

void SdlRenderDevice::SetState(Slot& slot, int iScaleMode, const TQuad& quad, bool bModulate, bool bSolid) {
  SDL_Texture* tex = slot.m_pTexture;
  if (slot.m_iScaleMode != iScaleMode) {
    // The renderer may still hold queued copies of this texture, which must keep the mode they were given.
    if (slot.m_iScaleMode != -1) SDL_RenderFlush(m_pRenderer);
    SDL_SetTextureScaleMode(tex, iScaleMode == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    slot.m_iScaleMode = iScaleMode;
  }
  // Each copy takes the texture's blend mode and modulation as they are when it is queued: only changes are told.
  int iBlend = quad.m_eBlend == EBlend::kAdd ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (iBlend == SDL_BLENDMODE_BLEND && bSolid && slot.m_bOpaque && m_bOpaqueCopies) iBlend = SDL_BLENDMODE_NONE;
  if (slot.m_iBlend != iBlend) {
    SDL_SetTextureBlendMode(tex, static_cast<SDL_BlendMode>(iBlend));
    slot.m_iBlend = iBlend;
  }
  const uint32_t uModulation =
      bModulate ? (static_cast<uint32_t>(ToByte(quad.m_Color.r)) << 24 | static_cast<uint32_t>(ToByte(quad.m_Color.g)) << 16 |
                   static_cast<uint32_t>(ToByte(quad.m_Color.b)) << 8 | ToByte(quad.m_Color.a))
                : 0xFFFFFFFFu;
  if (slot.m_uModulation != uModulation) {
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(uModulation >> 24), static_cast<Uint8>(uModulation >> 16),
                           static_cast<Uint8>(uModulation >> 8));
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(uModulation));
    slot.m_uModulation = uModulation;
  }
}

void SdlRenderDevice::DrawQuad(const TQuad& quad) {
  if (quad.m_hTexture != 0 && quad.m_hTexture <= m_vSlots.size() && !m_vSlots[quad.m_hTexture - 1].m_vBands.empty()) {
    DrawBanded(m_vSlots[quad.m_hTexture - 1], &quad, 1);
    return;
  }
  if (!m_bSoftware) {
    DrawTriangles(&quad, 1);
    return;
  }
  if (!m_pRenderer || quad.m_hTexture == 0 || quad.m_hTexture > m_vSlots.size()) return;
  Slot& slot = m_vSlots[quad.m_hTexture - 1];
  SDL_Texture* tex = slot.m_pTexture;
  if (!tex) return;
  const TVec2* c = quad.m_vCorners;
  SDL_Rect src = {static_cast<int>(quad.m_Source.x), static_cast<int>(quad.m_Source.y),
                  static_cast<int>(quad.m_Source.w), static_cast<int>(quad.m_Source.h)};
  bool upright = c[0].y == c[1].y && c[3].y == c[2].y && c[0].x == c[3].x && c[1].x == c[2].x;
  if (upright) {
    SetState(slot, m_iFiltering, quad, true);
    SDL_FRect dst = {std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::fabs(c[1].x - c[0].x),
                     std::fabs(c[3].y - c[0].y)};
    int flip = (c[1].x < c[0].x ? SDL_FLIP_HORIZONTAL : 0) | (c[3].y < c[0].y ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
      SDL_RenderCopyF(m_pRenderer, tex, &src, &dst);
    else
      SDL_RenderCopyExF(m_pRenderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // A turned picture goes through the renderer's own turned copy, several times cheaper than triangles on the
  // software renderer. That renderer samples triangles at the nearest texel whatever the filtering, and its smooth
  // turned copy costs as much as the triangles: it keeps the nearest texel, so turned pictures look as they did.
  TTurnedRect turned;
  if (GetTurnedRect(quad, turned)) {
    SetState(slot, m_bSoftware ? 0 : m_iFiltering, quad, true);
    SDL_FRect dst = {turned.m_vCentre.x - turned.m_fWidth * 0.5f, turned.m_vCentre.y - turned.m_fHeight * 0.5f,
                     turned.m_fWidth, turned.m_fHeight};
    SDL_RenderCopyExF(m_pRenderer, tex, &src, &dst, turned.m_dAngle, nullptr,
                      turned.m_bMirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return;
  }
  // Sheared: only triangles draw it.
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  if (w <= 0 || h <= 0) return;
  SetState(slot, m_iFiltering, quad, false);
  SDL_Color color = {ToByte(quad.m_Color.r), ToByte(quad.m_Color.g), ToByte(quad.m_Color.b), ToByte(quad.m_Color.a)};
  float u0 = quad.m_Source.x / w, v0 = quad.m_Source.y / h;
  float u1 = (quad.m_Source.x + quad.m_Source.w) / w, v1 = (quad.m_Source.y + quad.m_Source.h) / h;
  SDL_Vertex v[4] = {{{c[0].x, c[0].y}, color, {u0, v0}},
                     {{c[1].x, c[1].y}, color, {u1, v0}},
                     {{c[2].x, c[2].y}, color, {u1, v1}},
                     {{c[3].x, c[3].y}, color, {u0, v1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(m_pRenderer, tex, v, 4, indices, 6);
}

void SdlRenderDevice::DrawQuads(const TQuad* pQuads, size_t uCount) {
  const TexHandle hTexture = uCount > 0 ? pQuads[0].m_hTexture : 0;
  if (hTexture != 0 && hTexture <= m_vSlots.size() && !m_vSlots[hTexture - 1].m_vBands.empty()) {
    DrawBanded(m_vSlots[hTexture - 1], pQuads, uCount);
    return;
  }
  if (m_bSoftware) {
    IRenderDevice::DrawQuads(pQuads, uCount);
    return;
  }
  DrawTriangles(pQuads, uCount);
}

void SdlRenderDevice::DrawBanded(const Slot& slot, const TQuad* pQuads, size_t uCount) {
  const float fRows = static_cast<float>(slot.m_iBandRows);
  const int iLastBand = static_cast<int>(slot.m_vBands.size()) - 1;
  m_vPieces.clear();
  auto drawPieces = [this]() {
    if (m_vPieces.empty()) return;
    if (m_bRuns) {
      DrawTriangles(m_vPieces.data(), m_vPieces.size());
    } else {
      for (const TQuad& piece : m_vPieces) DrawQuad(piece);
    }
    m_vPieces.clear();
  };
  for (size_t i = 0; i < uCount; ++i) {
    const TQuad& quad = pQuads[i];
    const TRectF& source = quad.m_Source;
    int iFirst = 0, iLast = -1;
    if (!GetBandsOf(source, slot.m_iBandRows, iLastBand, iFirst, iLast)) continue;
    const float fTop = source.y, fBottom = source.y + source.h;
    for (int iBand = iFirst; iBand <= iLast; ++iBand) {
      // A source reaching out of the picture keeps that reach in its first and last bands, as it had in the whole.
      const float fBandTop = static_cast<float>(iBand) * fRows;
      const float f0 = iBand == iFirst ? fTop : std::max(fTop, fBandTop);
      const float f1 = iBand == iLast ? fBottom : std::min(fBottom, fBandTop + fRows);
      // A band not made yet: only the parts a draw made ready are drawn from (CopyTextureFor).
      const TexHandle hBand = slot.m_vBands[static_cast<size_t>(iBand)];
      if (!(f1 > f0) || hBand == 0) continue;
      TQuad piece = quad;
      piece.m_hTexture = hBand;
      piece.m_Source.y = f0 - fBandTop;
      piece.m_Source.h = f1 - f0;
      const float t0 = (f0 - fTop) / source.h, t1 = (f1 - fTop) / source.h;
      const TVec2* c = quad.m_vCorners;
      piece.m_vCorners[0] = Between(c[0], c[3], t0);
      piece.m_vCorners[1] = Between(c[1], c[2], t0);
      piece.m_vCorners[2] = Between(c[1], c[2], t1);
      piece.m_vCorners[3] = Between(c[0], c[3], t1);
      if (!m_vPieces.empty() && m_vPieces.back().m_hTexture != piece.m_hTexture) drawPieces();
      m_vPieces.push_back(piece);
    }
  }
  drawPieces();
}

bool SdlRenderDevice::GetCutArea(TRectF& area) const {
  SDL_Rect viewport;
  SDL_RenderGetViewport(m_pRenderer, &viewport);
  float fScaleX = 1.f, fScaleY = 1.f;
  SDL_RenderGetScale(m_pRenderer, &fScaleX, &fScaleY);
  // The corners are taken from the viewport's top-left corner.
  if (fScaleX == 1.f && fScaleY == 1.f) {
    // The sides themselves: the driver cuts its triangles there, and new corners where it would put its own give
    // its very pixels, even where a pixel's centre falls on a texel's edge. (Should its projection round a corner
    // on the side a hair out, it cuts that draw itself: slower, the same.)
    area = TRectF(0.f, 0.f, static_cast<float>(viewport.w), static_cast<float>(viewport.h));
    return true;
  }
  // Scaled, SDL gives the viewport's size rounded down.
  area = TRectF(0.f, 0.f, static_cast<float>(viewport.w) + 1.f, static_cast<float>(viewport.h) + 1.f);
  return false;
}

void SdlRenderDevice::DrawTriangles(const TQuad* pQuads, size_t uCount) {
  if (!m_pRenderer || uCount == 0 || pQuads[0].m_hTexture == 0 || pQuads[0].m_hTexture > m_vSlots.size()) return;
  Slot& slot = m_vSlots[pQuads[0].m_hTexture - 1];
  if (!slot.m_pTexture || slot.m_fWidth <= 0.f || slot.m_fHeight <= 0.f) return;
  TRectF area;
  const bool bCut = GetCutArea(area) && m_bCuts;
  const float fLeft = area.x, fTop = area.y, fRight = area.x + area.w, fBottom = area.y + area.h;
  // Room for every quad whole; a cut quad may take more, made room for as it comes.
  if (m_vVertices.size() < uCount * 4) m_vVertices.resize(uCount * 4);
  if (m_vIndices.size() < uCount * 6) m_vIndices.resize(uCount * 6);
  size_t uVertices = 0, uIndices = 0;
  TColor lastTint;  // white, as the bytes below
  SDL_Color color = {255, 255, 255, 255};
  bool bSolid = true;  // every quad drawn is at full alpha
  for (size_t i = 0; i < uCount; ++i) {
    const TQuad& quad = pQuads[i];
    const TVec2* c = quad.m_vCorners;
    const float fMinX = std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    const float fMaxX = std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x));
    const float fMinY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float fMaxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    // Wholly out of the screen: it covers no pixel's centre.
    if (m_bCuts && (fMaxX <= fLeft || fMinX >= fRight || fMaxY <= fTop || fMinY >= fBottom)) continue;
    // A run's quads mostly share one colour: it is turned into bytes once.
    const TColor& tint = quad.m_Color;
    if (tint.r != lastTint.r || tint.g != lastTint.g || tint.b != lastTint.b || tint.a != lastTint.a) {
      lastTint = tint;
      color = {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
    }
    bSolid = bSolid && color.a == 255;
    const float u0 = quad.m_Source.x / slot.m_fWidth, v0 = quad.m_Source.y / slot.m_fHeight;
    const float u1 = (quad.m_Source.x + quad.m_Source.w) / slot.m_fWidth;
    const float v1 = (quad.m_Source.y + quad.m_Source.h) / slot.m_fHeight;
    const bool bInside = fMinX >= fLeft && fMaxX <= fRight && fMinY >= fTop && fMaxY <= fBottom;
    const int iFirst = static_cast<int>(uVertices);
    // Corners out of the float range go as they are, for the driver to make what it can of them.
    if (bInside || !bCut || !AllFinite(c)) {
      if (m_vVertices.size() < uVertices + 4) m_vVertices.resize(uVertices + 4);
      if (m_vIndices.size() < uIndices + 6) m_vIndices.resize(uIndices + 6);
      SDL_Vertex* v = &m_vVertices[uVertices];
      v[0] = {{c[0].x, c[0].y}, color, {u0, v0}};
      v[1] = {{c[1].x, c[1].y}, color, {u1, v0}};
      v[2] = {{c[2].x, c[2].y}, color, {u1, v1}};
      v[3] = {{c[3].x, c[3].y}, color, {u0, v1}};
      int* pIndex = &m_vIndices[uIndices];
      pIndex[0] = iFirst;
      pIndex[1] = iFirst + 1;
      pIndex[2] = iFirst + 2;
      pIndex[3] = iFirst;
      pIndex[4] = iFirst + 2;
      pIndex[5] = iFirst + 3;
      uVertices += 4;
      uIndices += 6;
      continue;
    }
    if (m_vVertices.size() < uVertices + kMaxCutCorners) m_vVertices.resize(uVertices + kMaxCutCorners);
    if (m_vIndices.size() < uIndices + 3 * kMaxCutCorners) m_vIndices.resize(uIndices + 3 * kMaxCutCorners);
    const size_t uCorners = CutQuadToArea(c, u0, v0, u1, v1, color, area, &m_vVertices[uVertices]);
    // A fan of triangles from the first corner: the polygon is convex.
    for (size_t k = 2; k < uCorners; ++k) {
      m_vIndices[uIndices++] = iFirst;
      m_vIndices[uIndices++] = iFirst + static_cast<int>(k) - 1;
      m_vIndices[uIndices++] = iFirst + static_cast<int>(k);
    }
    uVertices += uCorners;
  }
  // Nothing of the run shows: its texture is not even told its state, since SDL's GL renderer binds a texture to
  // set its scale mode behind the back of its own record of the texture bound, and the next draw of the texture it
  // thinks bound would show this one.
  if (uIndices == 0) return;
  // Triangles take the colour from their vertices, not from the texture's modulation.
  SetState(slot, m_iFiltering, pQuads[0], false, bSolid);
  SDL_RenderGeometry(m_pRenderer, slot.m_pTexture, m_vVertices.data(), static_cast<int>(uVertices), m_vIndices.data(),
                     static_cast<int>(uIndices));
}

void SdlRenderDevice::FillRect(const TRectF& rect, const TColor& color) {
  if (!m_pRenderer) return;
  SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(m_pRenderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
  SDL_FRect r = {rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(m_pRenderer, &r);
}

void SdlRenderDevice::SetClip(const TRect* pClip) {
  if (!m_pRenderer) return;
  if (!pClip) {
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    return;
  }
  SDL_Rect r = {pClip->left, pClip->top, pClip->GetWidth(), pClip->GetHeight()};
  SDL_RenderSetClipRect(m_pRenderer, &r);
}

void SdlRenderDevice::SetFilteringMode(int iMode) { m_iFiltering = iMode == 0 ? 0 : 1; }

} // namespace lw
