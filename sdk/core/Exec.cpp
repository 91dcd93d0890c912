/*
 * Takes a run from its command line to its exit code. The arguments are parsed into a CommandLine
 * first, then the data and user roots are set, the user folder is locked, the backend is started,
 * and the game's own callback runs inside a TPlatform and a TWindowManager. Each stage relies on
 * the ones before it: the lock and the error log need the user root, and the backend is
 * initialised only once the lock has answered. A stage that fails ends the run with its own
 * message and a nonzero code.
 */
#include "sdk/core/Exec.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TWallClock.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TUserFolderLock.h"
#include "sdk/ui/TWindowManager.h"

namespace lw {

namespace fs = std::filesystem;

// Stops at the first mistake, with sError set and the later arguments unread. An option given
// twice keeps its last value.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine cl;
  for (int i = 1; i < argc; ++i) {
    str arg = argv[i];
    if (!cl.sRaw.empty()) cl.sRaw += ' ';
    cl.sRaw += arg;
    // Moves i past the value, so the loop does not read it as an option. Whatever follows is
    // taken, even a word starting with dashes: "--data --headless" reads from a folder named
    // "--headless".
    auto takeValue = [&](str& out) {
      if (i + 1 >= argc) {
        cl.sError = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      cl.sRaw += ' ';
      cl.sRaw += out;
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      cl.bHelp = true;
    } else if (arg == "--headless") {
      cl.bHeadless = true;
    } else if (arg == "--data") {
      if (!takeValue(cl.sDataDir)) return cl;
    } else if (arg == "--user-dir") {
      if (!takeValue(cl.sUserDir)) return cl;
    } else if (arg == "--screenshot") {
      if (!takeValue(cl.sScreenshot)) return cl;
    } else if (arg == "--calendar-shift") {
      if (!takeValue(cl.sCalendarShift)) return cl;
      // Only the check matters here: the number is dropped, and Exec hands the text itself to the
      // configuration.
      long long iShift = 0;
      if (!ParseCalendarShift(cl.sCalendarShift, iShift)) {
        cl.sError = Format("--calendar-shift needs a whole number of seconds from -%lld to %lld (a hundred years), "
                           "not \"%s\"",
                           kMaxCalendarShift, kMaxCalendarShift, cl.sCalendarShift.c_str());
        return cl;
      }
    } else if (arg == "--frames") {
      str value;
      if (!takeValue(value)) return cl;
      char* end = nullptr;
      long n = std::strtol(value.c_str(), &end, 10);
      // "12x" fails because parsing stops at the x, an empty value because nothing was parsed. A
      // number too large for a long comes back from strtol as the largest long, for the upper
      // bound to catch.
      if (end == value.c_str() || *end != '\0' || n <= 0 || n > kMaxFrames) {
        cl.sError = Format("--frames needs a whole number from 1 to %ld, not \"%s\"", kMaxFrames, value.c_str());
        return cl;
      }
      cl.iFrames = static_cast<int>(n);
    } else {
      cl.sError = "unknown option \"" + arg + "\"";
      return cl;
    }
  }
  return cl;
}

str UsageText(const char* pProgram) {
  return Format(
      "Usage: %s [options]\n"
      "  --help          show this text and exit\n"
      "  --headless      run without a window or sound (for tests and scripted runs)\n"
      "  --data DIR      read the game data from DIR (DIR1:DIR2... reads DIR1 laid over DIR2)\n"
      "  --user-dir DIR  keep saves, settings and the error log in DIR\n"
      "  --frames N      quit cleanly after N frames (1 to %ld)\n"
      "  --screenshot F  with --frames, save the last frame drawn to the PNG file F\n"
      "  --calendar-shift S  move the game's calendar on by S seconds (a return after time away)\n",
      pProgram, kMaxFrames);
}

namespace {

// The option wins over the environment variable, that one over an installed folder, and the
// default comes last. A variable set to nothing still counts as set.
str FindDataDir(const CommandLine& cl, const str& sDefault) {
  if (!cl.sDataDir.empty()) return cl.sDataDir;
  if (const char* env = std::getenv("BRAMBLEWICK_DATA")) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // From /usr/bin/game this gives /usr/share/bramblewick/data once the ".." is folded away.
    fs::path installed = exe.parent_path() / ".." / "share" / "bramblewick" / "data";
    if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
  }
  return sDefault;
}

// What ends the run before or after the game's own log is open still goes to the error log, appended: the log
// may belong to a copy that is running right now.
void AppendToErrorLog(const str& sText) {
  TFile log;
  if (!log.Open("user:MG_Errors.log", TFile::kAppend)) return;
  // The leading line break keeps the entry off a last line that another copy may have left
  // unfinished.
  const str line = "\r\nERROR : " + sText + ".\n";
  log.Write(line.data(), static_cast<long>(line.size()));
  log.Close();
}

} // namespace

