/*
 * Keeps the window's size, title and mode, the clock and the event queue as plain members, so each
 * request takes effect at once.
 */
#include "sdk/backend/headless/HeadlessBackend.h"

namespace lw {

bool HeadlessBackend::Init(const BackendOptions& options, str& error) {
  m_sTitle = options.title;
  m_iWidth = options.width;
  m_iHeight = options.height;
  m_bFullscreen = options.fullscreen;
  return true;
}

void HeadlessBackend::WaitUntil(uint32_t ms) {
  // A time already past leaves the clock alone: at 500, waiting for 400 keeps 500, while waiting
  // for 516 gives 516.
  if (ms > m_uNow) m_uNow = ms;
}

bool HeadlessBackend::PollEvent(TEvent& out) {
  if (m_qEvents.empty()) return false;
  out = m_qEvents.front();
  m_qEvents.pop_front();
  return true;
}

bool HeadlessBackend::SetFullscreen(bool bFullscreen) {
  m_bFullscreen = bFullscreen;
  return true;
}

bool HeadlessBackend::SetDisplay(int width, int height, bool bFullscreen) {
  m_iWidth = width;
  m_iHeight = height;
  m_bFullscreen = bFullscreen;
  return true;
}

bool HeadlessBackend::GetDesktopMode(DisplayMode& out) {
  if (m_Desktop.width <= 0 || m_Desktop.height <= 0) return false;
  out = m_Desktop;
  return true;
}

std::unique_ptr<IBackend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

} // namespace lw
