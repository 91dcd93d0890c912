/*
 * Turns each draw, fill and clip call into a Record appended to one list, so the list's order is
 * the call order. Textures are reduced to their names, which DrawQuad looks up by handle.
 */
#include "sdk/backend/headless/RecordingRenderDevice.h"

#include <algorithm>
#include <type_traits>

namespace lw {

// Clearing the frame's records then costs nothing.
static_assert(std::is_trivially_destructible_v<RecordingRenderDevice::Record>);

TRectF RecordingRenderDevice::Record::Bounds() const {
  // Starts from the first corner and widens over all four, so a rotated or mirrored quad still
  // gets a positive width and height.
  float l = m_Quad.m_vCorners[0].x, t = m_Quad.m_vCorners[0].y, r = l, b = t;
  for (const TVec2& c : m_Quad.m_vCorners) {
    l = std::min(l, c.x);
    t = std::min(t, c.y);
    r = std::max(r, c.x);
    b = std::max(b, c.y);
  }
  return TRectF(l, t, r - l, b - t);
}

TexHandle RecordingRenderDevice::CreateTexture(const TImageData& image, const str& sName) {
  if (image.IsEmpty()) return 0;
  m_dNames.push_back(sName);
  ++m_iLive;
  // The count after adding is the handle: the first texture gets 1, leaving 0 for an empty image.
  return static_cast<TexHandle>(m_dNames.size());
}

void RecordingRenderDevice::DestroyTexture(TexHandle hTexture) {
  // Only the live count drops; the handle is not given out again.
  if (hTexture != 0 && hTexture <= m_dNames.size()) --m_iLive;
}

void RecordingRenderDevice::Clear() { m_vRecords.clear(); }

void RecordingRenderDevice::DrawQuad(const TQuad& quad) {
  Record& r = m_vRecords.emplace_back();
  r.m_Quad = quad;
  // A handle that was never given out leaves the name empty.
  if (quad.m_hTexture != 0 && quad.m_hTexture <= m_dNames.size()) r.m_sTexture = m_dNames[quad.m_hTexture - 1];
}

void RecordingRenderDevice::FillRect(const TRectF& rect, const TColor& color) {
  Record r;
  r.m_eKind = Record::kFill;
  r.m_Rect = rect;
  r.m_Color = color;
  m_vRecords.push_back(r);
}

void RecordingRenderDevice::SetClip(const TRect* pClip) {
  Record r;
  r.m_eKind = Record::kClip;
  r.m_bClip = pClip != nullptr;
  if (pClip) r.m_Clip = *pClip;
  m_vRecords.push_back(r);
}

std::vector<RecordingRenderDevice::Record> RecordingRenderDevice::GetQuads() const {
  std::vector<Record> quads;
  for (const Record& r : m_vRecords)
    if (r.m_eKind == Record::kQuad) quads.push_back(r);
  return quads;
}

} // namespace lw
