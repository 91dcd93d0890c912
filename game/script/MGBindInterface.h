#ifndef GAME_SCRIPT_MGBINDINTERFACE_H
#define GAME_SCRIPT_MGBINDINTERFACE_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The globals of the interface windows a game opens: the information panel, the task list, the pseudo tooltip and
// the tutorial switch (docs/lua-api.md, "Interface windows"). Each finds its window when it is called; without the
// window it does nothing.
ErrorCodeID MGRegisterInterfaceGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDINTERFACE_H
