#ifndef TESTS_SDK_SCRIPT_SCRIPTTESTSUPPORT_H
#define TESTS_SDK_SCRIPT_SCRIPTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <vector>

#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"

// A fresh script per test, with every reported script error collected instead of printed.
class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    lw::SetScriptErrorSink([this](const str& s) { m_vErrors.push_back(s); });
    m_pScript = new TScript();
    L = m_pScript->GetState();
  }
  void TearDown() override {
    delete m_pScript;
    lw::SetScriptErrorSink(nullptr);
    lw::SetScriptDebugSink(nullptr);
  }

  // Runs a chunk that must succeed.
  void Run(const str& text) { ASSERT_TRUE(m_pScript->DoLuaString(text)) << LastError(); }

  // Evaluates an expression and answers its value as a new table (owned by the caller).
  TLuaTable* TableOf(const str& expr) {
    EXPECT_TRUE(m_pScript->DoLuaString("return " + expr, -1, 1)) << LastError();
    return new TLuaTable(L);
  }

  str LastError() const { return m_vErrors.empty() ? str("(none)") : m_vErrors.back(); }

  static bool WriteUserFile(const str& path, const str& content) {
    TFile f;
    if (!f.Open(path, TFile::kWrite)) return false;
    bool bOk = f.Write(content.data(), static_cast<long>(content.size())) == static_cast<long>(content.size());
    return f.Close() && bOk;
  }

  TScript* m_pScript = nullptr;
  lua_State* L = nullptr;
  std::vector<str> m_vErrors;
};

#endif // TESTS_SDK_SCRIPT_SCRIPTTESTSUPPORT_H
