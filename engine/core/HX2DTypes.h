#ifndef ENGINE_CORE_HX2DTYPES_H
#define ENGINE_CORE_HX2DTYPES_H

#include <cstdint>

#include "sdk/core/Types.h"

// High byte: class id; low byte: index of the object within its class (0 to 254).
typedef uint16_t ObjectID;
const ObjectID INVALID_OBJECT_ID = 0xFFFF;

// How far from the map's origin a world position may lie, each way, in pixels. A map is a few thousand pixels
// across (the sample village's painting is 4096 x 2560); a million leaves room for any map, keeps a sixteenth of
// a pixel of float precision, and keeps every screen coordinate made from a position (offset by the view, scaled
// by the map window) and every squared distance between two positions far inside the int and float ranges.
const float kWorldLimit = 1.0e6f;

// A coordinate brought back within the world's range (a value that is not a number is left to its reader).
inline float HX2DClampToWorld(float f) { return f > kWorldLimit ? kWorldLimit : f < -kWorldLimit ? -kWorldLimit : f; }
inline TVec2 HX2DClampToWorld(const TVec2& v) { return TVec2(HX2DClampToWorld(v.x), HX2DClampToWorld(v.y)); }

#endif // ENGINE_CORE_HX2DTYPES_H
