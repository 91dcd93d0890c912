#ifndef SDK_CORE_EXEC_H
#define SDK_CORE_EXEC_H

#include <functional>
#include <memory>

#include "sdk/core/Types.h"

class TPlatform;
class TUserFolderLock;

namespace lw {

class IBackend;

// The exit status of a copy that found its user folder taken by another copy.
const int kExitUserFolderInUse = 5;

using MainCallback = void (*)(TPlatform* pPlatform, const char* pCommandLine);
// Takes the backend the command line chose and answers the one the run goes on: the same, or one put in front of it
// (a test runner's own clock and input over a real window).
using BackendWrapper = std::function<std::unique_ptr<IBackend>(std::unique_ptr<IBackend>)>;
// Begins what the main callback will need and that needs neither the platform nor the window (reading and decoding
// files, compiling scripts, on threads of their own), while the window is made: on most machines, the longest part
// of a start. bWindow: a window is being made (not a headless run). Answers the wait for the part of that work that
// must be over before the platform starts (null when there is none): work that makes Lua states shares their
// process-wide budget with the platform's own script state, which has no lock.
using BeforeWindowCallback = std::function<void()> (*)(bool bWindow);

// The most frames --frames accepts: well past any scripted run, and far from the int it is kept in.
constexpr long kMaxFrames = 100000000;

struct CommandLine {
  bool bHelp = false;
  bool bHeadless = false;
  str sDataDir;
  str sUserDir;
  int iFrames = 0;  // 0: run until the player quits
  str sScreenshot;  // where the last frame of a --frames run is saved
  str sCalendarShift;  // seconds the game's calendar is moved on (a return after time away, without waiting)
  str sError;       // set when the arguments could not be read
  str sRaw;         // the arguments as one text, handed to the main callback
};

CommandLine ParseCommandLine(int argc, char** argv);
str UsageText(const char* pProgram);

// Takes the user folder for this run (held while the lock lives). A copy that finds it taken by another copy says
// why on stderr, in the error log and in the backend's message box, and gets false: it must not start.
bool TakeUserFolder(TUserFolderLock& lock, IBackend& backend, const char* program);

// Starts the platform (the backend the command line chose; no silent fallback), runs the main callback
// once with the platform object and returns the program's exit status. The user folder is locked for the whole
// run first; when another copy holds it, nothing starts and the status is kExitUserFolderInUse. The data folder is --data, else
// $BRAMBLEWICK_DATA, else an installed program's share/bramblewick/data, else sDefaultDataDir; each may be a list
// of folders laid one over the other ("top:below"), all of which must exist. fnWrap, when given, gets the backend
// before it starts. fnBeforeWindow, when given, runs once the data and user folders are set and the user folder is
// taken, just before the backend starts; a run that ends before that point never calls it. The wait it answers is
// called once the backend has started, or failed to.
int Exec(int argc, char** argv, MainCallback fnMain, const str& sDefaultDataDir,
         const BackendWrapper& fnWrap = nullptr, BeforeWindowCallback fnBeforeWindow = nullptr);

} // namespace lw

#endif // SDK_CORE_EXEC_H
