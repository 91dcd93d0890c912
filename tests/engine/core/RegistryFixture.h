#ifndef TESTS_ENGINE_CORE_REGISTRYFIXTURE_H
#define TESTS_ENGINE_CORE_REGISTRYFIXTURE_H

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObjectManager.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "support/EngineFixture.h"

// An object that writes what happens to it into a journal and knows whether it is still alive, so tests
// can tell when the registry deletes it. Name and id are set directly: some tests need names that Create
// refuses.
class Probe : public HX2DObject {
 public:
  Probe(const str& sName, ObjectID id, std::vector<str>* pJournal = nullptr) : m_pJournal(pJournal) {
    m_sName = sName;
    m_ObjectID = id;
    Live().insert(this);
  }
  ~Probe() override {
    Live().erase(this);
    if (m_fnOnDelete) m_fnOnDelete();
  }

  ErrorCodeID Update(float fDt) override {
    if (m_pJournal) m_pJournal->push_back(m_sName);
    return m_fnOnUpdate ? m_fnOnUpdate() : 0;
  }
  ErrorCodeID PostCreate() override {
    if (m_pJournal) m_pJournal->push_back("post " + m_sName);
    return m_fnOnPostCreate ? m_fnOnPostCreate() : 0;
  }

  static bool IsAlive(const HX2DObject* p) { return Live().count(p) != 0; }
  static size_t LiveCount() { return Live().size(); }

  std::function<ErrorCodeID()> m_fnOnUpdate;
  std::function<ErrorCodeID()> m_fnOnPostCreate;
  std::function<void()> m_fnOnDelete;

 private:
  static std::set<const HX2DObject*>& Live() {
    static std::set<const HX2DObject*> s_live;
    return s_live;
  }
  std::vector<str>* m_pJournal;
};

// Saves the object into a file of its own and reads the text back; *pResult gets Save's result. With a
// write limit, that file's writes come up short after that many bytes (the error log still works).
inline str SaveToText(HX2DObject& object, ErrorCodeID* pResult, long writeLimit = -1) {
  const str sPath = "user:object-save.txt";
  HX2DFile file(sPath);
  EXPECT_TRUE(file.Open(TFile::kWrite));
  TFile::SetWriteLimitForTests(writeLimit, sPath);
  *pResult = object.Save(&file);
  TFile::SetWriteLimitForTests(-1);
  file.Close();
  str sText;
  TFile::ReadAll(sPath, sText);
  return sText;
}

// A game's registry: every class registered as the game does it, the script's errors kept for the test.
class RegistryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s + "\n"; });
    HX2DObjectManager::CreateInstance();
    // Also proves the class table holds no id twice.
    for (const Class::Registration& r : Class::kRegistrations)
      ASSERT_EQ(HX2DObjectManager::RegisterClass(r.id, r.name), 0) << r.name;
  }

  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    HX2DObjectManager::DestroyInstance();
    lw::SetScriptErrorSink({});
    EngineTest::TearDown();
  }

  std::unique_ptr<TLuaTable> Table(const str& luaConstructor) {
    Script()->DoLuaString("gT = " + luaConstructor);
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gT"));
  }

  // Registers a probe; the test keeps a plain pointer, the registry owns it.
  Probe* Add(const str& sName, ObjectID id, bool bNoUpdate = false) {
    Probe* p = new Probe(sName, id, &m_vJournal);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(p, bNoUpdate), 0) << sName;
    return p;
  }

  int ErrorCount(int id) {
    str sLog = ReadLog(), sNeedle = "ERROR ( ID : " + std::to_string(id) + " )";
    int n = 0;
    for (size_t pos = sLog.find(sNeedle); pos != str::npos; pos = sLog.find(sNeedle, pos + 1)) ++n;
    return n;
  }

  std::vector<str> m_vJournal;
  str m_sScriptErrors;
};

#endif // TESTS_ENGINE_CORE_REGISTRYFIXTURE_H
