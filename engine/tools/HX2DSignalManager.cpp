/*
 * Stores receivers by signal, then by name, and calls those of a signal in turn when it is
 * emitted. Connect builds the map levels as needed and Disconnect prunes them once empty, so an
 * empty map means nothing is connected, which the destructor relies on. Connections are shared
 * pointers so that the map and a delivery in progress can hold the same one.
 */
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
  auto pConnection = std::make_shared<Connection>();
  pConnection->m_fnReceiver = std::move(fnReceiver);
  m_mSignals[sSignal][sName].push_back(std::move(pConnection));
}

size_t HX2DSignalManager::Disconnect(const str& sSignal, const str& sName) {
  auto itSignal = m_mSignals.find(sSignal);
  if (itSignal == m_mSignals.end()) return 0;
  auto itName = itSignal->second.find(sName);
  if (itName == itSignal->second.end()) return 0;
  size_t uRemoved = itName->second.size();
  // An Emit in progress holds its own pointers, so erasing alone would not stop it from calling
  // these.
  for (auto& pConnection : itName->second) pConnection->m_bConnected = false;
  itSignal->second.erase(itName);
  if (itSignal->second.empty()) m_mSignals.erase(itSignal);
  return uRemoved;
}

ErrorCodeID HX2DSignalManager::Emit(const str& sSignal) {
  auto itSignal = m_mSignals.find(sSignal);
  if (itSignal == m_mSignals.end()) return 0;
  // A copy, so that receivers may connect or disconnect while the signal is delivered; one disconnected meanwhile
  // is not called, as what it captured may be gone.
  std::vector<std::shared_ptr<Connection>> vConnections;
  // The copied pointer also keeps a receiver's function alive while that receiver disconnects
  // itself.
  for (auto& names : itSignal->second)
    for (auto& pConnection : names.second) vConnections.push_back(pConnection);
  for (auto& pConnection : vConnections)
    if (pConnection->m_bConnected) HX2D_CALL(pConnection->m_fnReceiver());
  return 0;
}