// Answers whether the start may go on; only a folder in use by another copy stops it.
bool TakeUserFolder(TUserFolderLock& lock, IBackend& backend, const char* program) {
  str error;
  switch (lock.Acquire(error)) {
    case TUserFolderLock::kLocked:
      // Nobody else writes here now: temporary files still lying around are what a killed run left.
      TFile::RemoveStaleTempFiles();
      return true;
    case TUserFolderLock::kInUse:
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      AppendToErrorLog("this copy did not start: " + error);
      // Started from a desktop, the copy has no terminal: without the box, nothing would seem to happen.
      backend.ShowMessageBox(TPlatform::GetConfig("kGameName", "Bramblewick"), error);
      return false;
    case TUserFolderLock::kUnavailable:
      // Without locks (a read-only or network folder) the game still plays; only a second copy goes unnoticed.
      std::fprintf(stderr, "%s: warning: %s\n", program, error.c_str());
      return true;
  }
  return true;
}

int Exec(int argc, char** argv, MainCallback fnMain, const str& sDefaultDataDir, const BackendWrapper& fnWrap,
         BeforeWindowCallback fnBeforeWindow) {
  CommandLine cl = ParseCommandLine(argc, argv);
  const char* program = argc > 0 ? argv[0] : "bramblewick";
  // Errors are looked at before help, so "--help" beside an unknown option still ends with 2.
  if (!cl.sError.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program, cl.sError.c_str(), UsageText(program).c_str());
    return 2;
  }
  if (cl.bHelp) {
    std::fputs(UsageText(program).c_str(), stdout);
    return 0;
  }

  std::vector<str> dataDirs = SplitPathList(FindDataDir(cl, sDefaultDataDir));
  std::error_code ec;
  // An empty list would skip the loop below and start without data; an empty name fails its folder
  // check instead.
  if (dataDirs.empty()) dataDirs.push_back("");
  for (str& dir : dataDirs) {
    if (!fs::is_directory(dir, ec)) {
      std::fprintf(stderr, "%s: the game data folder \"%s\" does not exist (use --data DIR)\n", program, dir.c_str());
      return 1;
    }
    // Made absolute so that a later change of the working directory does not move the data.
    dir = fs::absolute(dir, ec).lexically_normal().string();
  }
  SetDataRoots(dataDirs);
  if (!cl.sCalendarShift.empty()) TPlatform::SetConfig("calendar_shift", cl.sCalendarShift);
  SetUserRoot(cl.sUserDir.empty() ? DefaultUserRoot() : fs::absolute(cl.sUserDir, ec).string());
  // What is made again on each start otherwise is kept with the player's own files.
  if (!cl.bHeadless) PrepareSdlStart(GetUserRoot() + "/cache");
  std::unique_ptr<IBackend> backend = cl.bHeadless ? CreateHeadlessBackend() : CreateSdlBackend();
  // The wrapper takes ownership and must give a backend back: it is used right below without a
  // check.
  if (fnWrap) backend = fnWrap(std::move(backend));
  TUserFolderLock userFolderLock;
  if (!TakeUserFolder(userFolderLock, *backend, program)) return kExitUserFolderInUse;
  const std::function<void()> fnWaitBeforeWindow = fnBeforeWindow ? fnBeforeWindow(!cl.bHeadless) : nullptr;

  BackendOptions options;
  options.title = TPlatform::GetConfig("kGameName", "Bramblewick");
  str error;
  const bool bStarted = backend->Init(options, error);
  // Called before the result is looked at, so that a failed start waits as well.
  if (fnWaitBeforeWindow) fnWaitBeforeWindow();
  if (!bStarted) {
    std::fprintf(stderr, "%s: %s\n(--headless runs without a window)\n", program, error.c_str());
    return 1;
  }

  int exitCode = 0;
  {
    // The platform owns the backend from here on and the local pointer is null, hence GetBackend()
    // below.
    TPlatform platform(std::move(backend), cl.iFrames);
    platform.SetScreenshotPath(cl.sScreenshot);
    {
      // Its scope ends before the shutdown, so the window manager is destroyed while platform and
      // backend still stand.
      TWindowManager windowManager;
      fnMain(&platform, cl.sRaw.c_str());
    }
    exitCode = platform.GetExitCode();
    if (platform.GetBackend()->IsDisplayLost()) {
      const str reason = "the connection to the display was lost; the game has ended";
      std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
      AppendToErrorLog(reason);
      // A code the game chose itself is kept: 0 becomes 1, 3 stays 3.
      if (exitCode == 0) exitCode = 1;
    }
    platform.GetBackend()->Shutdown();
  }
  return exitCode;
}

} // namespace lw
