#include "engine/tools/HX2DSignalManager.h"

#include <vector>

#include "engine/core/HX2DError.h"

HX2DSignalManager::HX2DSignalManager() { m_sName = "Signal Manager"; }

HX2DSignalManager::~HX2DSignalManager() {
  if (!m_mSignals.empty()) {
    LogWarning("One or more signal has not been removed", __LINE__, __FILE__);
    ShowWarningBox("One or more signal has not been removed", __LINE__, __FILE__);
  }
}

void HX2DSignalManager::Connect(const str& sSignal, const str& sName, Receiver fnReceiver) {
  m_mSignals[sSignal][sName].push_back(std::move(fnReceiver));
}

size_t HX2DSignalManager::Disconnect(const str& sSignal, const str& sName) {
  auto itSignal = m_mSignals.find(sSignal);
  if (itSignal == m_mSignals.end()) return 0;
  auto itName = itSignal->second.find(sName);
  if (itName == itSignal->second.end()) return 0;
  size_t uRemoved = itName->second.size();
  itSignal->second.erase(itName);
  if (itSignal->second.empty()) m_mSignals.erase(itSignal);
  return uRemoved;
}

ErrorCodeID HX2DSignalManager::Emit(const str& sSignal) {
  auto itSignal = m_mSignals.find(sSignal);
  if (itSignal == m_mSignals.end()) return 0;
  // A copy, so that receivers may connect or disconnect while the signal is delivered.
  std::vector<Receiver> vReceivers;
  for (auto& names : itSignal->second)
    for (auto& fnReceiver : names.second) vReceivers.push_back(fnReceiver);
  for (auto& fnReceiver : vReceivers) HX2D_CALL(fnReceiver());
  return 0;
}
