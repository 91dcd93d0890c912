// The tuning's globals are bound by the tuning's table (game/core/MGTuning.cpp): each entry names its setter and its
// getter, and its member's type says how the script's value converts, so a value added to the table needs no line
// here. They act on the tuning of the moment, found at each call: called while there is none (no game runs), they
// warn, do nothing and give their failure result, as the game's other globals do.
#include "game/script/MGBindTuning.h"

#include <type_traits>

#include <lua5.1/lua.hpp>

#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGTuning.h"
#include "game/core/MGTuningField.h"
#include "game/script/MGLuaGlobals.h"

namespace {

// The closure's upvalue: the entry it sets or reads.
struct Record {
  const MGTuningField* pField;
};

const MGTuningField& BoundField(lua_State* L) {
  return *static_cast<const Record*>(lua_touserdata(L, lua_upvalueindex(1)))->pField;
}

// The script's first argument into the member: a factor through MGTuning::SetFactor, which refuses what is not a
// finite number (the script's number reaches it as it is), a switch as Lua truth, a name as its text.
template <class M>
int SetValue(lua_State* L) {
  MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) {
    LuaWarnNoInstance(L);
    return 0;
  }
  const MGTuningField& field = BoundField(L);
  if constexpr (std::is_same_v<M, float>) pTuning->SetFactor(field, LuaArg<double>::Get(L, 1));
  else *field.field.Member<M>(*pTuning) = LuaArg<M>::Get(L, 1);
  return 0;
}

template <class M>
int GetValue(lua_State* L) {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) {
    LuaWarnNoInstance(L);
    return LuaPushFailure<M>(L);
  }
  LuaPushResult(L, *BoundField(L).field.Member<M>(*pTuning));
  return 1;
}

ErrorCodeID BindEntry(lua_State* L, const MGTuningField& field, lua_CFunction pfnSet, lua_CFunction pfnGet) {
  const Record record{&field};
  if (field.sSetter && !LuaRegisterClosure(L, field.sSetter, pfnSet, &record, sizeof(record))) {
    return MGReportUnboundGlobal(field.sSetter);
  }
  if (field.sGetter && !LuaRegisterClosure(L, field.sGetter, pfnGet, &record, sizeof(record))) {
    return MGReportUnboundGlobal(field.sGetter);
  }
  return 0;
}

template <class M>
bool Is(const MGTuningField& field) {
  MGTuningData probe;
  return field.field.Member<M>(probe) != nullptr;
}

} // namespace

ErrorCodeID MGRegisterTuningGlobals(lua_State* L) {
  size_t uCount = 0;
  const MGTuningField* pFields = MGTuning::GetFields(uCount);
  for (size_t u = 0; u < uCount; ++u) {
    const MGTuningField& field = pFields[u];
    if (!field.sSetter && !field.sGetter) continue;
    ErrorCodeID result = 0;
    if (Is<float>(field)) result = BindEntry(L, field, &SetValue<float>, &GetValue<float>);
    else if (Is<bool>(field)) result = BindEntry(L, field, &SetValue<bool>, &GetValue<bool>);
    else if (Is<str>(field)) result = BindEntry(L, field, &SetValue<str>, &GetValue<str>);
    else result = MGReportUnboundGlobal(field.sSetter ? field.sSetter : field.sGetter);  // no script sets that type
    if (result != 0) return result;
  }
  // Two names at once: a method of the tuning of the moment.
  if (!LuaBindInstanceMethod<&MGTuning::Get>(L, "SetTutorialDrop", &MGTuning::SetTutorialDrop)) {
    return MGReportUnboundGlobal("SetTutorialDrop");
  }
  return 0;
}
