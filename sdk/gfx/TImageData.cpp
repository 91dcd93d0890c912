/*
 * Sends picture bytes to ClearRunImage or SdlImageCodec by what they hold, and hands out RGBA rows
 * from whichever form the picture keeps.
 */
#include "sdk/gfx/TImageData.h"

#include "sdk/backend/sdl/SdlImageCodec.h"
#include "sdk/gfx/ClearRunImage.h"

namespace lw {

bool TImageData::Decode(const str& bytes, TImageData& out, str* pError, bool bColours) {
  // Copied because the overload below gives the bytes away, and the caller keeps its own.
  if (ClearRunImage::IsOne(bytes)) return Decode(str(bytes), out, pError, bColours);
  return SdlImageCodec::Decode(bytes, out, pError, bColours);
}

bool TImageData::Decode(str&& bytes, TImageData& out, str* pError, bool bColours) {
  if (!ClearRunImage::IsOne(bytes)) return SdlImageCodec::Decode(bytes, out, pError, bColours);
  if (!ClearRunImage::Decode(std::move(bytes), out, pError)) return false;
  // Hit tests on an opaque picture need only its size and flag, so the runs can go.
  if (out.m_bOpaque && !bColours) out.ReleasePixels();
  return true;
}

const uint8_t* TImageData::GetRows(int iTop, int iRows, std::vector<uint8_t>& vScratch) const {
  const size_t uRowBytes = static_cast<size_t>(m_iWidth) * 4;
  // Points into the picture itself, leaving vScratch untouched: at width 10, row 3 starts at byte
  // 120.
  if (!m_pRuns) return m_vPixels.data() + uRowBytes * static_cast<size_t>(iTop);
  // Sized to the largest ask: the memory of a band serves every band after it.
  const size_t uBytes = uRowBytes * static_cast<size_t>(iRows);
  if (vScratch.size() < uBytes) vScratch.resize(uBytes);
  m_pRuns->CopyRows(iTop, iRows, vScratch.data());
  return vScratch.data();
}

void TImageData::ReleaseThreadData() { SdlImageCodec::ReleaseThreadData(); }

void TImageData::PrepareForThreads() { SdlImageCodec::PrepareForThreads(); }

} // namespace lw
