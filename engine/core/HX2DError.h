#ifndef ENGINE_CORE_HX2DERROR_H
#define ENGINE_CORE_HX2DERROR_H

#include "engine/core/HX2DErrorCodes.h"

// Reporters. Each takes the source text of the failed call or check, its line and its file.
void LogError(ErrorCodeID id, const char* expression, int line, const char* file);
void LogErrorStack(const char* expression, int line, const char* file);
void ShowErrorBox(ErrorCodeID id, const char* expression, int line, const char* file);
void LogWarning(const char* text, int line, const char* file);
void LogWarningWithID(ErrorCodeID id, const char* text, int line, const char* file);
void ShowWarningBox(const char* text, int line, const char* file);
void SetErrorFlag();
// The new errors reported so far in the run (HX2DErrorCodeManager's count; 0 without one).
unsigned HX2DReportedErrorCount();

// The one reporting rule every call site goes through: 0 passes; 1 (already reported below) adds a
// stack line; any other id is a new failure: error line, error box and the run's error flag.
// Returns 0 when r was 0, else 1.
ErrorCodeID HX2DReport(ErrorCodeID r, const char* expression, int line, const char* file);
// A new failure met in the player's own data (a save): reported as HX2DReport reports one, but its box shows only
// sText, which says where in that data and why; the program's own place, of no use to the player, goes to the log
// alone. Returns 1.
ErrorCodeID HX2DReportDataError(ErrorCodeID id, const char* sText, int line, const char* file);

// Call an operation returning an ErrorCodeID; on failure report and leave the caller with 1 (or neutral).
#define HX2D_CALL(expr)                                                      \
  do {                                                                       \
    if (HX2DReport((expr), #expr, __LINE__, __FILE__) != 0) return 1;        \
  } while (0)
#define HX2D_CALL_OR(expr, neutral)                                          \
  do {                                                                       \
    if (HX2DReport((expr), #expr, __LINE__, __FILE__) != 0) return neutral;  \
  } while (0)

// A condition that must hold; when it does not, a new failure with that id.
#define HX2D_CHECK(cond, id)                                                 \
  do {                                                                       \
    if (!(cond)) {                                                           \
      HX2DReport((id), #cond, __LINE__, __FILE__);                           \
      return 1;                                                              \
    }                                                                        \
  } while (0)
#define HX2D_CHECK_OR(cond, id, neutral)                                     \
  do {                                                                       \
    if (!(cond)) {                                                           \
      HX2DReport((id), #cond, __LINE__, __FILE__);                           \
      return neutral;                                                        \
    }                                                                        \
  } while (0)

// Report without leaving the caller; the value is 0 when all was well, 1 when something was reported.
#define HX2D_REPORT(expr) HX2DReport((expr), #expr, __LINE__, __FILE__)
#define HX2D_REPORT_IF(cond, id) ((cond) ? ERROR_NONE : HX2DReport((id), #cond, __LINE__, __FILE__))

#define HX2D_WARNING(text) LogWarning((text), __LINE__, __FILE__)

#endif // ENGINE_CORE_HX2DERROR_H
