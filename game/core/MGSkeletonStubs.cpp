// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the game-core work lands.
#include "game/core/MGGame.h"

// SKELETON (sound slice): MGGameSound.cpp.
void MGGame::InitSoundBookkeeping() {}
void MGGame::ReleaseSoundBookkeeping() {}
ErrorCodeID MGGame::PlayMusic(str, bool) { return 0; }
void MGGame::KillCurrentMusic() {}
void MGGame::UpdateSoundAttenuation() {}
ErrorCodeID MGGame::UpdateFX() { return 0; }
