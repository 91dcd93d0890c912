#ifndef ENGINE_TOOLS_HX2DTIMEMANAGER_H
#define ENGINE_TOOLS_HX2DTIMEMANAGER_H

#include <ctime>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/tools/HX2DDate.h"

// The calendar: the current date as text, and the time between two dates stored in save files. The
// operations need no instance; the instance exists for the program's lifetime like the other managers.
class HX2DTimeManager : public HX2DObject, public HX2DSingleton<HX2DTimeManager> {
 public:
  HX2DTimeManager();

  // The current local time of the platform's calendar (lw::WallClock) in sFormat (DATE_FORMAT_READABLE, DATE_FORMAT_STORED), at most 24 characters.
  static str GetDate(const str& sFormat);
  // A DATE_FORMAT_STORED text as a local-time record for mktime. A text of another form is ERROR_WRONG_LUA_VALUE,
  // reported, and gives a record whose fields are all -1.
  static std::tm ParseDate(str sFormattedDate);
  // Seconds from sDate1 to sDate2 (positive when sDate2 is later). When either date does not parse, the
  // failure is reported and the result is 0: no time passed, rather than a made-up span.
  static double SecondsBetween(const str& sDate1, const str& sDate2);
};

#endif // ENGINE_TOOLS_HX2DTIMEMANAGER_H
