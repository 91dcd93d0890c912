#ifndef ENGINE_TOOLS_HX2DSIGNALMANAGER_H
#define ENGINE_TOOLS_HX2DSIGNALMANAGER_H

#include <functional>
#include <list>
#include <map>
#include <memory>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"

// Named receivers of named signals. The program creates it at start-up and deletes it at exit; whoever
// connects a receiver disconnects it before then, and the manager warns at exit about any left behind.
class HX2DSignalManager : public HX2DObject, public HX2DSingleton<HX2DSignalManager> {
 public:
  typedef std::function<ErrorCodeID()> Receiver;

  HX2DSignalManager();
  // Warns "One or more signal has not been removed" when receivers are still connected.
  ~HX2DSignalManager() override;

  // Adds a receiver under sName for sSignal (several receivers may share a name).
  void Connect(const str& sSignal, const str& sName, Receiver fnReceiver);
  // Removes every receiver sName has for sSignal; the number removed.
  size_t Disconnect(const str& sSignal, const str& sName);
  // Calls every receiver of sSignal, by name then in connection order; stops at the first failure. A receiver
  // disconnected by an earlier one during the same call is skipped.
  ErrorCodeID Emit(const str& sSignal);
  bool IsEmpty() const { return m_mSignals.empty(); }

 private:
  struct Connection {
    Receiver m_fnReceiver;
    bool m_bConnected = true;
  };
  std::map<str, std::map<str, std::list<std::shared_ptr<Connection>>>> m_mSignals;
};

#endif // ENGINE_TOOLS_HX2DSIGNALMANAGER_H
