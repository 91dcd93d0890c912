#ifndef ENGINE_LUA_HX2DLUABIND_H
#define ENGINE_LUA_HX2DLUABIND_H

// Program functions exposed to Lua as globals. Each global is a C closure whose one upvalue is a userdata
// record naming the target: a free function, or an object and one of its member functions (optionally with
// a byte adjustment of the object pointer). The closure's C function is a trampoline shared by every
// target of the same call signature: it converts the Lua arguments by position, calls the target and
// pushes its result. Trampolines check nothing and never raise a Lua error: missing arguments arrive as
// nil and convert to "", 0, false or a table wrapper around nil; extra arguments are ignored.
//
//   LuaBindFunction(L, "GetFoodStock", &GetFoodStock);
//   LuaBindMethod(L, "ErrorCatched", pGameWindow, &MGGameWindow::ErrorCatched);
//   LuaBindAdjustedMethod(L, "SetGameSpeed", pGame, &MGGame::SetGameSpeed);
//
// An object's pointer is copied into the record when its global is registered: the object must outlive the
// closure, or the closure must be detached from it (LuaDetachBoundObject) before the object goes - unbinding the
// global is not enough, since a script may have kept a copy of it (Kept = DisableInput). A detached closure does
// nothing, logs a warning naming itself and gives its failure result. A global on the one instance of a class that
// comes and goes (the game object) finds it at each call instead, and outlives it safely:
//
//   LuaBindInstanceMethod<&MGGame::GetInstance>(L, "PauseGame", &MGGame::PauseGame);
//   LuaBindInstanceMethod<&MGGame::GetInstance>(L, "GameInfos", &GameInfos);  // int GameInfos(MGGame*, TLuaTable*)
//
// Called while there is no instance, such a global does nothing, logs a warning naming itself and gives its
// failure result (LuaPushFailure).
//
// Argument and result types:
//   str         argument: the text (a number gives its text, nil/boolean/table give "");  result: the text
//   int         argument: the number truncated toward zero into the int range, 0 for a non-number;
//               result: a number. A free function taking one table and returning int is a constructor:
//               its result goes to Lua as a light userdata holding that int (never nil).
//   unsigned    result only: a number from 0 to 4294967295
//   float       argument: the number in single precision (clamped into the float range, NaN gives 0);
//               result: a number
//   double      argument only: the number as it is, NaN and infinities included, and NaN for anything that is not
//               a number (nil, a table, a text that reads as none). For targets that refuse what is not a finite
//               number themselves, which a float argument would never let them see.
//   bool        argument: Lua truth (only nil and false are false, 0 is true); result: a boolean
//   TLuaTable*  argument: a wrapper on the value, valid during the call (deferred deletion, never delete it);
//               result: the table (handed to TLuaTable::DeferDelete, so return one made for the caller),
//               null gives a new empty table
// Parameters may be taken by value or by const reference (const str&).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <lua5.1/lua.hpp>

#include "sdk/core/Types.h"

class TLuaTable;

