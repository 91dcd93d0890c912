#ifndef SDK_CORE_TLWHISCORES_H
#define SDK_CORE_TLWHISCORES_H

#include <map>

#include "sdk/core/Types.h"

// The high-score service. This platform has no online scores: the object keeps the properties the game gives it
// (property 1 is the current player's name) so that they can be read back, and sends nothing anywhere.
class TLwHiscores {
 public:
  explicit TLwHiscores(bool bEnabled = true) : m_bEnabled(bEnabled) {}

  void SetProperty(int iProperty, const str& sValue) { m_mProperties[iProperty] = sValue; }
  str GetProperty(int iProperty) const {
    auto it = m_mProperties.find(iProperty);
    return it == m_mProperties.end() ? str() : it->second;
  }
  bool IsEnabled() const { return m_bEnabled; }

 private:
  bool m_bEnabled;
  std::map<int, str> m_mProperties;
};

#endif // SDK_CORE_TLWHISCORES_H
