#ifndef GAME_CORE_MGDIGEST_H
#define GAME_CORE_MGDIGEST_H

#include "sdk/core/Types.h"

// Integrity checks of two shipped data files, "assets/settings.xml" and "assets/strings_ru.xml", against the
// MD5 digests they are expected to have. The expected values are build settings (see docs/data-digests.md), not
// constants of the code.
//
// A failed check ends the program, but never silently: the reason goes to the error log and to the standard
// error stream, the program's exit status is set (see MGDigestExit) and the platform's quit event is posted. The
// check itself returns false; a caller at start-up must then return from the main callback at once.

enum class MGDigestResult {
  MATCH,       // the file's digest is the expected one
  NOT_SET,     // no expected digest is configured: nothing is checked
  MISSING,     // the file cannot be opened
  UNREADABLE,  // the file exists but cannot be read whole
  MISMATCH,    // the file was read and its digest differs
};

// Exit statuses of a failed check.
enum MGDigestExit {
  DIGEST_EXIT_FILE_ERROR = 1,
  DIGEST_EXIT_READING_ERROR = 3,
  DIGEST_EXIT_MISMATCH = 4,
};

// Compares the data file at sPath with the expected digest, 32 hex digits (either case). Checks only: nothing is
// logged and nothing ends.
MGDigestResult MGCompareFileDigest(const str& sPath, const str& sExpectedHex);

// The start-up check of "assets/settings.xml". True when the program may go on.
bool CheckSettingsFileDigest();
// The check of "assets/strings_ru.xml" made before every string-table load. True when the program may go on.
bool CheckStringsFileDigest();

// True once a check of this run has failed (the program is ending).
bool MGIsDataFileCheckFailed();

// The expected digests in use: the build settings unless replaced (tests, a packager's own tool).
const str& MGGetExpectedSettingsDigest();
const str& MGGetExpectedStringsDigest();
void MGSetExpectedDigests(const str& sSettingsHex, const str& sStringsHex);
// Back to the build settings, and forgets an earlier failure.
void MGResetDigestChecks();

#endif // GAME_CORE_MGDIGEST_H
