#include "bench/ProgramLoads.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "bench/MachineProbe.h"
#include "bench/NewGameInWindow.h"
#include "bench/SampleLevel.h"
#include "game/app/MGMain.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/script/MGSaveWriter.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace bench {

const char* const kProgramLoadsVariable = "BW_BENCH_PROGRAM_LOADS";
const char* const kProgramLoadsFolderVariable = "BW_BENCH_PROGRAM_LOADS_FOLDER";
const char* const kProgramLoadsWindowVariable = "BW_BENCH_PROGRAM_LOADS_WINDOW";
const char* const kProgramLoadsLevelVariable = "BW_BENCH_PROGRAM_LOADS_LEVEL";
const char* const kPlanPrepare = "prepare";
const char* const kPlanNewGame = "new_game";
const char* const kPlanContinue = "continue";

namespace {

using Clock = std::chrono::steady_clock;

const char* const kMenuLayout = "scripts/mainmenu.lua";
// The menu's buttons, as its layout names them.
const char* const kNewGameButton = "startover";
const char* const kContinueButton = "play";
// The menu is shown at least so many frames, and so long, before the click, as a player's is (a headless frame takes
// no time: the program waits out the rest).
const int kMenuFrames = 5;
const double kMenuMs = 1000.0;
// The village played after a load before it is saved, in frames of the game's tick.
const int kPlayedFrames = 3000 / 33;
const int kMaxFrames = 20000;

// A backend whose waits for the frame's turn are timed: what is left of a frame is its work.
template <class TBackend>
class WaitTimed : public TBackend {
 public:
  void WaitUntil(uint32_t uMs) override {
    const Clock::time_point start = Clock::now();
    TBackend::WaitUntil(uMs);
    m_fWaitedMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  double m_fWaitedMs = 0.0;
};

// What the process holds (resident), and of it in huge pages, in KiB.
void Resident(double& fKiB, double& fHugeKiB) {
  fKiB = fHugeKiB = 0.0;
  std::ifstream status("/proc/self/smaps_rollup");
  for (std::string sLine; std::getline(status, sLine);) {
    std::istringstream in(sLine);
    std::string sKey;
    double fValue = 0.0;
    in >> sKey >> fValue;
    if (sKey == "Rss:") fKiB = fValue;
    if (sKey == "AnonHugePages:") fHugeKiB = fValue;
  }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool ClickMenuButton(TPlatform& platform, TWindowManager& windowManager, const char* sButton) {
  TWindow* pButton = windowManager.GetRootWindow()->GetChildWindow(sButton, -1);
  if (!pButton || !pButton->IsShownOnScreen()) return false;
  ClickTheMiddleOf(platform, pButton);
  return true;
}

// A level in sLevelFolder that starts with iVillagers: the data's "config/init.cfg" (the sample's, read before the
// folder is laid over it, with its own 8 villagers) and the grown village's villagers past the eighth, placed as
// they were grown.
bool WriteGrownLevel(const std::string& sLevelFolder, int iVillagers) {
  str sSample;
  if (!TFile::ReadAll("config/init.cfg", sSample)) return false;
  std::error_code ec;
  std::filesystem::create_directories(sLevelFolder + "/config", ec);
  std::ofstream out(sLevelFolder + "/config/init.cfg", std::ios::binary | std::ios::trunc);
  out << sSample << "\n-- The sample village grown by the bench.\n";
  for (int i = kSampleVillagers; i < iVillagers; ++i) out << VillagerOnTheGreen(i) << "\n";
  out.close();
  return !ec && out.good();
}

} // namespace

int RunProgramLoadsHere(const char* sPlanText, const char* sUserFolder, const char* sLevelFolder, bool bWindow) {
  if (!sUserFolder || !*sUserFolder) {
    std::printf("error no user folder was given\n");
    return 2;
  }
  std::istringstream plan(sPlanText);
  std::string sPlan;
  int iVillagers = kSampleVillagers;
  plan >> sPlan >> iVillagers;
  const bool bPrepare = sPlan == kPlanPrepare, bContinue = sPlan == kPlanContinue;
  if (!bPrepare && !bContinue && sPlan != kPlanNewGame) {
    std::printf("error no such plan: %s\n", sPlanText);
    return 2;
  }
  lw::SetUserRoot(sUserFolder);
  std::vector<str> vDataRoots = lw::SplitPathList(BW_DATA_ROOTS);
  const std::string sLevel = sLevelFolder ? sLevelFolder : "";
  // "prepare" writes the level from the game's own data: the folder is laid over it only for the plans after.
  if (!sLevel.empty() && !bPrepare) vDataRoots.insert(vDataRoots.begin(), sLevel);
  lw::SetDataRoots(vDataRoots);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  MGSetPlatformConfig();
  if (bPrepare) {
    // A player who has made a tribe and has no save yet: the main menu offers "New game".
    MGSettings::CreateInstance()->CreateNewTribe("Bench");
    MGSettings::DestroyInstance();
  }
  std::unique_ptr<lw::IBackend> pBackend;
  double* pWaited = nullptr;
  if (bWindow) {
    auto pSdl = std::make_unique<WaitTimed<lw::SdlBackend>>();
    pWaited = &pSdl->m_fWaitedMs;
    pBackend = std::move(pSdl);
  } else {
    auto pHeadless = std::make_unique<WaitTimed<lw::HeadlessBackend>>();
    pWaited = &pHeadless->m_fWaitedMs;
    pBackend = std::move(pHeadless);
  }
  str sError;
  if (!pBackend->Init(lw::BackendOptions(), sError)) {
    std::printf("error %s\n", sError.c_str());
    return 1;
  }
  TPlatform platform(std::move(pBackend), kMaxFrames);
  TWindowManager windowManager;
  std::vector<LoadFigures> vLoads;
  str sFailed;
  bool bDone = false;
  // Where the run is: the menu shown since iMenuSince (-1: not yet), a load begun, the first frame of play
  // found (and, when the plan says so, the village played and saved).
  int iMenuSince = -1, iPlayingSince = -1;
  Clock::time_point menuSince;
  bool bLoading = false, bPlaying = false;
  LoadFigures load;
  Clock::time_point click, last;
  double fClickCpu = 0.0, fLastCpu = 0.0, fLastWaited = 0.0, fClickKiB = 0.0, fClickHugeKiB = 0.0;
  long lClickFaults = 0;
  const auto Quit = [&]() { windowManager.GetScript()->DoLuaString("QuitGame()"); };
  const auto Fail = [&](const str& sWhy) {
    sFailed = sWhy;
    Quit();
  };
  platform.AddFrameCallback([&](uint32_t) {
    if (bDone || !sFailed.empty()) return;
    const int iFrame = platform.GetFrameCount();
    const Clock::time_point now = Clock::now();
    const double fCpu = ThreadMicroseconds();
    if (!bLoading && !bPlaying) {
      TModalWindow* pTop = windowManager.GetTopModalWindow();
      const bool bMenu = pTop && pTop->GetLayoutPath() == kMenuLayout && !MGGameWindow::GetInstance();
      if (!bMenu) {
        iMenuSince = -1;
        return;
      }
      if (iMenuSince < 0) {
        iMenuSince = iFrame;
        menuSince = now;
      }
      if (iFrame - iMenuSince < kMenuFrames) return;
      if (Ms(now - menuSince) < kMenuMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
      }
      const char* sButton = bContinue ? kContinueButton : kNewGameButton;
      if (!ClickMenuButton(platform, windowManager, sButton)) {
        return Fail(str("the main menu has no \"") + sButton + "\" button to click");
      }
      bLoading = true;
      load = LoadFigures();
      lClickFaults = static_cast<long>(PageFaults());
      Resident(fClickKiB, fClickHugeKiB);
      // The clocks start after the bench's own readings, which are no part of the first frame's work.
      click = last = Clock::now();
      fClickCpu = fLastCpu = ThreadMicroseconds();
      fLastWaited = *pWaited;
      return;
    }
    if (bLoading) {
      // Each frame from one look to the next: the game's work, the drawing and the showing, the wait for the
      // frame's turn left out.
      const double fFrameMs = Ms(now - last) - (*pWaited - fLastWaited), fFrameCpuMs = (fCpu - fLastCpu) / 1000.0;
      load.m_fLongestWallMs = std::max(load.m_fLongestWallMs, fFrameMs);
      load.m_fLongestCpuMs = std::max(load.m_fLongestCpuMs, fFrameCpuMs);
      ++load.m_iFrames;
      // Each frame on its own too, with the loading stage it ended in, for whoever runs this by hand (the bench
      // reads stdout alone).
      MGGameWindow* pAt = MGGameWindow::GetInstance();
      std::fprintf(stderr, "loading_frame %zu %d %.2f %.2f stage %d at %.3f\n", vLoads.size() + 1, load.m_iFrames,
                   fFrameMs, fFrameCpuMs, pAt ? pAt->GetLoadingStep() : -1,
                   std::chrono::duration<double>(now.time_since_epoch()).count());
      last = now;
      fLastCpu = fCpu;
      fLastWaited = *pWaited;
      MGGameWindow* pWindow = MGGameWindow::GetInstance();
      MGGame* pGame = MGGame::GetInstance();
      if (pWindow && pWindow->HasError()) return Fail("the game window stopped on an error (see MG_Errors.log)");
      // The frame after the one whose loading step found the game playing: the first frame of play has been drawn
      // and shown.
      if (iPlayingSince < 0) {
        if (pWindow && pGame && pWindow->GetLoadingStep() == MGGameWindow::kPlaying &&
            pGame->GetGameState() == GameState::PLAYING)
          iPlayingSince = iFrame;
        return;
      }
      const long lFaults = static_cast<long>(PageFaults()) - lClickFaults;
      double fKiB = 0.0, fHugeKiB = 0.0;
      Resident(fKiB, fHugeKiB);
      const double fHugePages = std::max(0.0, fHugeKiB - fClickHugeKiB) / 2048.0;
      load.m_fWallMs = Ms(now - click);
      load.m_fCpuMs = (fCpu - fClickCpu) / 1000.0;
      load.m_lFaults = lFaults;
      load.m_fFreshMiB =
          (std::max(0.0, static_cast<double>(lFaults) - fHugePages) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           1024.0 + fHugePages * 2048.0) / 1024.0;
      load.m_fResidentMiB = (fKiB - fClickKiB) / 1024.0;
      vLoads.push_back(load);
      bLoading = false;
      bPlaying = true;
      iPlayingSince = iFrame;
      if (bPrepare) {
        pGame->SetInLinearTutorial(false);
        if (iVillagers != kSampleVillagers) {
          RemoveVillagers();
          if (!AddVillagersOnTheGreen(iVillagers, windowManager.GetScript())) return Fail("a villager could not be made");
          if (!GiveJobs(iVillagers, windowManager.GetScript())) return Fail("the jobs could not be given");
          if (!sLevel.empty() && !WriteGrownLevel(sLevel, iVillagers)) {
            return Fail("the level of the grown village could not be written");
          }
        }
      }
      return;
    }
    // Playing, after a load.
    if (bPrepare) {
      if (iFrame - iPlayingSince < kPlayedFrames) return;
      if (MGSaveWriter::Get().Save() != 0) return Fail("the village could not be saved");
      bDone = true;
      return Quit();
    }
    if (bContinue || vLoads.size() == 2) {
      bDone = true;
      return Quit();
    }
    // Back to the menu, for the second new game.
    bPlaying = false;
    iPlayingSince = iMenuSince = -1;
    MGGameWindow::GetInstance()->ReturnToMainMenu();
  });
  GameMain(&platform, "");
  if (!sFailed.empty()) {
    std::printf("error %s\n", sFailed.c_str());
    return 1;
  }
  if (!bDone) {
    std::printf("error the plan \"%s\" did not end in %d frames\n", sPlanText, kMaxFrames);
    return 1;
  }
  std::printf("loads %zu", vLoads.size());
  for (const LoadFigures& l : vLoads) {
    std::printf(" %.3f %.3f %.3f %.3f %d %ld %.3f %.3f", l.m_fWallMs, l.m_fCpuMs, l.m_fLongestWallMs, l.m_fLongestCpuMs,
                l.m_iFrames, l.m_lFaults, l.m_fFreshMiB, l.m_fResidentMiB);
  }
  std::printf("\n");
  return 0;
}

bool RunProgramLoads(benchmark::State& state, const std::string& sPlan, const std::string& sUserFolder,
                     const std::string& sLevelFolder, bool bWindow, std::vector<LoadFigures>& vLoads) {
  vLoads.clear();
  char sLine[512];
  const std::string sEnvironment = std::string(kProgramLoadsVariable) + "='" + sPlan + "' " +
                                   kProgramLoadsFolderVariable + "='" + sUserFolder + "' " +
                                   kProgramLoadsLevelVariable + "='" + sLevelFolder + "' " +
                                   kProgramLoadsWindowVariable + "=" + (bWindow ? "1" : "0");
  if (!RunInAWindow(state, sEnvironment, sLine)) return false;
  std::istringstream in(sLine);
  std::string sWord;
  size_t uLoads = 0;
  in >> sWord >> uLoads;
  for (size_t i = 0; in && i < uLoads; ++i) {
    LoadFigures l;
    in >> l.m_fWallMs >> l.m_fCpuMs >> l.m_fLongestWallMs >> l.m_fLongestCpuMs >> l.m_iFrames >> l.m_lFaults >>
        l.m_fFreshMiB >> l.m_fResidentMiB;
    if (in) vLoads.push_back(l);
  }
  if (sWord != "loads" || vLoads.size() != uLoads) {
    state.SkipWithError(sLine);
    return false;
  }
  return true;
}

} // namespace bench
