#ifndef TESTS_SDK_SCRIPT_SCRIPTTESTSUPPORT_H
#define TESTS_SDK_SCRIPT_SCRIPTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

  // A script kept under tests/data/script (the inputs that once crashed or hung the game).
  static str Fixture(const str& name) {
    std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/script/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return str(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool ErrorsMention(const str& text) const {
    for (const str& e : m_vErrors)
      if (e.find(text) != str::npos) return true;
    return false;
  }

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
