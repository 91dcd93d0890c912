#ifndef ENGINE_RENDER_HX2DANIMATIONFRAMES_H
#define ENGINE_RENDER_HX2DANIMATIONFRAMES_H

#include <list>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

// Counts the frames of a list of animation frame files by their lines: every line (ended by a line feed) that
// holds "</frame>" counts once; text after the last line feed is not looked at. A name without ".xml" gets it.
// A missing file is error 14, one that cannot be opened error 15, a total of 0 error 26; each is reported as a
// new error and gives 1 with uiNbFrames 0.
ErrorCodeID HX2DCountAnimationFrames(const std::list<str>& lAnimNames, unsigned int& uiNbFrames);

#endif // ENGINE_RENDER_HX2DANIMATIONFRAMES_H
