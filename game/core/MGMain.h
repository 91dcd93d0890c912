#ifndef GAME_CORE_MGMAIN_H
#define GAME_CORE_MGMAIN_H

class TPlatform;

// The SDK configuration the game sets before the platform starts.
void MGSetPlatformConfig();

// The main callback: run once by the platform with its platform object.
void GameMain(TPlatform* pPlatform, const char* pCommandLine);

#endif // GAME_CORE_MGMAIN_H
