#ifndef TESTS_SUPPORT_ENGINEFIXTURE_H
#define TESTS_SUPPORT_ENGINEFIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"
#include "engine/core/HX2DObject.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

// A run's worth of engine singletons: the window manager's script (where error boxes queue), the
// error-code manager and a file logger whose log starts anew in the test's user folder.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pWindowManager = std::make_unique<TWindowManager>();
    HX2DErrorCodeManager::CreateInstance();
    HX2DFileLogger::CreateInstance();
    TFile::DeleteFile("user:MG_Errors.log");
    // Boxes are recorded instead of shown: the queue is what the program fills.
    Script()->DoLuaString("gCommandQueue = {}; gBoxes = {}; "
                          "DisplayDialog = function(t) table.insert(gBoxes, t) end");
  }

  void TearDown() override {
    HX2DFileLogger::DestroyInstance();
    HX2DErrorCodeManager::DestroyInstance();
    m_pWindowManager.reset();
  }

  TScript* Script() { return m_pWindowManager->GetScript(); }

  // The window manager a new run of the program makes, once the last one is gone (so often at its address).
  void NewWindowManager() {
    m_pWindowManager.reset();
    m_pWindowManager = std::make_unique<TWindowManager>();
  }

  str ReadLog() {
    str s;
    TFile::ReadAll("user:MG_Errors.log", s);
    return s;
  }

  int QueuedBoxes() { return static_cast<int>(EvalNumber("#gCommandQueue")); }

  // Runs the queued commands, as the main loop script does, and returns the error_desc of box i (from 1).
  str RunQueueAndGetBoxText(int i) {
    Script()->DoLuaString("for _, f in ipairs(gCommandQueue) do f() end gCommandQueue = {}");
    Script()->DoLuaString(BoxLookup(i));
    return Script()->GetGlobalString("gBoxText", "");
  }

  double EvalNumber(const str& expr) {
    Script()->DoLuaString("gEvalResult = " + expr);
    return Script()->GetGlobalNumber("gEvalResult", -1);
  }

 private:
  static str BoxLookup(int i) {
    return "gBoxText = gBoxes[" + std::to_string(i) + "] and gBoxes[" + std::to_string(i) + "].error_desc or ''";
  }

  std::unique_ptr<TWindowManager> m_pWindowManager;
};

// The text of one save line, as a writer appends it to its buffer.
template <class T>
str SavedLine(const char* key, const T& value) {
  str sLine;
  HX2DAppendSaveLine(sLine, key, value);
  return sLine;
}

#endif // TESTS_SUPPORT_ENGINEFIXTURE_H
