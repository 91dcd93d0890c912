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

// Reads a date written with DATE_FORMAT_STORED ("MM/DD/YY|HH:MM:SS", years from 2000) into a local-time
// record ready for mktime (daylight saving left for mktime to decide). False, with every field of tmOut at
// -1, when the text is not exactly that form with values in range.
bool HX2DParseStoredDate(const str& sFormattedDate, std::tm& tmOut);

#endif // ENGINE_TOOLS_HX2DDATE_H
