#ifndef SDK_CORE_TPLATFORM_H
#define SDK_CORE_TPLATFORM_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sdk/backend/IBackend.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/Types.h"

class TAnimTask;
class TRenderer;
class TSoundManager;
class TStringTable;
class TTexture;

// The one platform object handed to the game's main callback. GetEvent is also the frame pump: while no
// input waits it runs the frame (the registered frame callbacks, drawing, presenting) and paces it.
class TPlatform {
 public:
  // Something run once per frame by the pump, before drawing (tasks, window animation, deferred work).
  using FrameCallback = std::function<void(uint32_t uNowMs)>;
  // Draws one frame between the backend's BeginFrame and EndFrame.
  using DrawCallback = std::function<void()>;

  static TPlatform* GetInstance() { return s_pInstance; }

  // The SDK configuration store: set before start, read during and after the run. "locale", unless it was set, is
  // answered from the player's system (SystemLanguage) before falling back to def.
  static void SetConfig(const str& key, const str& value);
  static str GetConfig(const str& key, const str& def = "");
  // The language of the player's system, "en" or "fr", from the locale variables as the C library reads them
  // (LC_ALL, else LC_MESSAGES, else LANG: the first one set decides); empty for any other language.
  static str SystemLanguage();
  static void ClearConfig();

  TPlatform(std::unique_ptr<lw::IBackend> backend, int iMaxFrames);
  ~TPlatform();
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  // Fills ev with the next event, running frames until there is one. Always returns true.
  bool GetEvent(TEvent* ev);
  // Queues the quit event: GetEvent returns it once the events before it are taken.
  void PostQuit();
  void PostEvent(const TEvent& ev);

  // Milliseconds since the platform started.
  uint32_t Timer();
  // Whether Timer follows the wall clock while the program works (see lw::IBackend::IsClockReal).
  bool IsClockReal() const { return m_pBackend->IsClockReal(); }

  bool IsForeground();
  bool IsFullscreen();
  bool SetFullscreen(bool bFullscreen);
  bool SetDisplay(int width, int height, bool bFullscreen);
  void SetWindowTitle(const str& title);
  str GetWindowTitle() const;
  // Shows the picture as the mouse pointer, with its hot spot in the picture's pixels; null brings back the
  // system's arrow. The last argument is accepted for the callers that pass it. False when it cannot be shown.
  bool SetCursor(const std::shared_ptr<TTexture>& pTexture, const TPoint& hotSpot, bool bFlag = false);

  TStringTable* GetStringTable() { return m_pStringTable.get(); }
  // Drawing and sound over the backend's devices; they exist as long as the platform.
  TRenderer* GetRenderer() { return m_pRenderer.get(); }
  TSoundManager* GetSoundManager() { return m_pSoundManager.get(); }

  // Runs the task at its period from the next frame on; the task stays its maker's (see TAnimTask).
  void AdoptTask(TAnimTask* pTask);
  // Stops running the task; false when the platform was not running it.
  bool OrphanTask(TAnimTask* pTask);

  int AddFrameCallback(FrameCallback cb);
  void RemoveFrameCallback(int id);
  void SetDrawCallback(DrawCallback cb) { m_fnDraw = std::move(cb); }

  lw::IBackend* GetBackend() { return m_pBackend.get(); }
  int GetFrameCount() const { return m_iFrames; }
  uint32_t GetFramePeriodMs() const { return m_uFramePeriod; }

  // The last frame before a --frames limit is saved there as a PNG (a window backend only).
  void SetScreenshotPath(const str& path) { m_sScreenshotPath = path; }

  // What the program returns to the shell when the main callback ends.
  void SetExitCode(int code) { m_iExitCode = code; }
  int GetExitCode() const { return m_iExitCode; }

 private:
  void RunFrame();
  void RunTasks(uint32_t uNow);
  // After the walk of the callbacks: drops those removed meanwhile, adds those added.
  void SettleFrameCallbacks();

  static TPlatform* s_pInstance;
  static std::map<str, str>& Config();

  std::unique_ptr<lw::IBackend> m_pBackend;
  std::unique_ptr<TStringTable> m_pStringTable;
  std::unique_ptr<TRenderer> m_pRenderer;
  std::unique_ptr<TSoundManager> m_pSoundManager;
  std::vector<TAnimTask*> m_vTasks;
  std::deque<TEvent> m_qPosted;
  std::vector<std::pair<int, FrameCallback>> m_vFrameCallbacks;
  // Added while the callbacks run (RunFrame); they join the list after the walk. Both lists keep their memory, so
  // a frame allocates nothing for its callbacks.
  std::vector<std::pair<int, FrameCallback>> m_vAddedFrameCallbacks;
  int m_iFrameCallbackWalks = 0;
  DrawCallback m_fnDraw;
  int m_iNextCallbackId = 1;
  int m_iMaxFrames = 0;
  int m_iFrames = 0;
  bool m_bQuitPosted = false;
  uint32_t m_uStart = 0;
  uint32_t m_uNextFrame = 0;
  uint32_t m_uLastFrame = 0;
  uint32_t m_uFramePeriod = 16;
  int m_iExitCode = 0;
  str m_sScreenshotPath;
};

#endif // SDK_CORE_TPLATFORM_H
