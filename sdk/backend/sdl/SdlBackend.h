#ifndef SDK_BACKEND_SDL_SDLBACKEND_H
#define SDK_BACKEND_SDL_SDLBACKEND_H

#include <deque>
#include <memory>

#include "sdk/backend/IBackend.h"
#include "sdk/backend/sdl/SdlAudioDevice.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;
union SDL_Event;

namespace lw {

// A real window with an SDL renderer; the game draws in logical 1024 x 768 (or 1360 x 768) pixels and
// SDL scales that to whatever the window really is.
class SdlBackend : public IBackend {
 public:
  ~SdlBackend() override;

  const char* GetName() const override { return "sdl"; }
  bool Init(const BackendOptions& options, str& error) override;
  void Shutdown() override;

  uint32_t NowMs() override;
  void WaitUntil(uint32_t ms) override;
  bool IsClockReal() const override { return true; }
  bool PollEvent(TEvent& out) override;
  bool IsDisplayLost() const override { return m_bDisplayLost; }

  void BeginFrame() override;
  void EndFrame() override;
  bool CaptureFrame(const str& path) override;
  IRenderDevice* GetRenderDevice() override { return m_pRenderDevice.get(); }
  IAudioDevice* GetAudioDevice() override { return &m_Audio; }
  bool SetCursorImage(const TImageData* pImage, const TPoint& hotSpot) override;
  str GetClipboardText() override;
  void ShowMessageBox(const str& title, const str& text) override;

  void SetWindowTitle(const str& title) override;
  str GetWindowTitle() const override;
  bool IsForeground() override;
  bool IsFullscreen() override;
  bool SetFullscreen(bool bFullscreen) override;
  bool SetDisplay(int width, int height, bool bFullscreen) override;
  std::vector<DisplayMode> ListDisplayModes() override;
  bool GetDesktopMode(DisplayMode& out) override;

  SDL_Window* GetWindow() const { return m_pWindow; }
  SDL_Renderer* GetRenderer() const { return m_pRenderer; }

 private:
  void Translate(const SDL_Event& ev);
  // The window's size for a windowed display; a new size is centred on the window's display.
  void ResizeWindow(int width, int height);
  // Shows the window, once: it is made hidden, until the game's display is set (or its first frame comes).
  void ShowWindow();

  SDL_Window* m_pWindow = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  std::deque<TEvent> m_qPending;
  bool m_bInitialised = false;
  bool m_bShown = false;
  bool m_bAfterWindowClose = false;  // the last SDL event was the window's close
  bool m_bDisplayLost = false;       // the display server went away: the quit was reported
  std::unique_ptr<SdlRenderDevice> m_pRenderDevice;
  SdlAudioDevice m_Audio;
  SDL_Cursor* m_pCursor = nullptr;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLBACKEND_H