// Conversions shared by the trampolines and the Lua caller.
str LuaToStr(lua_State* L, int idx);
int LuaToInt(lua_State* L, int idx);
// A Lua number in single precision; values beyond the float range (infinities too) clamp to its largest value,
// and NaN gives 0.
float LuaNumberToFloat(double d);
inline float LuaToFloat(lua_State* L, int idx) { return LuaNumberToFloat(lua_tonumber(L, idx)); }
double LuaToDouble(lua_State* L, int idx);
// A number in single precision for a target that checks it: NaN stays NaN and a value beyond the float range
// becomes the infinity of its sign, so that the target's finiteness check refuses both.
float LuaNumberToFloatKeepingNaN(double d);
inline bool LuaToBool(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
TLuaTable* LuaArgToTable(lua_State* L, int idx);

inline void LuaPushInt(lua_State* L, int i) { lua_pushnumber(L, static_cast<lua_Number>(i)); }
inline void LuaPushUnsigned(lua_State* L, unsigned u) { lua_pushnumber(L, static_cast<lua_Number>(u)); }
inline void LuaPushFloat(lua_State* L, float f) { lua_pushnumber(L, static_cast<lua_Number>(f)); }
inline void LuaPushBool(lua_State* L, bool b) { lua_pushboolean(L, b ? 1 : 0); }
inline void LuaPushStr(lua_State* L, const str& s) { lua_pushlstring(L, s.data(), s.size()); }
void LuaPushTable(lua_State* L, TLuaTable* pTable);
inline void LuaPushHandle(lua_State* L, int i) {
  lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
}

// Sets the global sName to a closure of pfnTrampoline over a new userdata holding a copy of the uSize bytes
// at pRecord (upvalue 1) and the global's name (upvalue 2, for messages), replacing any earlier value. False when
// the globals table refused it (the stack is unchanged).
bool LuaRegisterClosure(lua_State* L, const char* sName, lua_CFunction pfnTrampoline, const void* pRecord,
                        size_t uSize);
// The name of the global whose closure is running (its upvalue 2); "" when it has none.
str LuaBoundName(lua_State* L);
// Sets the global sName to nil.
bool LuaUnbind(lua_State* L, const char* sName);
// Makes the closure at idx, made by LuaBindMethod or LuaBindAdjustedMethod (never another), forget its object: every
// later call warns and gives the failure result. False when idx holds no bound closure.
bool LuaDetachBoundObject(lua_State* L, int idx);

template <class T>
struct LuaArg;  // only the types above convert
template <>
struct LuaArg<str> {
  static str Get(lua_State* L, int idx) { return LuaToStr(L, idx); }
};
template <>
struct LuaArg<int> {
  static int Get(lua_State* L, int idx) { return LuaToInt(L, idx); }
};
template <>
struct LuaArg<float> {
  static float Get(lua_State* L, int idx) { return LuaToFloat(L, idx); }
};
template <>
struct LuaArg<double> {
  static double Get(lua_State* L, int idx) { return LuaToDouble(L, idx); }
};
template <>
struct LuaArg<bool> {
  static bool Get(lua_State* L, int idx) { return LuaToBool(L, idx); }
};
template <>
struct LuaArg<TLuaTable*> {
  static TLuaTable* Get(lua_State* L, int idx) { return LuaArgToTable(L, idx); }
};

inline void LuaPushResult(lua_State* L, const str& s) { LuaPushStr(L, s); }
inline void LuaPushResult(lua_State* L, int i) { LuaPushInt(L, i); }
inline void LuaPushResult(lua_State* L, unsigned u) { LuaPushUnsigned(L, u); }
inline void LuaPushResult(lua_State* L, float f) { LuaPushFloat(L, f); }
inline void LuaPushResult(lua_State* L, bool b) { LuaPushBool(L, b); }
inline void LuaPushResult(lua_State* L, TLuaTable* pTable) { LuaPushTable(L, pTable); }

// What a bound call that could not run gives Lua, by result type: the game's "failed, and said so" answers. An
// int is 1 (0 is success), a constructor's handle is still the handle 0, unsigned and float are 0, a bool false,
// a text "", a table a new empty one; a function without a result gives nothing. The number of results.
template <class R, bool bHandle = false>
int LuaPushFailure(lua_State* L) {
  if constexpr (std::is_void_v<R>) {
    return 0;
  } else {
    if constexpr (bHandle) LuaPushHandle(L, 0);
    else if constexpr (std::is_same_v<R, int>) LuaPushInt(L, 1);
    else if constexpr (std::is_same_v<R, unsigned>) LuaPushUnsigned(L, 0u);
    else if constexpr (std::is_same_v<R, float>) LuaPushFloat(L, 0.f);
    else if constexpr (std::is_same_v<R, bool>) LuaPushBool(L, false);
    else if constexpr (std::is_same_v<R, str>) LuaPushStr(L, str());
    else if constexpr (std::is_same_v<R, TLuaTable*>) LuaPushTable(L, nullptr);
    else static_assert(std::is_void_v<R>, "no failure result for this type");
    return 1;
  }
}

// Logs that the running global was called while the object it acts on does not exist.
void LuaWarnNoInstance(lua_State* L);

namespace hx2d_lua_detail {

template <class T>
using ArgOf = std::decay_t<T>;

// Calls f with the converted arguments 1..n and pushes its result; the number of results for Lua.
// bHandle: an int result goes to Lua as a light userdata.
template <class R, bool bHandle, class F, class... A, size_t... I>
inline int CallAndPush(lua_State* L, F f, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    f(LuaArg<A>::Get(L, static_cast<int>(I) + 1)...);
    return 0;
  } else if constexpr (bHandle) {
    LuaPushHandle(L, f(LuaArg<A>::Get(L, static_cast<int>(I) + 1)...));
    return 1;
  } else {
    LuaPushResult(L, f(LuaArg<A>::Get(L, static_cast<int>(I) + 1)...));
    return 1;
  }
}

// Calls a member function, stored as raw bytes in a record, on an object of its class.
template <class C, class M, class R, class... A>
R CallMember(void* pObject, const void* pMember, A... args) {
  M member;
  std::memcpy(&member, pMember, sizeof(M));
  return (static_cast<C*>(pObject)->*member)(std::move(args)...);
}

// Room for any member-function pointer (two words in the ABIs we build for).
struct MemberBytes {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};

} // namespace hx2d_lua_detail

