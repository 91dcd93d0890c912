#include "sdk/backend/sdl/SdlDisplayWatch.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace lw {

namespace {

std::atomic<bool> s_bLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib calls both when the connection breaks: the error handler (whose default prints and exits) and then the exit
// handler (whose default exits). Both only note the loss here and return.
int OnIoError(Display*) {
  s_bLost = true;
  return 0;
}
void OnIoErrorExit(Display*, void*) { s_bLost = true; }
#endif

} // namespace

void WatchDisplayConnection(SDL_Window* pWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Looked up where SDL loaded it: the game does not link Xlib itself, and an older Xlib simply lacks the call.
  void* pLib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!pLib) return;
  using IoHandler = int (*)(Display*);
  using ExitHandler = void (*)(Display*, void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  using SetExitHandler = void (*)(Display*, ExitHandler, void*);
  auto fnSetExit = reinterpret_cast<SetExitHandler>(::dlsym(pLib, "XSetIOErrorExitHandler"));
  auto fnSetIo = reinterpret_cast<SetIoHandler>(::dlsym(pLib, "XSetIOErrorHandler"));
  // Without the exit handler, an error handler that returns still ends the process: then Xlib keeps its own.
  if (fnSetExit && fnSetIo) {
    fnSetExit(info.info.x11.display, OnIoErrorExit, nullptr);
    fnSetIo(OnIoError);
  }
  ::dlclose(pLib);
#else
  static_cast<void>(pWindow);
#endif
}

bool IsDisplayConnectionLost() { return s_bLost; }

void SetDisplayConnectionLostForTests(bool bLost) { s_bLost = bLost; }

} // namespace lw
