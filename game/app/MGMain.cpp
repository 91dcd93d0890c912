#include "game/app/MGMain.h"

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DRenderHooks.h"
#include "engine/tools/HX2DSignalManager.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/app/MGStartUpPhases.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGDigest.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/play/MGScriptBindings.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGSaveReader.h"
#include "game/script/MGScriptRegistry.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGQuitVerifyWindow.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"

namespace {

const char* const kScriptFolders[] = {"scripts", "package/leveldesign", "package/quests"};

// The menu's own pictures, and those of the buttons its layout and its first dialogs share.
const char* const kMenuPictureFolders[] = {"backgrounds/menu", "buttons/menu", "buttons/dialog"};
const int kMenuPictureThreads = 2;

const char* const kPreloadedSounds[] = {
    "sounds/gui/validation/gui_validation_short.ogg?group=0",
    "sounds/gui/retour/gui_retour.ogg?group=0",
    "sounds/gui/validation/menu_page.ogg?group=0",
    "sounds/music1.ogg?group=1001",
};

// The menu's pictures begun before the window, until GameMain takes them.
std::unique_ptr<TPictureLoader>& EarlyMenuPictures() {
  static std::unique_ptr<TPictureLoader> s_pLoader;
  return s_pLoader;
}

// The main menu's pictures, the large ones first, decoded on threads of their own while the rest starts up; the
// menu's layout takes them from there (TTexture::Get) once it opens.
std::unique_ptr<TPictureLoader> StartMenuPictures() {
  std::vector<str> vMenuPictures;
  for (const char* sFolder : kMenuPictureFolders) {
    for (str sPath; TFile::GetNextFile(sFolder, sPath, false);) {
      if (lw::EndsWith(sPath, ".png")) vMenuPictures.push_back(sPath);
    }
  }
  return std::make_unique<TPictureLoader>(std::move(vMenuPictures), kMenuPictureThreads);
}

// A script the compile check reads: its folder and its file.
using ScriptFile = std::pair<const char*, str>;

// The scripts the compile check reads, in the order it reports them.
std::vector<ScriptFile> ListScriptFiles() {
  std::vector<ScriptFile> vFiles;
  for (const char* folder : kScriptFolders) {
    for (str name; TFile::GetNextFile(folder, name, false);) {
      if (lw::EndsWith(name, ".lua")) vFiles.emplace_back(folder, name);
    }
  }
  return vFiles;
}

// Compiles each script in a scratch state of its own; what the check has to say of each that does not compile, in
// their order. Touches nothing but the files and those states, so it may run beside the program's start.
std::vector<str> CompileScripts(const std::vector<ScriptFile>& vFiles) {
  std::vector<str> vErrors;
  for (const ScriptFile& file : vFiles) {
    str errorText;
    TScriptCode* pCode = TScriptCode::Get(file.second, file.first, &errorText);
    if (!errorText.empty()) vErrors.push_back(std::move(errorText));
    if (pCode) pCode->Release();
  }
  return vErrors;
}

ErrorCodeID LogScriptErrors(const std::vector<str>& vErrors) {
  for (const str& errorText : vErrors) HX2DFileLogger::GetInstance()->Write(0, "\r\n" + errorText, true);
  return vErrors.empty() ? 0 : ERROR_SCRIPT;
}

// Work begun on a thread of its own before the window, until the start takes what it gave.
template <class Result>
struct EarlyWork {
  // A start ended by exit() while the window was being made (Xlib's answer to a lost display) must still end
  // plainly: a thread left joinable at its destruction would end the program with std::terminate.
  ~EarlyWork() { Wait(); }
  void Wait() {
    if (m_Thread.joinable()) m_Thread.join();
  }
  std::thread m_Thread;
  Result m_Result{};
};

// The compile check begun before the window, until GameMain takes what it found. Its thread's scratch states share
// the scripts' budget with the platform's script state: it ends before the platform starts (WaitForEarlyCheck).
struct EarlyScriptCheck : EarlyWork<std::vector<str>> {
  bool m_bBegun = false;
};

EarlyScriptCheck& EarlyCheck() {
  static EarlyScriptCheck s_Check;
  return s_Check;
}

void WaitForEarlyCheck() { EarlyCheck().Wait(); }

// What the check begun before the window found (bBegun false when none was begun); the next start begins its own.
std::vector<str> TakeEarlyCheck(bool& bBegun) {
  WaitForEarlyCheck();
  bBegun = EarlyCheck().m_bBegun;
  EarlyCheck().m_bBegun = false;
  return std::move(EarlyCheck().m_Result);
}

// The error log's run begun before the window (HX2DFileLogger::StartRunOf), until the logger takes it: the disk
// is waited for while the window is made, not between the window and the menu's first frame. Its result is the
// banner's size.
EarlyWork<size_t>& EarlyLog() {
  static EarlyWork<size_t> s_Log;
  return s_Log;
}

// The banner's size of the run begun before the window; 0 when none was begun (or it could not be written).
size_t TakeEarlyLogRun() {
  EarlyLog().Wait();
  return std::exchange(EarlyLog().m_Result, 0);
}

ErrorCodeID DeleteInstances() {
  MGAnimatedCursor::DestroyInstance();
  MGSettings::DestroyInstance();
  HX2DSignalManager::DestroyInstance();
  HX2DFileLogger::DestroyInstance();
  HX2DTimeManager::DestroyInstance();
  HX2DErrorCodeManager::DestroyInstance();
  return 0;
}

// What the close request does: with a question about leaving already on screen, nothing more (one close, one
// question); otherwise a running game asks the player through its own script, and without one the quit
// confirmation opens. False when the game's quit script failed: the program then ends at once.
bool OnCloseRequest(TScript* pScript) {
  MGHost* pHost = MGHost::Get();
  if (MGQuitVerifyWindow::IsAnyOpen()) return true;
  if (pHost->IsGamePlaying()) {
    ErrorCodeID r = HX2D_REPORT(HX2DLuaCaller::Call(pScript, "F_quit_ig"));
    if (r != 0) {
      pHost->SetGameWindowError();
      return false;
    }
    return true;
  }
  pScript->DoLuaString("DoModal( \"scripts/quitverify.lua\");", -1, 0);
  return true;
}

// The main loop script opens the first screen. When it opened nothing (the script cut short, the first screen's
// layout missing or empty) the player would face an empty window with nothing to click: that is reported like a
// script that does not compile, and the program ends.
bool HasFirstWindow(TWindowManager* pWindowManager) {
  TModalWindow* pBase = pWindowManager->GetBaseModalWindow();
  return pWindowManager->GetModalCount() > 1 || (pBase && !pBase->GetChildren().empty());
}

} // namespace