template <class Sig>
struct LuaFunctionTrampoline;

template <class R, class... A>
struct LuaFunctionTrampoline<R(A...)> {
  typedef R (*Function)(A...);
  struct Record {
    Function pfnTarget;
  };
  // A free function taking one table and returning an int is a Lua constructor.
  static constexpr bool kIsConstructor =
      std::is_same_v<R, int> && sizeof...(A) == 1 && (std::is_same_v<std::decay_t<A>, TLuaTable*> && ...);

  static int Call(lua_State* L) {
    const Record* pRecord = static_cast<const Record*>(lua_touserdata(L, lua_upvalueindex(1)));
    return hx2d_lua_detail::CallAndPush<R, kIsConstructor, Function, hx2d_lua_detail::ArgOf<A>...>(
        L, pRecord->pfnTarget, std::index_sequence_for<A...>());
  }
};

// One trampoline per signature of argument types as converted (by value), whatever the target's class.
template <class Sig, bool bAdjusted>
struct LuaMemberTrampoline;

template <class R, class... A, bool bAdjusted>
struct LuaMemberTrampoline<R(A...), bAdjusted> {
  typedef R (*Caller)(void* pObject, const void* pMember, A... args);
  struct Record {
    void* pObject;  // first, where LuaDetachBoundObject clears it
    Caller pfnCaller;
    hx2d_lua_detail::MemberBytes member;
    int32_t iAdjustment;  // bytes added to pObject before the call (adjusted form only)
  };
  static_assert(offsetof(Record, pObject) == 0, "LuaDetachBoundObject clears the first pointer of the record");

  static int Call(lua_State* L) {
    const Record* pRecord = static_cast<const Record*>(lua_touserdata(L, lua_upvalueindex(1)));
    void* pObject = pRecord->pObject;
    if (!pObject) {
      LuaWarnNoInstance(L);
      return LuaPushFailure<R>(L);
    }
    if constexpr (bAdjusted) pObject = static_cast<char*>(pObject) + pRecord->iAdjustment;
    auto invoke = [pObject, pRecord](A... args) -> R {
      return pRecord->pfnCaller(pObject, &pRecord->member, std::move(args)...);
    };
    return hx2d_lua_detail::CallAndPush<R, false, decltype(invoke), A...>(L, invoke, std::index_sequence_for<A...>());
  }
};

