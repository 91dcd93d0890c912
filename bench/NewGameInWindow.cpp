/*
 * Times a new game in a real SDL window, using two processes joined by one line of text. The bench
 * side, RunInAWindow, starts this same executable again through the shell with an environment
 * variable set, and reads back its first line of output. The child side, RunNewGameInWindow, makes
 * a throwaway user folder with a tribe, hooks a frame callback into the platform and lets GameMain
 * run. The callback goes through the phases in order: click, loading, sixty frames of play, quit.
 * The figures gathered on the way are printed once GameMain has returned.
 */
#include "bench/NewGameInWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/SampleLevel.h"
#include "game/app/MGMain.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/ui/TWindowManager.h"

namespace bench {

// On success sUser holds the real folder name, since mkdtemp fills in the X's in place, and the
// caller must remove that folder. On false no root or setting has been touched.
bool PrepareTribeWithoutSave(const char* sFolderPrefix, std::string& sUser) {
  sUser = (std::filesystem::temp_directory_path() / (str(sFolderPrefix) + "-XXXXXX")).string();
  if (!mkdtemp(&sUser[0])) return false;
  lw::SetUserRoot(sUser);
  lw::SetDataRoots(lw::SplitPathList(BW_DATA_ROOTS));
  // The last argument, 0, keeps a sound driver the environment already names.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  MGSettings::CreateInstance()->CreateNewTribe("Bench");
  MGSettings::DestroyInstance();
  MGSetPlatformConfig();
  return true;
}

// The press and the release are posted as events, not handled on the spot. The point is the mean
// of the edges: left 100 and right 300 give x 200.
void ClickTheMiddleOf(TPlatform& platform, const TWindow* pWindow) {
  const TRect rect = pWindow->GetScreenRect();
  for (int iType : {TEvent::kMouseDown, TEvent::kMouseUp}) {
    TEvent ev(iType);
    ev.point = TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    platform.PostEvent(ev);
  }
}

bool ClickNewGame(TPlatform& platform, TWindowManager& windowManager) {
  TWindow* pNewGame = windowManager.GetRootWindow()->GetChildWindow("startover", -1);
  if (!pNewGame) return false;
  ClickTheMiddleOf(platform, pNewGame);
  return true;
}

// sEnvironment goes before the command as it is, so a value with spaces must arrive already
// quoted. On true, sLine holds the child's first line, cut at 511 characters.
bool RunInAWindow(benchmark::State& state, const std::string& sEnvironment, char (&sLine)[512]) {
  std::error_code ec;
  // Resolved here because inside the shell /proc/self would name the shell.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    state.SkipWithError("the bench program cannot find itself");
    return false;
  }
  const str sCommand = sEnvironment + " '" + self.string() + "' 2>/dev/null";
  FILE* pChild = popen(sCommand.c_str(), "r");
  sLine[0] = '\0';
  const bool bRead = pChild && std::fgets(sLine, sizeof sLine, pChild) != nullptr;
  // pclose waits for the child to end; a non-zero status rejects even a line that was read.
  const int iStatus = pChild ? pclose(pChild) : -1;
  if (!bRead || iStatus != 0 || std::strncmp(sLine, "error", 5) == 0) {
    state.SkipWithError(bRead ? sLine : "the game in a window did not start");
    return false;
  }
  return true;
}

const char* const kNewGameInWindowVariable = "BW_BENCH_NEW_GAME_IN_WINDOW";