std::function<void()> MGStartBeforeWindow(bool bWindow) {
  if (!bWindow) return nullptr;
  // Before any renderer exists the pictures are decoded as for the window's device, which keeps every picture's
  // pixels; a headless device would not keep an opaque one's.
  if (!EarlyMenuPictures()) EarlyMenuPictures() = StartMenuPictures();
  EarlyScriptCheck& check = EarlyCheck();
  if (!check.m_bBegun) {
    check.m_bBegun = true;
    // Listed here: a walk through a folder keeps its place for the program's thread alone.
    check.m_Thread = std::thread([&check, vFiles = ListScriptFiles()] { check.m_Result = CompileScripts(vFiles); });
  }
  EarlyWork<size_t>& log = EarlyLog();
  if (!log.m_Thread.joinable()) {
    log.m_Thread = std::thread([&log] { log.m_Result = HX2DFileLogger::StartRunOf(HX2DFileLogger::kErrorLogPath); });
  }
  return WaitForEarlyCheck;
}

int MGRunProgram(int argc, char** argv, const str& sDefaultDataDir, lw::MainCallback fnMain,
                 const lw::BackendWrapper& fnWrap) {
  MGMarkStartUpPhase("main");
  MGSetPlatformConfig();
  const int iExit = lw::Exec(argc, argv, fnMain, sDefaultDataDir, fnWrap, MGStartBeforeWindow);
  // A start that ended before its menu (no window could be made) still has its threads to stop, and the next start
  // checks its scripts again.
  EarlyMenuPictures().reset();
  bool bBegun = false;
  TakeEarlyCheck(bBegun);
  TakeEarlyLogRun();
  return iExit;
}

void MGSetPlatformConfig() {
  TPlatform::SetConfig("kGameName", "Bramblewick");
  TPlatform::SetConfig("kPublisherName", "Orvane");
  TPlatform::SetConfig("kEncryptionKey", BW_ENCRYPTION_KEY);
  TPlatform::SetConfig("kLWGameHandle", "Mossglen");
  for (int n = 1; n <= 2; ++n) {
    TPlatform::SetConfig(lw::Format("%s%d", "kLWGameModeName", n), lw::Format("glimmerdeck_gamemode%d", n));
  }
  for (int n = 1; n <= 2; ++n) {
    TPlatform::SetConfig(lw::Format("%s%d", "kLWGameMedalName", n), lw::Format("glimmerdeck_medal%d", n));
  }
}

ErrorCodeID ValidScriptFiles() { return LogScriptErrors(CompileScripts(ListScriptFiles())); }

