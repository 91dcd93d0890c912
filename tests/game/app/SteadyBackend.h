#ifndef TESTS_GAME_APP_STEADYBACKEND_H
#define TESTS_GAME_APP_STEADYBACKEND_H

#include <deque>
#include <memory>
#include <vector>

#include "sdk/backend/IBackend.h"
#include "sdk/backend/headless/HeadlessAudioDevice.h"
#include "sdk/core/TEvent.h"

// A backend over another whose clock moves only from frame to frame (so the animations stand at the same frame in
// every run, whatever the machine's speed), that takes the events a test gives it, and saves the frame it is asked
// to before presenting it. Its sounds play silently on that same clock: a real device ends them at the pace of the
// wall clock, and a villager's sentence (which times a conversation) would end at another frame in every run.
class SteadyBackend : public lw::IBackend {
 public:
  explicit SteadyBackend(std::unique_ptr<lw::IBackend> pInner) : m_pInner(std::move(pInner)) {}

  const char* GetName() const override { return m_pInner->GetName(); }
  bool Init(const lw::BackendOptions& options, str& error) override { return m_pInner->Init(options, error); }
  void Shutdown() override { m_pInner->Shutdown(); }
  uint32_t NowMs() override { return m_uNow; }
  void WaitUntil(uint32_t ms) override {
    if (ms > m_uNow) m_uNow = ms;
  }
  bool PollEvent(TEvent& out) override {
    if (!m_qEvents.empty()) {
      out = m_qEvents.front();
      m_qEvents.pop_front();
      return true;
    }
    return m_pInner->PollEvent(out);
  }
  void BeginFrame() override { m_pInner->BeginFrame(); }
  void EndFrame() override {
    if (!m_sCapturePath.empty()) {
      m_bCaptured = m_pInner->CaptureFrame(m_sCapturePath);
      m_sCapturePath.clear();
    }
    m_pInner->EndFrame();
  }
  lw::IRenderDevice* GetRenderDevice() override { return m_pInner->GetRenderDevice(); }
  lw::IAudioDevice* GetAudioDevice() override { return &m_Audio; }
  bool SetCursorImage(const lw::TImageData* pImage, const TPoint& hotSpot) override {
    return m_pInner->SetCursorImage(pImage, hotSpot);
  }
  void SetWindowTitle(const str& title) override { m_pInner->SetWindowTitle(title); }
  str GetWindowTitle() const override { return m_pInner->GetWindowTitle(); }
  bool IsForeground() override { return true; }
  bool IsFullscreen() override { return m_pInner->IsFullscreen(); }
  bool SetFullscreen(bool bFullscreen) override { return m_pInner->SetFullscreen(bFullscreen); }
  bool SetDisplay(int width, int height, bool bFullscreen) override {
    return m_pInner->SetDisplay(width, height, bFullscreen);
  }
  std::vector<lw::DisplayMode> ListDisplayModes() override {
    return m_vOfferedModes.empty() ? m_pInner->ListDisplayModes() : m_vOfferedModes;
  }
  // The modes the display offers from now on, in place of the inner backend's (a windowed run can take a size the
  // headless display does not list).
  void OfferDisplayModes(std::vector<lw::DisplayMode> vModes) { m_vOfferedModes = std::move(vModes); }
  bool GetDesktopMode(lw::DisplayMode& out) override { return m_pInner->GetDesktopMode(out); }

  // A pointer event the platform takes before asking the inner backend.
  void Mouse(int iType, TPoint p) {
    TEvent ev(iType);
    ev.point = p;
    m_qEvents.push_back(ev);
  }
  void Click(TPoint p) {
    TEvent down(TEvent::kMouseDown);
    down.point = p;
    TEvent up(TEvent::kMouseUp);
    up.point = p;
    m_qEvents.push_back(down);
    m_qEvents.push_back(up);
  }
  // The frame being drawn is saved to that file as it ends.
  void CaptureThisFrame(const str& sNativePath) { m_sCapturePath = sNativePath; }
  bool Captured() const { return m_bCaptured; }

 private:
  std::unique_ptr<lw::IBackend> m_pInner;
  std::vector<lw::DisplayMode> m_vOfferedModes;
  uint32_t m_uNow = 0;
  lw::HeadlessAudioDevice m_Audio{[this] { return m_uNow; }};
  std::deque<TEvent> m_qEvents;
  str m_sCapturePath;
  bool m_bCaptured = false;
};

#endif // TESTS_GAME_APP_STEADYBACKEND_H