// The instance form: the record holds how to find the object (a thunk over the class's GetInstance) and the
// target, a member of its class or a function taking the object first. One trampoline per argument signature.
template <class Sig>
struct LuaInstanceTrampoline;

template <class R, class... A>
struct LuaInstanceTrampoline<R(A...)> {
  typedef void* (*Finder)();
  typedef R (*Caller)(void* pObject, const void* pTarget, A... args);
  struct Record {
    Finder pfnFind;
    Caller pfnCaller;
    hx2d_lua_detail::MemberBytes target;
  };
  static constexpr bool kIsConstructor =
      std::is_same_v<R, int> && sizeof...(A) == 1 && (std::is_same_v<A, TLuaTable*> && ...);

  static int Call(lua_State* L) {
    const Record* pRecord = static_cast<const Record*>(lua_touserdata(L, lua_upvalueindex(1)));
    void* pObject = pRecord->pfnFind();
    if (!pObject) {
      LuaWarnNoInstance(L);
      return LuaPushFailure<R, kIsConstructor>(L);
    }
    auto invoke = [pObject, pRecord](A... args) -> R {
      return pRecord->pfnCaller(pObject, &pRecord->target, std::move(args)...);
    };
    return hx2d_lua_detail::CallAndPush<R, kIsConstructor, decltype(invoke), A...>(L, invoke,
                                                                                   std::index_sequence_for<A...>());
  }
};

template <class Sig>
using LuaMethodTrampoline = LuaMemberTrampoline<Sig, false>;
template <class Sig>
using LuaAdjustedMethodTrampoline = LuaMemberTrampoline<Sig, true>;

template <class R, class... A>
bool LuaBindFunction(lua_State* L, const char* sName, R (*pfnTarget)(A...)) {
  typedef LuaFunctionTrampoline<R(A...)> Trampoline;
  typename Trampoline::Record record{pfnTarget};
  return LuaRegisterClosure(L, sName, &Trampoline::Call, &record, sizeof(record));
}

namespace hx2d_lua_detail {

template <bool bAdjusted, class C, class M, class R, class... A>
bool BindMember(lua_State* L, const char* sName, C* pObject, M pMember, int32_t iAdjustment) {
  typedef LuaMemberTrampoline<R(ArgOf<A>...), bAdjusted> Trampoline;
  static_assert(sizeof(M) <= sizeof(MemberBytes), "member function pointer larger than its record slot");
  typename Trampoline::Record record{};
  record.pObject = pObject;
  record.pfnCaller = &CallMember<C, M, R, ArgOf<A>...>;
  std::memcpy(&record.member, &pMember, sizeof(M));
  record.iAdjustment = iAdjustment;
  return LuaRegisterClosure(L, sName, &Trampoline::Call, &record, sizeof(record));
}

// The instance's class, from its GetInstance.
template <auto pfnInstance>
using InstanceOf = std::remove_pointer_t<decltype(pfnInstance())>;

template <auto pfnInstance>
void* FindInstance() {
  return static_cast<void*>(pfnInstance());
}

// Calls a function, stored as raw bytes in a record, with the object first.
template <class C, class F, class R, class... A>
R CallWithObject(void* pObject, const void* pTarget, A... args) {
  F pfnTarget;
  std::memcpy(&pfnTarget, pTarget, sizeof(F));
  return pfnTarget(static_cast<C*>(pObject), std::move(args)...);
}

template <auto pfnInstance, class T, class R, class... A>
bool BindInstance(lua_State* L, const char* sName, T target,
                  R (*pfnCaller)(void*, const void*, ArgOf<A>...)) {
  typedef LuaInstanceTrampoline<R(ArgOf<A>...)> Trampoline;
  static_assert(sizeof(T) <= sizeof(MemberBytes), "target larger than its record slot");
  typename Trampoline::Record record{};
  record.pfnFind = &FindInstance<pfnInstance>;
  record.pfnCaller = pfnCaller;
  std::memcpy(&record.target, &target, sizeof(T));
  return LuaRegisterClosure(L, sName, &Trampoline::Call, &record, sizeof(record));
}

} // namespace hx2d_lua_detail