void GameMain(TPlatform* pPlatform, const char* pCommandLine) {
  MGMarkStartUpPhase("window");
  TWindowManager* pWindowManager = TWindowManager::GetInstance();
  TScript* pScript = pWindowManager->GetScript();

  // The scripts' check begun while the window was made is over before anything here changes what its thread reads
  // (the configuration); its findings are reported where the check would have run.
  bool bScriptsChecked = false;
  const std::vector<str> vScriptErrors = TakeEarlyCheck(bScriptsChecked);

  TPlatform::SetConfig("texturememorymax", "1000000000");

  // Begun while the window was made, or now.
  std::unique_ptr<TPictureLoader> pMenuPictures = std::move(EarlyMenuPictures());
  if (!pMenuPictures) pMenuPictures = StartMenuPictures();

  MGSettings::ProbeDisplayModes(pPlatform->GetBackend());
  MGSettings::CreateInstance();
  HX2DErrorCodeManager::CreateInstance();
  HX2DTimeManager::CreateInstance();
  HX2DFileLogger::CreateInstance()->AdoptStartedRun(0, TakeEarlyLogRun());
  HX2DSignalManager::CreateInstance();
  InitRandomGenerator();
  // Every global the game gives its scripts, before the first script runs.
  HX2D_REPORT(MGRegisterLuaGlobals(pScript->GetState()));
  // A game's own globals come when a game is prepared, and its save-loading bindings before its save runs.
  MGInstallGameBindings();
  // A save is continued only through the runner that gives it nothing but the names a save calls.
  GetScriptBindings().pfnBeginSaveRun = &MGBeginSaveRun;
  HX2DInstallRenderHooks();
  // Lua's own messages (syntax errors, runtime errors in data scripts) go to the error log too.
  lw::SetScriptErrorSink([](const str& sMessage) { LogWarning(sMessage.c_str(), __LINE__, __FILE__); });

  if (TRenderer* pRenderer = pPlatform->GetRenderer()) {
    pRenderer->SetOption("new_subtractive", "1");
    pRenderer->SetOption("new_render_blend", "1");
  }

  pScript->RunScript("config/score_tweak.cfg");
  pScript->RunScript("config/game_tweak.cfg");
  MGMarkStartUpPhase("settings");

  MGSettings* pSettings = MGSettings::GetInstance();
  pSettings->InitDisplay();
  MGMarkStartUpPhase("display");
  pSettings->SetLanguage(pSettings->GetStartLanguage());
  MGMarkStartUpPhase("language");

  TAssetMap preloaded;
  bool bRun = !MGIsDataFileCheckFailed() && CheckSettingsFileDigest();
  if (bRun) {
    pPlatform->SetWindowTitle(pPlatform->GetStringTable()->GetString("windowtitle", "", "", "", "", ""));
    pWindowManager->EnableStringTable(true);
    MGRegisterWindowTypes(pWindowManager);

    if ((bScriptsChecked ? LogScriptErrors(vScriptErrors) : ValidScriptFiles()) != 0) {
      LogError(ERROR_SCRIPT, "ValidScriptFiles() != 0", __LINE__, __FILE__);
      // Without its scripts the game cannot show anything: say so to whoever started it.
      pPlatform->SetExitCode(3);
      bRun = false;
    }
  }

  MGMarkStartUpPhase("checks");
  if (bRun) {
    for (const char* sound : kPreloadedSounds) preloaded.AddAsset(sound, nullptr, false);
    pScript->RunScript("scripts/mainloop.lua");
    MGMarkStartUpPhase("menu");
    // The menu is open with its pictures: those it did not want go.
    pMenuPictures.reset();
    if (!HasFirstWindow(pWindowManager)) {
      LogError(ERROR_SCRIPT, "RunScript( \"scripts/mainloop.lua\" ) opened no window", __LINE__, __FILE__);
      pPlatform->SetExitCode(3);
      bRun = false;
    }
  }

  if (bRun) {
    TEvent event;
    pPlatform->GetEvent(&event);
    while (event.type != TEvent::kQuit) {
      if (event.type == TEvent::kCloseRequest && !OnCloseRequest(pScript)) {
        bRun = false;
        break;
      }
      if (event.type == TEvent::kDisplayChange) pSettings->OnDisplayChanged();
      pWindowManager->HandleEvent(event);
      pPlatform->GetEvent(&event);
    }
  }

  // Windows go before the singletons: their destructors (the game window's first) still report errors, stop timers
  // and write the settings.
  pWindowManager->DestroyAllWindows();
  MGGameWindow::ForgetScreenPicturesAhead();
  MGGameWindow::ForgetLevelPictures();
  preloaded.Release();
  HX2D_REPORT(DeleteInstances());
  HX2DUninstallRenderHooks();
  lw::SetScriptErrorSink(nullptr);
  MGHost::Set(nullptr);
}
