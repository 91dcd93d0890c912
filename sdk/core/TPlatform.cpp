#include "sdk/core/TPlatform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdk/core/TAnimTask.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"

TPlatform* TPlatform::s_pInstance = nullptr;

std::map<str, str>& TPlatform::Config() {
  static std::map<str, str> s_mConfig;
  return s_mConfig;
}

void TPlatform::SetConfig(const str& key, const str& value) {
  Config()[key] = value;
  lw::LuaLimits::ConfigurationChanged();
}

str TPlatform::GetConfig(const str& key, const str& def) {
  auto it = Config().find(key);
  if (it != Config().end()) return it->second;
  if (key == "locale") {
    str language = SystemLanguage();
    if (!language.empty()) return language;
  }
  return def;
}

str TPlatform::SystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    // "en", "en_GB.UTF-8", "fr_CA@euro": the language is what comes before the territory, code set or modifier.
    str language(value, std::strcspn(value, "_.@"));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language == "en" || language == "fr" ? language : str();
  }
  return str();
}

void TPlatform::ClearConfig() {
  Config().clear();
  lw::LuaLimits::ConfigurationChanged();
}

TPlatform::TPlatform(std::unique_ptr<lw::IBackend> backend, int iMaxFrames)
    : m_pBackend(std::move(backend)), m_pStringTable(std::make_unique<TStringTable>()), m_iMaxFrames(iMaxFrames) {
  m_uStart = m_pBackend->NowMs();
  m_uNextFrame = m_uStart;
  m_pRenderer = std::make_unique<TRenderer>(m_pBackend->GetRenderDevice());
  m_pSoundManager = std::make_unique<TSoundManager>(m_pBackend->GetAudioDevice());
  s_pInstance = this;
}

TPlatform::~TPlatform() {
  for (TAnimTask* pTask : m_vTasks)
    if (pTask) pTask->m_pPlatform = nullptr;
  if (s_pInstance == this) s_pInstance = nullptr;
}

void TPlatform::AdoptTask(TAnimTask* pTask) {
  if (!pTask || pTask->m_pPlatform == this) return;
  if (pTask->m_pPlatform) pTask->m_pPlatform->OrphanTask(pTask);
  pTask->m_pPlatform = this;
  pTask->m_uNextRun = Timer() + (pTask->m_bStartNow ? 0 : pTask->m_uDelay);
  m_vTasks.push_back(pTask);
}

bool TPlatform::OrphanTask(TAnimTask* pTask) {
  auto it = std::find(m_vTasks.begin(), m_vTasks.end(), pTask);
  if (!pTask || it == m_vTasks.end()) return false;
  // The list may be walked right now: leave a hole that RunTasks sweeps.
  *it = nullptr;
  pTask->m_pPlatform = nullptr;
  return true;
}

void TPlatform::RunTasks(uint32_t uNow) {
  // Tasks adopted by a running task wait for the next frame.
  size_t count = m_vTasks.size();
  for (size_t i = 0; i < count; ++i) {
    TAnimTask* pTask = m_vTasks[i];
    if (!pTask || pTask->m_bPaused || static_cast<int32_t>(uNow - pTask->m_uNextRun) < 0) continue;
    // The period runs from one due time to the next, not from the frame that ran it: a 33 ms task on 16 ms frames
    // then runs every 33 ms on average (two frames, now and then three) instead of every third frame. At most once
    // a frame: a task that missed a whole period (a stall, a pause) starts again from now instead of running for
    // the ones it missed.
    const uint32_t uPeriod = std::max<uint32_t>(pTask->m_uDelay, 1);
    pTask->m_uNextRun += uPeriod;
    if (static_cast<int32_t>(pTask->m_uNextRun - uNow) <= 0) pTask->m_uNextRun = uNow + uPeriod;
    bool bGoOn = pTask->Animate();
    // The step may have orphaned or even deleted the task: only a task still listed is touched again.
    if (m_vTasks[i] != pTask) continue;
    if (!bGoOn || !pTask->m_bRepeat) OrphanTask(pTask);
  }
  m_vTasks.erase(std::remove(m_vTasks.begin(), m_vTasks.end(), nullptr), m_vTasks.end());
}

uint32_t TPlatform::Timer() { return m_pBackend->NowMs() - m_uStart; }

void TPlatform::PostQuit() {
  if (m_bQuitPosted) return;
  m_bQuitPosted = true;
  m_qPosted.push_back(TEvent(TEvent::kQuit));
}

void TPlatform::PostEvent(const TEvent& ev) {
  if (ev.type == TEvent::kQuit) {
    PostQuit();
    return;
  }
  m_qPosted.push_back(ev);
}

bool TPlatform::GetEvent(TEvent* ev) {
  for (;;) {
    if (!m_qPosted.empty()) {
      *ev = m_qPosted.front();
      m_qPosted.pop_front();
      return true;
    }
    // Once the quit is queued, input is no longer read: nothing may sneak in behind it.
    if (!m_bQuitPosted && m_pBackend->PollEvent(*ev)) {
      if (ev->type != TEvent::kQuit) return true;
      // The backend's quit takes the same road as the program's own: once, after what was posted before it.
      PostQuit();
      continue;
    }
    RunFrame();
  }
}

