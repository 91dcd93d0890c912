#include "sdk/gfx/TImageData.h"

#include "sdk/backend/sdl/SdlImageCodec.h"

namespace lw {

bool TImageData::Decode(const str& bytes, TImageData& out, str* pError, bool bOpaquePixels) {
  return SdlImageCodec::Decode(bytes, out, pError, bOpaquePixels);
}

} // namespace lw
