#ifndef SDK_BACKEND_SDL_SDLIMAGECODEC_H
#define SDK_BACKEND_SDL_SDLIMAGECODEC_H

#include "sdk/core/Types.h"

namespace lw {

struct TImageData;

// Picture files decoded with SDL_image. Every backend reads pictures this way (the headless one too), so this needs
// no window and no SDL subsystem.
class SdlImageCodec {
 public:
  // What TImageData::Decode does (it calls this): a PNG, JPEG or BMP file held in memory, as RGBA pixels kept where
  // SDL_image put them when they are already in that form; false with a reason when it is not a picture.
  static bool Decode(const str& bytes, TImageData& out, str* pError, bool bColours);
  // What TImageData::ReleaseThreadData does: SDL's data for the calling thread (its last error text) freed.
  static void ReleaseThreadData();
  // What TImageData::PrepareForThreads does: SDL learns the processor's features.
  static void PrepareForThreads();
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLIMAGECODEC_H
