// The work a quest element or a villager's table gives: each constructor builds one action from its table and
// leaves it on the pending-object list for the enclosing constructor; it stays in its queue once it is done.
#include "game/script/MGBindWork.h"

#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/actions/MGTimedWork.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"

namespace {

// A gathering names no source and takes nothing for no time unless its table says otherwise.
ErrorCodeID BuildGather(TLuaTable* pTable) {
  return MGBuildAction<MGGather, MGGatherDesc>(
      pTable, [](TLuaTable* t, MGGatherDesc* d) { return MGGather::LoadFromLua(t, d, "", 0, 0.f); });
}

ErrorCodeID BuildDeposit(TLuaTable* pTable) {
  return MGBuildAction<MGDeposit, MGDepositDesc>(
      pTable, [](TLuaTable* t, MGDepositDesc* d) { return MGDeposit::LoadFromLua(t, d); });
}

ErrorCodeID BuildEat(TLuaTable* pTable) { return MGBuildAction<MGEat, MGEatDesc>(pTable, &MGEat::LoadFromLua); }

template <class TWork>
ErrorCodeID BuildTimedWork(TLuaTable* pTable) {
  return MGBuildAction<TWork, typename TWork::Desc>(
      pTable, [](TLuaTable* t, typename TWork::Desc* d) { return TWork::LoadFromLua(t, d, ""); });
}

// In the order of the game's table of globals.
const MGLuaGlobal<> kGlobals[] = {
    {"Gather", MGLuaFunction<&MGConstructAction<&BuildGather>>},
    {"Deposite", MGLuaFunction<&MGConstructAction<&BuildDeposit>>},
    {"Fix", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGFix>>>},
    {"Eat", MGLuaFunction<&MGConstructAction<&BuildEat>>},
    {"Inspect", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGInspect>>>},
    {"Musique", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGMusic>>>},
    {"Sweep", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGSweep>>>},
    {"Sow", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGSow>>>},
    {"Clean", MGLuaFunction<&MGConstructAction<&BuildTimedWork<MGClean>>>},
};

} // namespace

ErrorCodeID MGRegisterWorkGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
