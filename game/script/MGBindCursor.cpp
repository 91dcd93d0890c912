// The mouse cursor's Lua global: the constructor of its animations, which "config/cursors.cfg" calls once per
// animation when the first menu starts the cursor.
#include "game/script/MGBindCursor.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGHost.h"
#include "game/script/MGLuaGlobals.h"
#include "sdk/script/TLuaTable.h"

namespace {

// CursorAnimation{ name, nb_frames, frames, hot_spot_x, hot_spot_y, delay }. Like every constructor it answers a
// handle whatever happens; a failure is reported and stops the game window's work.
int CursorAnimation(TLuaTable* pTable) {
  if (HX2D_REPORT_IF(pTable != NULL && pTable->IsTable(), ERROR_WRONG_LUA_PARAMETERS) != 0 ||
      HX2D_REPORT(MGAnimatedCursor::LoadAnimationFromLua( pTable )) != 0) {
    MGHost::Get()->SetGameWindowError();
  }
  return 0;
}

const MGLuaGlobal<> kGlobals[] = {
    {"CursorAnimation", MGLuaFunction<&CursorAnimation>},
};

} // namespace

ErrorCodeID MGRegisterCursorGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