// Returns 0 after a result line, 1 after an error line, and 2 with nothing printed when the folder
// could not be made.
int RunNewGameInWindow() {
  using Clock = std::chrono::steady_clock;
  // The very first start would ask for a tribe instead.
  std::string sUser;
  if (!PrepareTribeWithoutSave("bw-bench-window", sUser)) return 2;
  auto pBackend = std::make_unique<lw::SdlBackend>();
  str sError;
  if (!pBackend->Init(lw::BackendOptions(), sError)) {
    std::printf("error %s\n", sError.c_str());
    return 1;
  }
  const int kClickFrame = 5;
  // The frames of play after the first, watched for work the loading left to them.
  const int kPlayFrames = 60;
  // Enough for a loading many times slower than today's.
  const int kMaxFrames = 3000;
  TPlatform platform(std::move(pBackend), kMaxFrames);
  TWindowManager windowManager;
  Clock::time_point click, last;
  // A negative fNewGame means play has not been reached; the callback and the final check both
  // rely on it.
  double fLongest = 0.0, fNewGame = -1.0, fClickCpu = 0.0, fNewGameCpu = 0.0, fLastCpu = 0.0;
  double fLongestPlay = 0.0, fLongestPlayCpu = 0.0, fPlayCpu = 0.0;
  int iLoadingFrames = 0, iPlayFrames = 0;
  size_t uCopiesLeft = 0;
  bool bPlaying = false;
  platform.AddFrameCallback([&](uint32_t) {
    const Clock::time_point now = Clock::now();
    if (platform.GetFrameCount() == kClickFrame) {
      if (!ClickNewGame(platform, windowManager)) return;
      click = last = now;
      fClickCpu = ThreadMicroseconds();
      return;
    }
    if (platform.GetFrameCount() < kClickFrame || iPlayFrames >= kPlayFrames) return;
    // Each frame from one start to the next: the game's work, the drawing and the wait for the frame's turn.
    const double fFrame = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    // If frame 100 finds the game playing, frame 101 sets fNewGame and still counts as loading
    // (frames 6 to 101, 96 in all), and frames 102 to 161 are the sixty of play.
    if (fNewGame >= 0.0) {
      const double fCpu = ThreadMicroseconds();
      fLongestPlay = std::max(fLongestPlay, fFrame);
      fLongestPlayCpu = std::max(fLongestPlayCpu, (fCpu - fLastCpu) / 1000.0);
      fPlayCpu += (fCpu - fLastCpu) / 1000.0;
      // Each frame on its own too, for whoever runs this by hand (the bench reads stdout alone).
      std::fprintf(stderr, "play_frame %d %.2f %.2f\n", iPlayFrames + 1, fFrame, (fCpu - fLastCpu) / 1000.0);
      fLastCpu = fCpu;
      if (++iPlayFrames == kPlayFrames) {
        // Copies still left are made later, out of what this bench sees.
        if (MGGameWindow* pWindow = MGGameWindow::GetInstance()) uCopiesLeft = pWindow->CountCopiesLeft();
        windowManager.GetScript()->DoLuaString("QuitGame()");
      }
      return;
    }
    fLongest = std::max(fLongest, fFrame);
    ++iLoadingFrames;
    MGGameWindow* pWindow = MGGameWindow::GetInstance();
    MGGame* pGame = MGGame::GetInstance();
    // The first game frame has been drawn and shown once the frame after the one that found the game playing
    // begins.
    if (bPlaying) {
      fNewGame = std::chrono::duration<double, std::milli>(now - click).count();
      // Starts the CPU count for play, so the first play frame is not charged with the loading.
      fLastCpu = ThreadMicroseconds();
      fNewGameCpu = (fLastCpu - fClickCpu) / 1000.0;
      return;
    }
    // Evaluated after the test above, which delays its effect by one frame.
    bPlaying = pWindow && pGame && pWindow->GetLoadingStep() == MGGameWindow::kPlaying &&
               pGame->GetGameState() == GameState::PLAYING;
  });
  GameMain(&platform, "");
  std::error_code ec;
  std::filesystem::remove_all(sUser, ec);
  if (fNewGame < 0.0) {
    std::printf("error the game did not reach its first frame of play in %d frames\n", kMaxFrames);
    return 1;
  }
  if (iPlayFrames < kPlayFrames) {
    std::printf("error the game stopped after %d of its first %d frames of play\n", iPlayFrames, kPlayFrames);
    return 1;
  }
  // The order and number of these eight fields must match the sscanf in BM_NewGameInAWindow, which
  // refuses the line otherwise.
  std::printf("new_game %.3f %.3f %d %.3f %.3f %.3f %.3f %zu\n", fNewGame, fLongest, iLoadingFrames, fNewGameCpu,
              fLongestPlay, fLongestPlayCpu, fPlayCpu, uCopiesLeft);
  return 0;
}

} // namespace bench