// The instance form: pfnInstance is the class's GetInstance (a function answering the one object, or null), read
// at every call. The target is a member of that class (or of a base), or a function taking the object first.
template <auto pfnInstance, class B, class R, class... A>
bool LuaBindInstanceMethod(lua_State* L, const char* sName, R (B::*pMember)(A...)) {
  typedef hx2d_lua_detail::InstanceOf<pfnInstance> C;
  static_assert(std::is_base_of_v<B, C>, "the member is not one of the instance's class");
  return hx2d_lua_detail::BindInstance<pfnInstance, decltype(pMember), R, A...>(
      L, sName, pMember, &hx2d_lua_detail::CallMember<C, decltype(pMember), R, hx2d_lua_detail::ArgOf<A>...>);
}
template <auto pfnInstance, class B, class R, class... A>
bool LuaBindInstanceMethod(lua_State* L, const char* sName, R (B::*pMember)(A...) const) {
  typedef hx2d_lua_detail::InstanceOf<pfnInstance> C;
  static_assert(std::is_base_of_v<B, C>, "the member is not one of the instance's class");
  return hx2d_lua_detail::BindInstance<pfnInstance, decltype(pMember), R, A...>(
      L, sName, pMember, &hx2d_lua_detail::CallMember<C, decltype(pMember), R, hx2d_lua_detail::ArgOf<A>...>);
}
template <auto pfnInstance, class P, class R, class... A>
bool LuaBindInstanceMethod(lua_State* L, const char* sName, R (*pfnTarget)(P*, A...)) {
  typedef hx2d_lua_detail::InstanceOf<pfnInstance> C;
  static_assert(std::is_convertible_v<C*, P*>, "the function does not take the instance first");
  return hx2d_lua_detail::BindInstance<pfnInstance, decltype(pfnTarget), R, A...>(
      L, sName, pfnTarget,
      &hx2d_lua_detail::CallWithObject<C, decltype(pfnTarget), R, hx2d_lua_detail::ArgOf<A>...>);
}

// pObject may be of a class derived from the member's: it is converted to the member's class once, here.
template <class O, class C, class R, class... A>
bool LuaBindMethod(lua_State* L, const char* sName, O* pObject, R (C::*pMember)(A...)) {
  return hx2d_lua_detail::BindMember<false, C, R (C::*)(A...), R, A...>(L, sName, static_cast<C*>(pObject), pMember,
                                                                        0);
}
template <class O, class C, class R, class... A>
bool LuaBindMethod(lua_State* L, const char* sName, O* pObject, R (C::*pMember)(A...) const) {
  return hx2d_lua_detail::BindMember<false, C, R (C::*)(A...) const, R, A...>(
      L, sName, static_cast<C*>(pObject), pMember, 0);
}
template <class O, class C, class R, class... A>
bool LuaBindAdjustedMethod(lua_State* L, const char* sName, O* pObject, R (C::*pMember)(A...),
                           int32_t iAdjustment = 0) {
  return hx2d_lua_detail::BindMember<true, C, R (C::*)(A...), R, A...>(L, sName, static_cast<C*>(pObject), pMember,
                                                                       iAdjustment);
}
template <class O, class C, class R, class... A>
bool LuaBindAdjustedMethod(lua_State* L, const char* sName, O* pObject, R (C::*pMember)(A...) const,
                           int32_t iAdjustment = 0) {
  return hx2d_lua_detail::BindMember<true, C, R (C::*)(A...) const, R, A...>(
      L, sName, static_cast<C*>(pObject), pMember, iAdjustment);
}

#endif // ENGINE_LUA_HX2DLUABIND_H
