#ifndef GAME_SCRIPT_MGBINDSOUND_H
#define GAME_SCRIPT_MGBINDSOUND_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The game's sound and effect globals (docs/lua-api.md, "Sounds and effects"): sounds, music, villagers' sounds
// and effects by name. Registered while a game is prepared, with the game's other static functions.
ErrorCodeID MGRegisterSoundGlobals(lua_State* L);

// The SoundInstance constructor, which save files call to start again the sounds they recorded. Registered with
// the game's other constructors.
ErrorCodeID MGRegisterSoundConstructors(lua_State* L);

#endif // GAME_SCRIPT_MGBINDSOUND_H
