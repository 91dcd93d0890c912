#ifndef ENGINE_CORE_HX2DERRORCODEMANAGER_H
#define ENGINE_CORE_HX2DERRORCODEMANAGER_H

#include <map>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"

// The messages of the error ids, the run-wide flag that an error was reported, and how many were.
class HX2DErrorCodeManager : public HX2DObject, public HX2DSingleton<HX2DErrorCodeManager> {
 public:
  HX2DErrorCodeManager();

  str GetErrorDescription(const ErrorCodeID& id) const;
  bool IsErrorReported() const { return m_uErrorCount > 0; }
  unsigned GetErrorCount() const { return m_uErrorCount; }

  std::map<ErrorCodeID, str> m_mErrorDescriptions;
  // The new errors reported so far in the run: whoever needs to know whether an error came since some moment (a
  // game's own errors, not those of the menu or of an earlier game) notes it then and compares.
  unsigned m_uErrorCount = 0;
};

#endif // ENGINE_CORE_HX2DERRORCODEMANAGER_H
