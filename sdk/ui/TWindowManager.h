#ifndef SDK_UI_TWINDOWMANAGER_H
#define SDK_UI_TWINDOWMANAGER_H

#include <memory>

#include "sdk/core/TEvent.h"
#include "sdk/core/Types.h"

class TScript;

// The one window manager. Its script holds every global the game and its data share.
class TWindowManager {
 public:
  static TWindowManager* GetInstance() { return s_pInstance; }

  TWindowManager();
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  TScript* GetScript() { return m_pScript.get(); }

  // Routes one platform event to the windows; true when a window consumed it.
  bool HandleEvent(const TEvent& ev);

 private:
  static TWindowManager* s_pInstance;
  std::unique_ptr<TScript> m_pScript;
};

#endif // SDK_UI_TWINDOWMANAGER_H
