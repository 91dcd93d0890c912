#ifndef ENGINE_CORE_HX2DTYPES_H
#define ENGINE_CORE_HX2DTYPES_H

#include <cstdint>

// High byte: class id; low byte: index of the object within its class (0 to 254).
typedef uint16_t ObjectID;
const ObjectID INVALID_OBJECT_ID = 0xFFFF;

#endif // ENGINE_CORE_HX2DTYPES_H
