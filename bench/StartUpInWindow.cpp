#include "bench/StartUpInWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/MGMain.h"
#include "game/app/MGStartUpPhases.h"
#include "game/core/MGSettings.h"
#include "game/ui/MGMainMenu.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/ui/TWindowManager.h"

namespace bench {

const char* const kStartUpVariable = "BW_BENCH_START_UP";
const char* const kStartUpFolderVariable = "BW_BENCH_START_UP_FOLDER";
const char* const kStartUpValue = "menu";
const char* const kPlayerValue = "player";

namespace {

// The steady clock's reading when the menu's first frame had been presented; negative until then.
double g_fMenuShown = -1.0;

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The window's backend, which notes when the present of the first frame showing the whole menu has returned
// (MGMainMenu::ShowsWholeMenu, the program's own word on it): the moment the player sees the menu.
class PresentWatch : public lw::IBackend {
 public:
  explicit PresentWatch(std::unique_ptr<lw::IBackend> pInner) : m_pInner(std::move(pInner)) {}

  const char* GetName() const override { return m_pInner->GetName(); }
  bool Init(const lw::BackendOptions& options, str& error) override { return m_pInner->Init(options, error); }
  void Shutdown() override { m_pInner->Shutdown(); }
  uint32_t NowMs() override { return m_pInner->NowMs(); }
  void WaitUntil(uint32_t ms) override { m_pInner->WaitUntil(ms); }
  bool IsClockReal() const override { return m_pInner->IsClockReal(); }
  bool PollEvent(TEvent& out) override { return m_pInner->PollEvent(out); }
  bool IsDisplayLost() const override { return m_pInner->IsDisplayLost(); }
  void BeginFrame() override { m_pInner->BeginFrame(); }
  void EndFrame() override {
    const bool bFirstWholeMenu = g_fMenuShown < 0.0 && MGMainMenu::ShowsWholeMenu();
    if (bFirstWholeMenu) MGMarkStartUpPhase("first_frame");
    m_pInner->EndFrame();
    if (bFirstWholeMenu) g_fMenuShown = Now();
  }
  bool CaptureFrame(const str& path) override { return m_pInner->CaptureFrame(path); }
  lw::IRenderDevice* GetRenderDevice() override { return m_pInner->GetRenderDevice(); }
  lw::IAudioDevice* GetAudioDevice() override { return m_pInner->GetAudioDevice(); }
  bool SetCursorImage(const lw::TImageData* pImage, const TPoint& hotSpot) override {
    return m_pInner->SetCursorImage(pImage, hotSpot);
  }
  str GetClipboardText() override { return m_pInner->GetClipboardText(); }
  void ShowMessageBox(const str& title, const str& text) override { m_pInner->ShowMessageBox(title, text); }
  void SetWindowTitle(const str& title) override { m_pInner->SetWindowTitle(title); }
  str GetWindowTitle() const override { return m_pInner->GetWindowTitle(); }
  bool IsForeground() override { return m_pInner->IsForeground(); }
  bool IsFullscreen() override { return m_pInner->IsFullscreen(); }
  bool SetFullscreen(bool bFullscreen) override { return m_pInner->SetFullscreen(bFullscreen); }
  bool SetDisplay(int width, int height, bool bFullscreen) override {
    return m_pInner->SetDisplay(width, height, bFullscreen);
  }
  std::vector<lw::DisplayMode> ListDisplayModes() override { return m_pInner->ListDisplayModes(); }
  bool GetDesktopMode(lw::DisplayMode& out) override { return m_pInner->GetDesktopMode(out); }

 private:
  std::unique_ptr<lw::IBackend> m_pInner;
};

// GameMain, which quits once the menu has been shown.
void WatchedGameMain(TPlatform* pPlatform, const char* pCommandLine) {
  pPlatform->AddFrameCallback([](uint32_t) {
    if (g_fMenuShown >= 0.0) TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  GameMain(pPlatform, pCommandLine);
}

} // namespace

int RunStartUpInWindow(const char* sMode, const char* sUserFolder) {
  if (!sUserFolder || !*sUserFolder) {
    std::printf("error no user folder was given\n");
    return 2;
  }
  if (std::strcmp(sMode, kPlayerValue) == 0) {
    // A player with a tribe and no save yet: the main menu offers "New game" (the very first start would ask for a
    // tribe instead).
    lw::SetUserRoot(sUserFolder);
    lw::SetDataRoots(lw::SplitPathList(BW_DATA_ROOTS));
    MGSetPlatformConfig();
    MGSettings::CreateInstance()->CreateNewTribe("Bench");
    MGSettings::DestroyInstance();
    std::printf("player_made\n");
    return 0;
  }
  // Without a sound card (a build machine) the game would start with the sound off and skip what a player's start
  // does for its sound, the menu's music among it: unless told otherwise, SDL's silent device stands in for one.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv(kStartUpPhasesVariable, "1", 1);
  const char* const args[] = {"bramblewick", "--data", BW_DATA_ROOTS, "--user-dir", sUserFolder};
  const int iExit = MGRunProgram(5, const_cast<char**>(args), "", WatchedGameMain,
                                 [](std::unique_ptr<lw::IBackend> pInner) -> std::unique_ptr<lw::IBackend> {
                                   return std::make_unique<PresentWatch>(std::move(pInner));
                                 });
  if (g_fMenuShown < 0.0) {
    std::printf("error the main menu was not shown (exit status %d)\n", iExit);
    return 1;
  }
  std::printf("menu_shown %.3f", g_fMenuShown);
  for (const MGStartUpPhase& phase : MGGetStartUpPhases()) std::printf(" %s=%.3f", phase.m_sName, phase.m_fEndMs);
  std::printf("\n");
  return iExit;
}

bool ReadStartUpLine(const char* sLine, double fStartMs, double& fShownMs,
                     std::vector<std::pair<std::string, double>>& vPhases) {
  vPhases.clear();
  double fShown = 0.0;
  int iRead = 0;
  if (std::sscanf(sLine, "menu_shown %lf%n", &fShown, &iRead) != 1) return false;
  fShownMs = fShown - fStartMs;
  double fLast = fStartMs;
  char sName[64];
  double fEnd = 0.0;
  for (const char* p = sLine + iRead; std::sscanf(p, " %63[^=]=%lf%n", sName, &fEnd, &iRead) == 2; p += iRead) {
    vPhases.emplace_back(sName, fEnd - fLast);
    fLast = fEnd;
  }
  vPhases.emplace_back("present", fShown - fLast);
  return true;
}

} // namespace bench
