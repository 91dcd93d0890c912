#ifndef ENGINE_RENDER_HX2DANIMATIONFRAMES_H
#define ENGINE_RENDER_HX2DANIMATIONFRAMES_H

#include <list>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

// Counts the frames of a list of animation frame files by their lines: every line (ended by a line feed) that holds
// "</frame>" counts once; text after the last line feed is not looked at. A name without ".xml" gets it. A missing file
// is ERROR_FILE_MISSING, one that cannot be opened ERROR_FILE_PROTECTED, a total of 0 ERROR_NO_ANIMATION_FRAMES; each
// is reported as a new error and gives 1 with uiNbFrames 0.
ErrorCodeID HX2DCountAnimationFrames(const std::list<str>& lAnimNames, unsigned int& uiNbFrames);

// While the cache is on, a file's count is read once and remembered (a file that fails is not remembered, so it
// is reported again): a level makes hundreds of villagers and pets from the same few hundred files. The data does
// not change under a running game, which turns the cache on while it lives; turning it off forgets every count.
void HX2DSetAnimationFrameCache(bool bOn);

#endif // ENGINE_RENDER_HX2DANIMATIONFRAMES_H
