#ifndef SDK_BACKEND_HEADLESS_HEADLESSBACKEND_H
#define SDK_BACKEND_HEADLESS_HEADLESSBACKEND_H

#include <deque>
#include <memory>
#include <vector>

#include "sdk/backend/IBackend.h"
#include "sdk/backend/headless/HeadlessAudioDevice.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"

namespace lw {

// No window, no sound device: time moves only when the platform waits for the next frame (or a test
// calls Advance), and input comes only from InjectEvent. Runs are therefore repeatable. Drawing goes to a
// recorder that keeps the calls of the last frame; sounds keep time on the same clock without playing.
class HeadlessBackend : public IBackend {
 public:
  const char* GetName() const override { return "headless"; }
  bool Init(const BackendOptions& options, str& error) override;
  void Shutdown() override {}

  uint32_t NowMs() override {
    const uint32_t uNow = m_uNow;
    m_uNow += m_uMsPerReading;
    return uNow;
  }
  bool IsClockReal() const override { return m_bClockReal; }
  void WaitUntil(uint32_t ms) override;
  bool PollEvent(TEvent& out) override;

  // Each frame's draws replace the last frame's.
  void BeginFrame() override { m_pRender->Clear(); }
  void EndFrame() override { ++m_iPresented; }
  IRenderDevice* GetRenderDevice() override { return m_pRender.get(); }
  IAudioDevice* GetAudioDevice() override { return m_pAudio.get(); }
  bool SetCursorImage(const TImageData* pImage, const TPoint& hotSpot) override {
    m_CursorSize = pImage ? TPoint(pImage->m_iWidth, pImage->m_iHeight) : TPoint();
    m_CursorHotSpot = hotSpot;
    return true;
  }
  // The pointer last set: its picture's size (0 x 0 for the system arrow) and hot spot.
  TPoint GetCursorSize() const { return m_CursorSize; }
  TPoint GetCursorHotSpot() const { return m_CursorHotSpot; }
  // No box opens: the message is kept, for whoever drives the run to read.
  void ShowMessageBox(const str& title, const str& text) override { m_vMessages.push_back(title + ": " + text); }
  const std::vector<str>& GetShownMessages() const { return m_vMessages; }
  RecordingRenderDevice* GetRecorder() { return m_pRender.get(); }
  HeadlessAudioDevice* GetHeadlessAudio() { return m_pAudio.get(); }

  void SetWindowTitle(const str& title) override { m_sTitle = title; }
  str GetWindowTitle() const override { return m_sTitle; }
  bool IsForeground() override { return m_bForeground; }
  bool IsFullscreen() override { return m_bFullscreen; }
  bool SetFullscreen(bool bFullscreen) override;
  bool SetDisplay(int width, int height, bool bFullscreen) override;

  std::vector<DisplayMode> ListDisplayModes() override { return m_vModes; }
  bool GetDesktopMode(DisplayMode& out) override;

  void InjectEvent(const TEvent& ev) { m_qEvents.push_back(ev); }
  void Advance(uint32_t ms) { m_uNow += ms; }
  // The clock then passes for the wall clock (IsClockReal) and moves on by uMsPerReading each time it is read: a
  // test sees work paced by time as the program paces it, every reading standing for that much work done.
  void SetClockReal(uint32_t uMsPerReading) {
    m_bClockReal = true;
    m_uMsPerReading = uMsPerReading;
  }
  void SetForeground(bool b) { m_bForeground = b; }
  int GetPresentedFrames() const { return m_iPresented; }
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  // What the display probe answers: by default one display offering both game sizes and more, on a 16:9 desktop.
  void SetDisplayModes(std::vector<DisplayMode> vModes) { m_vModes = std::move(vModes); }
  // A desktop of 0 x 0 makes GetDesktopMode fail, as a display that cannot be read.
  void SetDesktopMode(int width, int height) { m_Desktop = DisplayMode{width, height}; }

 private:
  uint32_t m_uNow = 0;
  bool m_bClockReal = false;
  uint32_t m_uMsPerReading = 0;
  std::deque<TEvent> m_qEvents;
  str m_sTitle;
  bool m_bForeground = true;
  bool m_bFullscreen = false;
  int m_iWidth = 1024;
  int m_iHeight = 768;
  int m_iPresented = 0;
  std::vector<DisplayMode> m_vModes = {{800, 600}, {1024, 768}, {1360, 768}, {1920, 1080}};
  DisplayMode m_Desktop{1920, 1080};
  TPoint m_CursorSize;
  TPoint m_CursorHotSpot;
  std::vector<str> m_vMessages;
  std::unique_ptr<RecordingRenderDevice> m_pRender = std::make_unique<RecordingRenderDevice>();
  std::unique_ptr<HeadlessAudioDevice> m_pAudio = std::make_unique<HeadlessAudioDevice>([this] { return m_uNow; });
};

} // namespace lw

#endif // SDK_BACKEND_HEADLESS_HEADLESSBACKEND_H
