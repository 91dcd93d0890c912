#ifndef GAME_SCRIPT_MGLUAGLOBALS_H
#define GAME_SCRIPT_MGLUAGLOBALS_H

// The one way the game's Lua globals are declared: each binding file under game/script ends with a table of
// MGLuaGlobal entries, a name and how it is bound, and its Register function hands that table to
// MGRegisterGlobals. The entry's binder is one of the three forms of the engine's bindings:
//
//   const MGLuaGlobal<> kGlobals[] = {
//       {"GetNumTribes", MGLuaFunction<&GetNumTribes>},              // a free function
//   };
//   const MGLuaGlobal<MGTaskList> kTaskListGlobals[] = {
//       {"PopFrontTask", MGLuaMethod<&MGTaskList::PopFrontTask>},    // a member, on the object given
//   };
//   MGRegisterGlobals(L, kTaskListGlobals, pTaskList);
//   const MGLuaGlobal<> kGameGlobals[] = {
//       {"PauseGame", MGLuaInstanceMethod<&MGGame::PauseGame>},  // a member of the one game object
//       {"GameInfos", MGLuaInstanceMethod<&GameInfos>},        // int GameInfos(MGGame* pGame, TLuaTable* pTable)
//   };
//
// The instance form is for the objects that come and go while their globals stay (the game object, and what it
// owns): the object is its class's GetInstance at each call, so a global called after its object went warns, does
// nothing and gives its failure result (1, false, "", an empty table) instead of reaching freed memory.
//
// The Lua arguments and results convert as engine/lua/HX2DLuaBind.h says. Every global is also listed in
// docs/lua-api.md; a test fails when the two disagree.

#include <cstddef>

#include "engine/core/HX2DErrorCodes.h"
#include "engine/lua/HX2DLuaBind.h"

// One global of a binding table. O is the class of the object the table's members are called on (void for a
// table of free functions).
template <class O = void>
struct MGLuaGlobal {
  const char* pName;
  bool (*pfnBind)(lua_State* L, const char* pName, O* pObject);
};

// The binders. The object's class is taken from the table the entry stands in.
template <auto pfnTarget, class O>
bool MGLuaFunction(lua_State* L, const char* pName, O*) {
  return LuaBindFunction(L, pName, pfnTarget);
}
template <auto pMember, class O>
bool MGLuaMethod(lua_State* L, const char* pName, O* pObject) {
  return pObject && LuaBindMethod(L, pName, pObject, pMember);
}
template <auto pMember, class O>
bool MGLuaAdjustedMethod(lua_State* L, const char* pName, O* pObject) {
  return pObject && LuaBindAdjustedMethod(L, pName, pObject, pMember);
}

namespace mg_lua_detail {

// The class whose instance a target is called on: a member's class, or the class a function takes first.
template <class T>
struct InstanceTarget;
template <class C, class R, class... A>
struct InstanceTarget<R (C::*)(A...)> {
  typedef C Class;
};
template <class C, class R, class... A>
struct InstanceTarget<R (C::*)(A...) const> {
  typedef C Class;
};
template <class C, class R, class... A>
struct InstanceTarget<R (*)(C*, A...)> {
  typedef C Class;
};

} // namespace mg_lua_detail

// A member of the class's one instance (Class::GetInstance, read at every call), or a function taking it first.
template <auto pTarget, class O>
bool MGLuaInstanceMethod(lua_State* L, const char* pName, O*) {
  typedef typename mg_lua_detail::InstanceTarget<decltype(pTarget)>::Class C;
  return LuaBindInstanceMethod<&C::GetInstance>(L, pName, pTarget);
}

// Reports that the global sName could not be registered (the table's Register function then stops).
ErrorCodeID MGReportUnboundGlobal(const char* sName);

// Registers every global of the table, in table order, replacing earlier values; member entries are bound to
// pObject, which must outlive them. 0 on success; 1 after reporting the first global that could not be set (the
// ones before it stay set). The Lua stack is left as it was.
template <class O, size_t N>
ErrorCodeID MGRegisterGlobals(lua_State* L, const MGLuaGlobal<O> (&table)[N], O* pObject = nullptr) {
  for (const MGLuaGlobal<O>& global : table) {
    if (!global.pfnBind(L, global.pName, pObject)) return MGReportUnboundGlobal(global.pName);
  }
  return 0;
}

#endif // GAME_SCRIPT_MGLUAGLOBALS_H
