#ifndef TESTS_GAME_CORE_SETTINGSFIXTURE_H
#define TESTS_GAME_CORE_SETTINGSFIXTURE_H

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/core/MGDigest.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/script/MGScriptRegistry.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "support/EngineFixture.h"

// Remembers what the settings and the cursor asked of the rest of the program.
class RecordingHost : public MGHost {
 public:
  bool HasGameWindow() override { return m_bGameWindow; }
  void SetGameWindowError() override { ++m_iGameWindowErrors; }
  void CloseGameWindow() override { ++m_iGameWindowClosed; }
  void ResizeGameWindows(int w, int h) override { m_vGameWindowSizes.emplace_back(w, h); }
  void ScrollBackgroundView(int dx, int dy) override { m_vScrolls.emplace_back(dx, dy); }
  void ResizeTopModalWindow(int w, int h) override { m_vModalSizes.emplace_back(w, h); }
  void PopAllModalWindows() override { ++m_iPops; }
  bool SetCursorImage(const str& sFile, int x, int y) override {
    if (m_sMissingPicture == sFile) return false;
    m_vCursors.push_back(sFile);
    m_HotSpot = TPoint(x, y);
    return true;
  }

  bool m_bGameWindow = false;
  int m_iGameWindowErrors = 0;
  int m_iGameWindowClosed = 0;
  int m_iPops = 0;
  std::vector<std::pair<int, int>> m_vGameWindowSizes, m_vScrolls, m_vModalSizes;
  std::vector<str> m_vCursors;
  TPoint m_HotSpot;
  str m_sMissingPicture;
};

// A headless platform; pBackend is its backend, for the test to set up.
inline std::unique_ptr<TPlatform> MakeHeadlessPlatform(lw::HeadlessBackend*& pBackend) {
  auto backend = std::make_unique<lw::HeadlessBackend>();
  pBackend = backend.get();
  str sError;
  pBackend->Init(lw::BackendOptions(), sError);
  return std::make_unique<TPlatform>(std::move(backend), 0);
}

// The backend shows one display mode, w x h, as its desktop, and the settings take it as the program does before
// any game: what is "on screen" is measured against it.
inline void SetTestScreen(lw::HeadlessBackend* pBackend, int w, int h) {
  pBackend->SetDisplayModes({{w, h}});
  pBackend->SetDesktopMode(w, h);
  MGSettings::ProbeDisplayModes(pBackend);
  if (!MGSettings::GetInstance()) MGSettings::CreateInstance();
  MGSettings::GetInstance()->InitDisplay();
}

// A run with the engine singletons, a headless platform whose display the test sets up, fresh preferences in the
// test's user folder, a recording host, and the game's Lua globals registered as at start-up.
class SettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    MGHost::Set(&m_Host);
    MGResetDigestChecks();
    MGSettings::ResetDisplayForTests();
    TPlatform::ClearConfig();
    NewPlatform();
    ASSERT_EQ(MGRegisterLuaGlobals(Script()->GetState()), 0);
  }

  void NewPlatform() {
    m_pPlatform.reset();
    m_pPlatform = MakeHeadlessPlatform(m_pBackend);
  }

  // Whether the quit event is the next one the platform hands out (a marker stands behind it, so this never
  // waits for input that will not come).
  bool QuitWasPosted() {
    m_pPlatform->PostEvent(TEvent(TEvent::kFocusGained));
    TEvent ev;
    m_pPlatform->GetEvent(&ev);
    return ev.type == TEvent::kQuit;
  }

  void TearDown() override {
    MGSettings::DestroyInstance();
    m_pPlatform.reset();
    MGHost::Set(nullptr);
    MGResetDigestChecks();
    MGSettings::ResetDisplayForTests();
    TPlatform::ClearConfig();
    TPrefs::ResetForTests();
    TFile::DeleteFile("user:prefs.xml");
    EngineTest::TearDown();
  }

  MGSettings* Settings() {
    if (!MGSettings::GetInstance()) MGSettings::CreateInstance();
    return MGSettings::GetInstance();
  }

  // As after quitting and starting again: the preferences are read back from the file.
  MGSettings* Restart() {
    MGSettings::DestroyInstance();
    TPrefs::ResetForTests();
    return Settings();
  }

  static void WriteUserFile(const str& path, const str& text) {
    TFile f;
    ASSERT_TRUE(f.Open(path, TFile::kWrite));
    f.Write(text.data(), static_cast<long>(text.size()));
    ASSERT_TRUE(f.Close());
  }

  RecordingHost m_Host;
  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
};

#endif // TESTS_GAME_CORE_SETTINGSFIXTURE_H
