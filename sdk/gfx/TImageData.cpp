#include "sdk/gfx/TImageData.h"

#include "sdk/backend/sdl/SdlImageCodec.h"
#include "sdk/gfx/ClearRunImage.h"

namespace lw {

bool TImageData::Decode(const str& bytes, TImageData& out, str* pError, bool bOpaquePixels) {
  if (ClearRunImage::IsOne(bytes)) {
    if (!ClearRunImage::Decode(bytes, out, pError)) return false;
    if (out.m_bOpaque && !bOpaquePixels) out.m_vPixels.clear();
    return true;
  }
  return SdlImageCodec::Decode(bytes, out, pError, bOpaquePixels);
}

void TImageData::ReleaseThreadData() { SdlImageCodec::ReleaseThreadData(); }

} // namespace lw