void TPlatform::RunFrame() {
  m_pBackend->WaitUntil(m_uNextFrame);
  uint32_t now = Timer();
  // Sounds that ended on the audio thread are told to their callbacks here, on the game thread.
  m_pSoundManager->DeliverCompletions();
  RunTasks(now);
  TAnimatedSprite::AdvanceAll(m_iFrames == 0 ? 0 : now - m_uLastFrame);
  m_uLastFrame = now;
  // Callbacks may add or remove callbacks, themselves included. While they run the list's entries stay where they
  // are, so the one running is neither moved nor destroyed: one removed is only marked (id 0) and skipped, one
  // added waits aside; both settle once the walk is over. Those added run from the next frame on.
  ++m_iFrameCallbackWalks;
  const size_t uCallbacks = m_vFrameCallbacks.size();
  for (size_t i = 0; i < uCallbacks; ++i) {
    if (m_vFrameCallbacks[i].first != 0) m_vFrameCallbacks[i].second(now);
  }
  if (--m_iFrameCallbackWalks == 0) SettleFrameCallbacks();
  // Tables handed to Lua during the frame are released once control is back here.
  TLuaTable::FlushDeferred();

  m_pBackend->BeginFrame();
  if (m_fnDraw) m_fnDraw();
  // The last run of quads the renderers collected goes before the frame is captured or shown.
  TRenderer::FlushAll();
  bool bLastFrame = m_iMaxFrames > 0 && m_iFrames + 1 >= m_iMaxFrames;
  if (bLastFrame && !m_sScreenshotPath.empty() && !m_pBackend->CaptureFrame(m_sScreenshotPath)) {
    std::fprintf(stderr, "The screenshot \"%s\" could not be saved\n", m_sScreenshotPath.c_str());
  }
  m_pBackend->EndFrame();

  ++m_iFrames;
  uint32_t absNow = m_pBackend->NowMs();
  m_uNextFrame += m_uFramePeriod;
  // After a stall, pace from now instead of rushing through the missed frames.
  if (static_cast<int32_t>(absNow - m_uNextFrame) > static_cast<int32_t>(m_uFramePeriod)) m_uNextFrame = absNow;
  if (m_iMaxFrames > 0 && m_iFrames >= m_iMaxFrames) PostQuit();
}

bool TPlatform::IsForeground() { return m_pBackend->IsForeground(); }
bool TPlatform::IsFullscreen() { return m_pBackend->IsFullscreen(); }
bool TPlatform::SetFullscreen(bool bFullscreen) { return m_pBackend->SetFullscreen(bFullscreen); }
bool TPlatform::SetDisplay(int width, int height, bool bFullscreen) {
  if (!m_pBackend->SetDisplay(width, height, bFullscreen)) return false;
  // The windows cover the logical screen: a wide mode widens the root and its layers.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->SetScreenSize(width, height);
  return true;
}
void TPlatform::SetWindowTitle(const str& title) { m_pBackend->SetWindowTitle(title); }
str TPlatform::GetWindowTitle() const { return m_pBackend->GetWindowTitle(); }

bool TPlatform::SetCursor(const std::shared_ptr<TTexture>& pTexture, const TPoint& hotSpot, bool) {
  return m_pBackend->SetCursorImage(pTexture ? &pTexture->GetImage() : nullptr, hotSpot);
}

int TPlatform::AddFrameCallback(FrameCallback cb) {
  int id = m_iNextCallbackId++;
  (m_iFrameCallbackWalks > 0 ? m_vAddedFrameCallbacks : m_vFrameCallbacks).emplace_back(id, std::move(cb));
  return id;
}

void TPlatform::RemoveFrameCallback(int id) {
  if (id == 0) return;
  auto IsIt = [id](const std::pair<int, FrameCallback>& e) { return e.first == id; };
  m_vAddedFrameCallbacks.erase(std::remove_if(m_vAddedFrameCallbacks.begin(), m_vAddedFrameCallbacks.end(), IsIt),
                               m_vAddedFrameCallbacks.end());
  if (m_iFrameCallbackWalks > 0) {
    for (auto& entry : m_vFrameCallbacks) {
      if (entry.first == id) entry.first = 0;
    }
    return;
  }
  m_vFrameCallbacks.erase(std::remove_if(m_vFrameCallbacks.begin(), m_vFrameCallbacks.end(), IsIt),
                          m_vFrameCallbacks.end());
}

void TPlatform::SettleFrameCallbacks() {
  m_vFrameCallbacks.erase(std::remove_if(m_vFrameCallbacks.begin(), m_vFrameCallbacks.end(),
                                         [](const std::pair<int, FrameCallback>& e) { return e.first == 0; }),
                          m_vFrameCallbacks.end());
  for (auto& entry : m_vAddedFrameCallbacks) m_vFrameCallbacks.push_back(std::move(entry));
  m_vAddedFrameCallbacks.clear();
}
