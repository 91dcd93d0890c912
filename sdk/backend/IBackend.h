#ifndef SDK_BACKEND_IBACKEND_H
#define SDK_BACKEND_IBACKEND_H

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/core/TEvent.h"
#include "sdk/core/Types.h"

namespace lw {

class IAudioDevice;
class IRenderDevice;
struct TImageData;

struct BackendOptions {
  int width = 1024;
  int height = 768;
  bool fullscreen = false;
  str title = "Bramblewick";
};

// One mode a display can be set to, in pixels.
struct DisplayMode {
  int width = 0;
  int height = 0;
};

// The seam between the platform layer and what it runs on: a real SDL window, or nothing at all
// (a manual clock and injected events, for tests and scripted runs). The choice is made once at start.
class IBackend {
 public:
  virtual ~IBackend() = default;

  virtual const char* GetName() const = 0;
  // False with a reason when the backend cannot start; the caller must not fall back silently.
  virtual bool Init(const BackendOptions& options, str& error) = 0;
  virtual void Shutdown() = 0;

  // Milliseconds since an arbitrary origin.
  virtual uint32_t NowMs() = 0;
  // Blocks (or, headless, advances the clock) until the given time.
  virtual void WaitUntil(uint32_t ms) = 0;
  // True when NowMs follows the wall clock while the program works; false for a clock that moves only when it is
  // told to (headless runs, tests), under which work paced by time is paced by frames instead.
  virtual bool IsClockReal() const { return false; }
  // Events for the platform. A quit event (TEvent::kQuit) means the program must end: the system asked for it, or
  // the display went away.
  virtual bool PollEvent(TEvent& out) = 0;
  // The connection to the display server broke during the run (the program ended because of it).
  virtual bool IsDisplayLost() const { return false; }

  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // Saves the frame drawn since BeginFrame as a PNG, before it is presented; false when there are no pixels.
  virtual bool CaptureFrame(const str& path) { return false; }

  // What the platform draws on and plays sounds on; owned by the backend, valid until it is destroyed (after
  // Shutdown they accept calls and do nothing). Null when the backend has none.
  virtual IRenderDevice* GetRenderDevice() { return nullptr; }
  virtual IAudioDevice* GetAudioDevice() { return nullptr; }
  // The mouse pointer's picture, hot spot in its pixels; null brings back the system's arrow. False when the
  // picture cannot be made a pointer.
  virtual bool SetCursorImage(const TImageData* pImage, const TPoint& hotSpot) { return true; }
  // The text on the system clipboard (UTF-8); empty when there is none or the backend has no clipboard.
  virtual str GetClipboardText() { return ""; }
  // A simple system message box with an OK button, for what the player must read although the game cannot start;
  // returns once it is closed. Usable before Init; without a display it shows nothing.
  virtual void ShowMessageBox(const str& title, const str& text) {}

  virtual void SetWindowTitle(const str& title) = 0;
  virtual str GetWindowTitle() const = 0;
  virtual bool IsForeground() = 0;
  virtual bool IsFullscreen() = 0;
  virtual bool SetFullscreen(bool bFullscreen) = 0;
  virtual bool SetDisplay(int width, int height, bool bFullscreen) = 0;

  // Display probe, usable before Init. Every mode every display offers (repeats allowed); empty when unknown.
  virtual std::vector<DisplayMode> ListDisplayModes() { return {}; }
  // The desktop mode of the primary display; false when it cannot be read.
  virtual bool GetDesktopMode(DisplayMode& out) { return false; }
};

std::unique_ptr<IBackend> CreateSdlBackend();
// Sets what SDL's start reads from the process's environment, to be called before the SDL backend starts and while
// the process has no thread of the program's own (the environment has no lock). libX11 is told to keep the locale's
// Compose table (what makes dead keys type "ë"), compiled, in the folder "compose" of sCacheFolder, a folder of the
// program's own, unless the player named one: reading it back is a fraction of compiling the table again, which is
// most of SDL's video start on X11.
void PrepareSdlStart(const str& sCacheFolder);
std::unique_ptr<IBackend> CreateHeadlessBackend();

} // namespace lw

#endif // SDK_BACKEND_IBACKEND_H
