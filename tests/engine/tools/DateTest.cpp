/*
 * Checks how dates are written, read back, subtracted and shifted, mainly in the stored form such
 * as "12/31/09|23:59:58". Inputs are built in the machine's own time zone by LocalTime, and the
 * results are judged by the text, the parsed fields and the error log. The locale, LOCPATH, the
 * wall clock and the calendar shift belong to the whole process, so a test that changes them puts
 * them back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "engine/tools/HX2DTimeManager.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TWallClock.h"
#include "support/EngineFixture.h"

namespace {

// std::tm counts years from 1900 and months from 0, so December 2009 becomes 109 and 11. With
// tm_isdst at -1 mktime works out summer time itself; a fixed 0 would move summer dates by an hour
// where it is observed.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tmDate{};
  tmDate.tm_year = year - 1900;
  tmDate.tm_mon = month - 1;
  tmDate.tm_mday = day;
  tmDate.tm_hour = hour;
  tmDate.tm_min = minute;
  tmDate.tm_sec = second;
  tmDate.tm_isdst = -1;
  return std::mktime(&tmDate);
}

} // namespace

class DateTest : public EngineTest {};

TEST_F(DateTest, StoredDatesAreMonthDayYearAndReadBackToTheSameSecond) {
  // The stored year has two digits, so 2000 and 2099 test both ends of the century they are read
  // into.
  const std::time_t times[] = {
      LocalTime(2009, 12, 31, 23, 59, 58), LocalTime(2000, 1, 1, 0, 0, 0), LocalTime(2024, 2, 29, 12, 5, 9),
      LocalTime(2037, 7, 4, 3, 30, 0),      LocalTime(2099, 6, 15, 18, 45, 30),
  };
  EXPECT_EQ(HX2DFormatDate(times[0], DATE_FORMAT_STORED), "12/31/09|23:59:58");
  EXPECT_EQ(HX2DFormatDate(times[0], DATE_FORMAT_READABLE), "31.12.2009, 23:59:58");
  for (std::time_t t : times) {
    str sStored = HX2DFormatDate(t, DATE_FORMAT_STORED);
    // Eight characters of date, the bar, and eight of time.
    ASSERT_EQ(sStored.length(), 17u) << sStored;
    std::tm tmParsed = HX2DTimeManager::ParseDate(sStored);
    EXPECT_EQ(std::mktime(&tmParsed), t) << sStored;
  }
  std::tm tmDate = HX2DTimeManager::ParseDate("12/31/09|23:59:58");
  EXPECT_EQ(tmDate.tm_mon, 11);
  EXPECT_EQ(tmDate.tm_mday, 31);
  EXPECT_EQ(tmDate.tm_year, 109);
  EXPECT_EQ(tmDate.tm_hour, 23);
  EXPECT_EQ(tmDate.tm_min, 59);
  EXPECT_EQ(tmDate.tm_sec, 58);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(DateTest, TheStoredFormIgnoresTheMachineLocale) {
  // A player's machine set to German writes "%x" as 07.03.2011: build that locale for the test, since
  // machines often carry none but C.
  char sDir[] = "/tmp/bw-locale-XXXXXX";
  // mkdtemp writes the folder's real name over the X's, which is why sDir is an array and not a
  // pointer to a literal.
  if (!mkdtemp(sDir)) GTEST_SKIP() << "no temporary folder";
  const str sBuild = "localedef -i de_DE -f UTF-8 " + str(sDir) + "/de_DE.UTF-8 >/dev/null 2>&1";
  const bool bBuilt = std::system(sBuild.c_str()) == 0;
  const char* pOldPath = std::getenv("LOCPATH");
  // Copied, since the setenv and setlocale calls below may invalidate the strings these pointers
  // refer to.
  const str sOldPath = pOldPath ? pOldPath : "";
  const str sOldLocale = std::setlocale(LC_TIME, nullptr);
  // The C library looks in LOCPATH when setlocale loads a locale, so it is set first.
  setenv("LOCPATH", sDir, 1);
  const bool bGerman = bBuilt && std::setlocale(LC_TIME, "de_DE.UTF-8") != nullptr;

  const std::time_t t = LocalTime(2011, 3, 7, 9, 4, 2);
  // Everything is formatted while the German locale is in force and checked only after it is
  // undone, so neither a failure nor a skip leaves it behind.
  str sStored = HX2DFormatDate(t, DATE_FORMAT_STORED);
  str sReadable = HX2DFormatDate(t, DATE_FORMAT_READABLE);
  char sLocaleDate[64] = "";
  std::tm tmLocal{};
  localtime_r(&t, &tmLocal);
  std::strftime(sLocaleDate, sizeof(sLocaleDate), "%x", &tmLocal);

  std::setlocale(LC_TIME, sOldLocale.c_str());
  if (pOldPath) setenv("LOCPATH", sOldPath.c_str(), 1);
  else unsetenv("LOCPATH");
  std::filesystem::remove_all(sDir);
  if (!bGerman) GTEST_SKIP() << "cannot build a German locale here";

  EXPECT_EQ(str(sLocaleDate), "07.03.2011");  // the locale really is in force
  EXPECT_EQ(sStored, "03/07/11|09:04:02");
  EXPECT_EQ(sReadable, "07.03.2011, 09:04:02");
}

TEST_F(DateTest, MalformedDatesAreReportedAndReadAsNothing) {
  struct Case {
    const char* sText;
    const char* sExpression;
  } cases[] = {
      {"12/31/09|23:59:5", "\"sFormattedDate.length() == 17\""},
      {"", "\"sFormattedDate.length() == 17\""},
      {"12/31/2009|23:59:58", "\"sFormattedDate.length() == 17\""},
      // A separator that is missing, or that starts the text, is reported as such.
      {"12-31-09|23:59:58", "\"iNextSeparator > 0\""},
      {"12/31/09 23:59:58", "\"iNextSeparator > 0\""},
      {"12/31/09|23:59-58", "\"iNextSeparator > 0\""},
      {"/2/31/09|23:59:58", "\"iNextSeparator > 0\""},
      {"12/31/09|23:5958:", "\"bWellFormed\""},
      {"1a/31/09|23:59:58", "\"bWellFormed\""},
      {"13/31/09|23:59:58", "\"bWellFormed\""},
      {"00/10/09|23:59:58", "\"bWellFormed\""},
      {"12/31/09|24:00:00", "\"bWellFormed\""},
      {" 1/ 2/09|23:59:58", "\"bWellFormed\""},
  };
  for (const Case& c : cases) {
    // The log keeps growing over the cases, so only what this one added is searched.
    const size_t uLogStart = ReadLog().size();
    std::tm tmDate = HX2DTimeManager::ParseDate(c.sText);
    EXPECT_EQ(tmDate.tm_year, -1) << c.sText;
    EXPECT_EQ(tmDate.tm_mon, -1) << c.sText;
    EXPECT_EQ(tmDate.tm_sec, -1) << c.sText;
    str sLog = ReadLog().substr(uLogStart);
    // The expression must directly follow the error line, which shows which check turned the text
    // down: the length, a separator or the fields.
    EXPECT_NE(sLog.find("ERROR ( ID : 6 ) : a wrong value is catched from lua file.\n" + str(c.sExpression)),
              str::npos)
        << c.sText;
  }
}

TEST_F(DateTest, SecondsBetweenStoredDates) {
  struct Case {
    const char* sFirst;
    const char* sSecond;
    double dSeconds;
  } cases[] = {
      {"01/01/10|00:00:00", "01/01/10|00:01:30", 90.0},
      {"01/01/10|00:01:30", "01/01/10|00:00:00", -90.0},
      {"12/31/09|23:59:59", "01/01/10|00:00:01", 2.0},
      {"02/28/12|12:00:00", "03/01/12|12:00:00", 2 * 86400.0},  // leap year
      {"garbage", "01/01/10|00:00:00", 0.0},                  // no made-up time away
      {"01/01/10|00:00:00", "01/01/10|00:00:0x", 0.0},
  };
  for (const Case& c : cases) {
    // The result is the second date minus the first, hence -90 for the swapped pair. From 28
    // February to 1 March 2012 is two days because of the 29th.
    EXPECT_DOUBLE_EQ(HX2DTimeManager::SecondsBetween(c.sFirst, c.sSecond), c.dSeconds)
        << c.sFirst << " -> " << c.sSecond;
  }
}

TEST_F(DateTest, CurrentDateFitsItsBuffer) {
  str sStored = HX2DTimeManager::GetDate(DATE_FORMAT_STORED);
  std::tm tmDate{};
  EXPECT_TRUE(HX2DParseStoredDate(sStored, tmDate)) << sStored;
  // Written out in full this format would take 43 characters; the result must stay within 24.
  EXPECT_LE(HX2DTimeManager::GetDate("%Y-%m-%d %H:%M:%S and then some more text").length(), 24u);
  EXPECT_EQ(HX2DTimeManager::GetDate(DATE_FORMAT_READABLE).length(), 20u);
}

// The run's calendar shift (the "calendar_shift" setting "--calendar-shift" gives) moves the dates the game writes:
// a save made under it dates from that much later. A shift that is no whole number, or beyond a hundred years,
// moves nothing.
TEST_F(DateTest, TheRunsCalendarShiftMovesTheDate) {
  // A fixed clock makes the expected dates exact.
  lw::SetWallClock(LocalTime(2026, 12, 14, 12, 0, 0));
  struct Case {
    const char* sShift;
    const char* sDate;
  };
  // A hundred years of 365.25 days are 3155760000 seconds, so 3155760001 is the first shift
  // refused. "1day" is refused whole, not read as 1, and the last number is too large for 64 bits.
  const Case kCases[] = {
      {"", "12/14/26|12:00:00"},           {"86400", "12/15/26|12:00:00"},  {"-3600", "12/14/26|11:00:00"},
      {"90", "12/14/26|12:01:30"},         {"1day", "12/14/26|12:00:00"},   {"3155760001", "12/14/26|12:00:00"},
      {"99999999999999999999999", "12/14/26|12:00:00"},
  };
  for (const Case& c : kCases) {
    TPlatform::SetConfig("calendar_shift", c.sShift);
    EXPECT_EQ(HX2DTimeManager::GetDate(DATE_FORMAT_STORED), c.sDate) << c.sShift;
  }
  TPlatform::SetConfig("calendar_shift", "");
  lw::ResetWallClock();
}
