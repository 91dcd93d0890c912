#ifndef TESTS_SUPPORT_SCOPEDENVIRONMENT_H
#define TESTS_SUPPORT_SCOPEDENVIRONMENT_H

#include <cstdlib>

#include "sdk/core/Types.h"

// Sets an environment variable for the scope (null: removes it), and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* sName, const char* sValue) : m_sName(sName) {
    const char* sOld = std::getenv(sName);
    m_bHadOld = sOld != nullptr;
    if (sOld) m_sOld = sOld;
    if (sValue) {
      setenv(sName, sValue, 1);
    } else {
      unsetenv(sName);
    }
  }
  ~ScopedEnvironment() {
    if (m_bHadOld) {
      setenv(m_sName.c_str(), m_sOld.c_str(), 1);
    } else {
      unsetenv(m_sName.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  str m_sName;
  str m_sOld;
  bool m_bHadOld = false;
};

#endif // TESTS_SUPPORT_SCOPEDENVIRONMENT_H
