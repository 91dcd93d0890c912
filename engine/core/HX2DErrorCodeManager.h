#ifndef ENGINE_CORE_HX2DERRORCODEMANAGER_H
#define ENGINE_CORE_HX2DERRORCODEMANAGER_H

#include <map>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"

// The messages of the error ids, and the run-wide flag that an error was reported.
class HX2DErrorCodeManager : public HX2DObject, public HX2DSingleton<HX2DErrorCodeManager> {
 public:
  HX2DErrorCodeManager();

  str GetErrorDescription(const ErrorCodeID& id) const;
  bool IsErrorReported() const { return m_bErrorReported; }

  std::map<ErrorCodeID, str> m_mErrorDescriptions;
  // Set by every new error report and never cleared during the run.
  bool m_bErrorReported = false;
};

#endif // ENGINE_CORE_HX2DERRORCODEMANAGER_H
