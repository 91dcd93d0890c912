#ifndef SDK_ASSETS_ASSETLOG_H
#define SDK_ASSETS_ASSETLOG_H

#include <functional>

#include "sdk/core/Types.h"

namespace lw {

// Where the platform says that a picture, a frame file, a font, a sound or a particle script could not be used.
// The default writes to stderr; the game routes it into its own log. An empty function restores the default.
void SetAssetLogSink(std::function<void(const str&)> fnSink);
void LogAssetProblem(const str& text);

} // namespace lw

#endif // SDK_ASSETS_ASSETLOG_H
