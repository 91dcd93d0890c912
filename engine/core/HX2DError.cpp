#include "engine/core/HX2DError.h"

#include <cstdio>

#include "engine/core/HX2DDialogCommand.h"
#include "engine/core/HX2DErrorBoxContext.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"

namespace {

const int kErrorLogFile = 0;

void WriteLog(const str& sLine) {
  if (HX2DFileLogger* pLogger = HX2DFileLogger::GetInstance()) {
    pLogger->Write(kErrorLogFile, sLine, true);
  } else {
    // Only reached when reporting happens outside a run (before start-up or after shutdown).
    std::fputs(sLine.c_str(), stderr);
    std::fputc('\n', stderr);
  }
}

str Describe(ErrorCodeID id) {
  if (HX2DErrorCodeManager* pManager = HX2DErrorCodeManager::GetInstance()) return pManager->GetErrorDescription(id);
  return "";
}

const char* Safe(const char* p) { return p ? p : ""; }

// The part of a source path after its last separator.
str ShortFileName(const char* file) {
  str sPath = Safe(file);
  size_t pos = sPath.find_last_of("\\/");
  return pos == str::npos ? sPath : sPath.substr(pos + 1);
}

// Queues the error box through the scripts' command queue. The text goes in as a quoted Lua literal:
// whatever it holds (quotes in a failed expression, say), the box shows it and the chunk stays ours.
void QueueBox(const str& sText) {
  HX2DQueueDialog("scripts/errorbox.lua",
                  {{"error_desc", sText}, {"title", "error"}, {"image", "backgrounds/objects/test_red"}});
}

} // namespace

void LogError(ErrorCodeID id, const char* expression, int line, const char* file) {
  WriteLog(lw::Format("\r\nERROR ( ID : %d ) : %s.\n\"%s\" at line %d in file \"%s\"", id, Describe(id).c_str(),
                      Safe(expression), line, Safe(file)));
}

void LogErrorStack(const char* expression, int line, const char* file) {
  WriteLog(lw::Format("\r\n\tERROR ( Stack ): \"%s\" at line %d in file \"%s\"", Safe(expression), line, Safe(file)));
}

namespace {
str& ErrorBoxContext() {
  static str s_sContext;
  return s_sContext;
}
} // namespace

void HX2DSetErrorBoxContext(const char* sContext) { ErrorBoxContext() = Safe(sContext); }

void ShowErrorBox(ErrorCodeID id, const char* expression, int line, const char* file) {
  // A real line break: quoted, it becomes the "\n" the box's Lua string turns back into a line break.
  QueueBox(ErrorBoxContext() + lw::Format("ERROR ( ID : %d ) : %s.\n%s at line %d in file %s", id, Describe(id).c_str(),
                      Safe(expression), line, ShortFileName(file).c_str()));
}

void LogWarning(const char* text, int line, const char* file) {
  WriteLog(lw::Format("\r\nWARNING : \"%s\" at line %d in file \"%s\"", Safe(text), line, Safe(file)));
}

void LogWarningWithID(ErrorCodeID id, const char* text, int line, const char* file) {
  WriteLog(lw::Format("\r\nWARNING ( ID : %d ) : %s.\n\"%s\" at line %d in file \"%s\"", id, Describe(id).c_str(),
                      Safe(text), line, Safe(file)));
}

void ShowWarningBox(const char* text, int line, const char* file) {
  QueueBox(lw::Format("Warning : %s at line %d in file %s", Safe(text), line, ShortFileName(file).c_str()));
}

void SetErrorFlag() {
  HX2DErrorCodeManager* pManager = HX2DErrorCodeManager::GetInstance();
  if (!pManager) return;
  ++pManager->m_uErrorCount;
}

unsigned HX2DReportedErrorCount() {
  const HX2DErrorCodeManager* pManager = HX2DErrorCodeManager::GetInstance();
  return pManager ? pManager->GetErrorCount() : 0;
}

ErrorCodeID HX2DReportDataError(ErrorCodeID id, const char* sText, int line, const char* file) {
  LogError(id, sText, line, file);
  QueueBox(ErrorBoxContext() + lw::Format("ERROR ( ID : %d ) : %s.\n%s", id, Describe(id).c_str(), Safe(sText)));
  SetErrorFlag();
  return 1;
}

ErrorCodeID HX2DReport(ErrorCodeID r, const char* expression, int line, const char* file) {
  if (r == ERROR_NONE) return 0;
  if (r == ERROR_REPORTED) {
    LogErrorStack(expression, line, file);
    return 1;
  }
  LogError(r, expression, line, file);
  ShowErrorBox(r, expression, line, file);
  SetErrorFlag();
  return 1;
}
