#ifndef GAME_APP_MGMAIN_H
#define GAME_APP_MGMAIN_H

#include "engine/core/HX2DErrorCodes.h"

class TPlatform;

// The SDK configuration the game sets before the platform starts.
void MGSetPlatformConfig();

// The main callback: run once by the platform with its platform object.
void GameMain(TPlatform* pPlatform, const char* pCommandLine);

// Compiles every script of "scripts", "package/leveldesign" and "package/quests" once; each syntax error goes
// to the error log. 0 when all compile, ERROR_SCRIPT otherwise.
ErrorCodeID ValidScriptFiles();

#endif // GAME_APP_MGMAIN_H
