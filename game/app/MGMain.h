#ifndef GAME_APP_MGMAIN_H
#define GAME_APP_MGMAIN_H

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

// Begins decoding the main menu's large pictures while the window is made (bWindow); GameMain takes them over. A
// headless run has no window to wait for: its menu starts them itself, as a run whose start did not call this.
void MGStartBeforeWindow(bool bWindow);

// Compiles every script of "scripts", "package/leveldesign" and "package/quests" once; each syntax error goes
// to the error log. 0 when all compile, ERROR_SCRIPT otherwise.
ErrorCodeID ValidScriptFiles();

#endif // GAME_APP_MGMAIN_H
