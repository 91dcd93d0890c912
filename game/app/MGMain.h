#ifndef GAME_APP_MGMAIN_H
#define GAME_APP_MGMAIN_H

#include <functional>

#include "engine/core/HX2DErrorCodes.h"

#include "sdk/core/Exec.h"

class TPlatform;

// The SDK configuration the game sets before the platform starts.
void MGSetPlatformConfig();

// The main callback: run once by the platform with its platform object.
void GameMain(TPlatform* pPlatform, const char* pCommandLine);

// The whole program as its main() runs it: the platform configuration, then lw::Exec with GameMain (or fnMain, a
// callback that runs GameMain with some watching of its own), what the menu needs begun while the window is made.
// Returns the program's exit status.
int MGRunProgram(int argc, char** argv, const str& sDefaultDataDir, lw::MainCallback fnMain = GameMain,
                 const lw::BackendWrapper& fnWrap = nullptr);

// Begins, while the window is made (bWindow), decoding the main menu's large pictures, the compile check of the
// game's scripts and the error log's run (the previous run's log kept, the banner written: disk writes the menu's
// first frame need not wait for), on threads of their own; GameMain takes them over, and reports what the check found
// where it would have run it. Answers the wait for the check (see lw::BeforeWindowCallback), to be called before the
// platform starts. A headless run has no window to wait for: it does all three itself, as a run whose start did not
// call this.
std::function<void()> MGStartBeforeWindow(bool bWindow);

// Compiles every script of "scripts", "package/leveldesign" and "package/quests" once; each syntax error goes
// to the error log. 0 when all compile, ERROR_SCRIPT otherwise.
ErrorCodeID ValidScriptFiles();

#endif // GAME_APP_MGMAIN_H
