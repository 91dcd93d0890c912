#ifndef ENGINE_TOOLS_HX2DDATE_H
#define ENGINE_TOOLS_HX2DDATE_H

#include <ctime>

#include "sdk/core/Types.h"

// Shown to people (log banner, save header).
#define DATE_FORMAT_READABLE "%d.%m.%Y, %X"
// Written into save files and read back: month/day/year|hours:minutes:seconds, whatever the locale.
#define DATE_FORMAT_STORED "%x|%X"

// Formats a calendar time in the C locale's conventions, so stored dates never depend on the machine.
str HX2DFormatDate(std::time_t t, const char* format);

#endif // ENGINE_TOOLS_HX2DDATE_H
