/*
 * Holds Lua values on behalf of C++ through registry references, and reads, writes, walks and
 * calls them. A wrapper pairs the main thread's state with a reference; without a state it is
 * empty, and reads of it give nil, zero or the caller's default. Field access goes through one
 * path: the key becomes a FieldKey, the table is pushed and checked, and a protected accessor does
 * the read or write. Wrappers with a state share one linked list, which ForgetLuaState uses to
 * empty them; it must run before the state is closed, because it still releases references.
 * Deferred tables wait in a queue for FlushDeferred or ForgetLuaState.
 */
#include "sdk/script/TLuaTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"

namespace {

// Every wrapper holding a reference, so that closing a state can empty them (one thread, no lock).
TLuaObjectWrapper* g_pFirstLive = nullptr;

// Tables handed to DeferDelete, owned by this queue until they are deleted.
std::vector<TLuaTable*> g_vDeferred;
// Set while FlushDeferred deletes a batch. That batch has already left the queue, so destructors
// skip the search, and a nested flush returns at once.
bool g_bFlushing = false;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TLuaObjectWrapper

TLuaObjectWrapper::TLuaObjectWrapper() = default;

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L, int idx) {
  if (!L) return;
  // Turns a relative index into an absolute one: with 3 values on the stack, -1 becomes 3 - 1 + 1
  // = 3. LUA_REGISTRYINDEX and lower are pseudo-indices and pass unchanged.
  if (idx < 0 && idx > LUA_REGISTRYINDEX) idx = lua_gettop(L) + idx + 1;
  // One slot is for the copy and one for luaL_ref's own work. Without room the wrapper stays
  // empty.
  if (!lua_checkstack(L, 2)) return;
  lua_pushvalue(L, idx);
  TakeTop(L);
}

TLuaObjectWrapper::~TLuaObjectWrapper() { Unref(); }

void TLuaObjectWrapper::Link() {
  m_pPrevLive = nullptr;
  m_pNextLive = g_pFirstLive;
  if (g_pFirstLive) g_pFirstLive->m_pPrevLive = this;
  g_pFirstLive = this;
}

void TLuaObjectWrapper::Unlink() {
  // With no predecessor this is either the head or not in the list, so the head moves only when it
  // really is this wrapper.
  if (m_pPrevLive) m_pPrevLive->m_pNextLive = m_pNextLive;
  else if (g_pFirstLive == this) g_pFirstLive = m_pNextLive;
  if (m_pNextLive) m_pNextLive->m_pPrevLive = m_pPrevLive;
  m_pPrevLive = m_pNextLive = nullptr;
}

// Needs the state to be open still. Clearing m_pState makes a second call do nothing. A held nil
// has the reference LUA_REFNIL, which luaL_unref ignores.
void TLuaObjectWrapper::Unref() {
  if (!m_pState) return;
  luaL_unref(m_pState, LUA_REGISTRYINDEX, m_iRef);
  Unlink();
  m_pState = nullptr;
  m_iRef = LUA_NOREF;
}

// Pops the top value of L and makes it this wrapper's value, releasing the former one first.
void TLuaObjectWrapper::TakeTop(lua_State* L) {
  Unref();
  if (!L) return;
  // luaL_ref on a coroutine stores into the shared registry; only the state pointer kept must be the main one.
  m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
  // A coroutine may be collected while the wrapper lives; the main thread lasts until the state is
  // closed.
  m_pState = lw::LuaMainThread(L);
  Link();
}

// Takes a second reference to the same value, so each wrapper releases its own slot and either may
// go first.
void TLuaObjectWrapper::ReferTo(const TLuaObjectWrapper& other) {
  if (&other == this) return;
  lua_State* L = other.m_pState;
  if (!L || !lua_checkstack(L, 2)) {
    Unref();
    return;
  }
  other.Push(L);
  TakeTop(L);
}

int TLuaObjectWrapper::GetType() const {
  if (!m_pState) return LUA_TNONE;
  // luaL_ref gives nil this constant instead of a registry slot, so there is nothing to look up.
  if (m_iRef == LUA_REFNIL) return LUA_TNIL;
  if (!lua_checkstack(m_pState, 1)) return LUA_TNONE;
  lua_rawgeti(m_pState, LUA_REGISTRYINDEX, m_iRef);
  int type = lua_type(m_pState, -1);
  lua_pop(m_pState, 1);
  return type;
}

bool TLuaObjectWrapper::IsNil() const {
  int type = GetType();
  return type == LUA_TNIL || type == LUA_TNONE;
}

double TLuaObjectWrapper::AsNumber() const {
  if (!m_pState || !lua_checkstack(m_pState, 1)) return 0;
  lw::LuaStackGuard guard(m_pState);
  Push(m_pState);
  return lw::LuaNumberAt(m_pState, -1, 0);
}

str TLuaObjectWrapper::AsString() const {
  if (!m_pState || !lua_checkstack(m_pState, 2)) return str();
  lw::LuaStackGuard guard(m_pState);
  Push(m_pState);
  return lw::LuaStringAt(m_pState, -1, str());
}

bool TLuaObjectWrapper::AsBoolean() const {
  if (!m_pState || !lua_checkstack(m_pState, 1)) return false;
  lw::LuaStackGuard guard(m_pState);
  Push(m_pState);
  return lua_toboolean(m_pState, -1) != 0;
}

// Pushes nothing when empty, whereas the overload below pushes a nil, so the stack depth differs
// between the two.
void TLuaObjectWrapper::Push() const {
  if (m_pState) Push(m_pState);
}

// L may be a coroutine, since threads of one universe share the registry. The caller provides the
// stack slot.
void TLuaObjectWrapper::Push(lua_State* L) const {
  if (!L) return;
  if (m_pState) lua_rawgeti(L, LUA_REGISTRYINDEX, m_iRef);
  else lua_pushnil(L);
}

// ---------------------------------------------------------------------------------------------------------------
// TLuaTable

TLuaTable* TLuaTable::Create(lua_State* L) {
  // The constructor takes the new table off the stack again, and the caller owns the returned
  // object.
  if (!L || !lua_checkstack(L, 1)) return nullptr;
  lua_newtable(L);
  return new TLuaTable(L);
}

// Does not check that the value is a table; PushSelfIfTable does that at each use.
TLuaTable::TLuaTable(lua_State* L) {
  if (L && lua_gettop(L) > 0) TakeTop(L);
}

TLuaTable::TLuaTable(const TLuaObjectWrapper& wrapper) { ReferTo(wrapper); }

TLuaTable::~TLuaTable() {
  if (m_bDeferred && !g_bFlushing) {
    // Deleted by hand after being deferred: the queue must not delete it a second time.
    auto it = std::find(g_vDeferred.begin(), g_vDeferred.end(), this);
    if (it != g_vDeferred.end()) g_vDeferred.erase(it);
  }
}

// Leaves exactly one more value on the stack when true and none when false.
bool TLuaTable::PushSelfIfTable() const {
  lua_State* L = GetState();
  // Room for the table and what its callers push with it (key, value, the protected accessor and its arguments).
  if (!L || !lua_checkstack(L, 8)) return false;
  Push(L);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

// Adds exactly one value, the field or nil. The stack goes from table, key to table, value, and
// removing the table leaves the value alone.
void TLuaTable::PushField(const FieldKey& key) const {
  lua_State* L = GetState();
  if (!PushSelfIfTable()) {
    lua_pushnil(L);
    return;
  }
  if (key.m_pName) lua_pushlstring(L, key.m_pName->data(), key.m_pName->size());
  else lua_pushinteger(L, key.m_iIndex);
  lw::LuaSafeGetTable(L, -2);
  lua_remove(L, -2);
}

double TLuaTable::NumberField(const FieldKey& key, double def) const {
  lua_State* L = GetState();
  // Room is checked here because PushField's fallback pushes its nil without checking.
  if (!L || !lua_checkstack(L, 10)) return def;
  lw::LuaStackGuard guard(L);
  PushField(key);
  return lw::LuaNumberAt(L, -1, def);
}

str TLuaTable::StringField(const FieldKey& key, const str& def) const {
  lua_State* L = GetState();
  if (!L || !lua_checkstack(L, 10)) return def;
  lw::LuaStackGuard guard(L);
  PushField(key);
  return lw::LuaStringAt(L, -1, def);
}

bool TLuaTable::BooleanField(const FieldKey& key, bool def) const {
  lua_State* L = GetState();
  if (!L || !lua_checkstack(L, 10)) return def;
  lw::LuaStackGuard guard(L);
  PushField(key);
  // Only a real boolean counts: a field holding 0 or a string gives def, while AsBoolean follows
  // Lua and calls both true.
  return lua_isboolean(L, -1) ? lua_toboolean(L, -1) != 0 : def;
}

TLuaTable* TLuaTable::TableField(const FieldKey& key) const {
  lua_State* L = GetState();
  if (!L || !lua_checkstack(L, 10)) return nullptr;
  lw::LuaStackGuard guard(L);
  PushField(key);
  // The constructor pops the field, so the guard finds the stack already at its old depth. The
  // caller owns the result.
  return lua_istable(L, -1) ? new TLuaTable(L) : nullptr;
}

TLuaObjectWrapper* TLuaTable::AnyField(const FieldKey& key) const {
  lua_State* L = GetState();
  if (!L || !lua_checkstack(L, 10)) return nullptr;
  lw::LuaStackGuard guard(L);
  PushField(key);
  // Only nil gives a null pointer; a field holding false still gives a wrapper, owned by the
  // caller.
  return lua_isnil(L, -1) ? nullptr : new TLuaObjectWrapper(L, -1);
}

double TLuaTable::GetNumber(const str& key, double def) const { return NumberField(key, def); }
double TLuaTable::GetNumber(int index, double def) const { return NumberField(index, def); }
str TLuaTable::GetString(const str& key, const str& def) const { return StringField(key, def); }
str TLuaTable::GetString(int index, const str& def) const { return StringField(index, def); }
bool TLuaTable::GetBoolean(const str& key, bool def) const { return BooleanField(key, def); }
bool TLuaTable::GetBoolean(int index, bool def) const { return BooleanField(index, def); }
TLuaTable* TLuaTable::GetTable(const str& key) const { return TableField(key); }
TLuaTable* TLuaTable::GetTable(int index) const { return TableField(index); }
TLuaObjectWrapper* TLuaTable::GetField(const str& key) const { return AnyField(key); }
TLuaObjectWrapper* TLuaTable::GetField(int index) const { return AnyField(index); }

int TLuaTable::GetSize() const {
  lua_State* L = GetState();
  if (!L) return 0;
  lw::LuaStackGuard guard(L);
  if (!PushSelfIfTable()) return 0;
  // lua_objlen ignores metamethods, and in a table with holes it may give any border.
  size_t n = lua_objlen(L, -1);
  return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

namespace {
// The integer k when the value at idx is a whole number in 1..n: an array slot already visited by the
// first phase of a walk.
bool IsArraySlot(lua_State* L, int idx, int n, int& k) {
  // The type test keeps out numeric strings, which lua_tonumber would convert. With n = 3, the
  // number 2 gives k = 2, while 0, 2.5, 4 and the string "2" are refused.
  if (lua_type(L, idx) != LUA_TNUMBER) return false;
  lua_Number d = lua_tonumber(L, idx);
  if (d < 1 || d > n || d != std::floor(d)) return false;
  k = static_cast<int>(d);
  return true;
}
} // namespace

// Start with *ppIter null; it then holds the last key given. For {10, 20, x = 5} the calls give
// 10, 20, 5 and then null. The caller deletes each result, and also *ppIter if it stops before the
// end.
TLuaObjectWrapper* TLuaTable::GetNext(TLuaObjectWrapper** ppIter) const {
  if (!ppIter) return nullptr;
  lua_State* L = GetState();
  TLuaObjectWrapper* pResult = nullptr;
  if (L && lua_checkstack(L, 8)) {
    lw::LuaStackGuard guard(L);
    if (PushSelfIfTable()) {
      int t = lua_gettop(L);
      size_t iLen = lua_objlen(L, t);
      int n = iLen > 0x7fffffff ? 0x7fffffff : static_cast<int>(iLen);
      // Phase one: the array elements in order. The key of the previous step tells where the walk stands.
      int next = 1;
      bool bHashPhase = false;
      if (*ppIter) {
        (*ppIter)->Push(L);
        int k = 0;
        if (IsArraySlot(L, -1, n, k)) {
          next = k + 1;
          lua_pop(L, 1);
        } else {
          bHashPhase = true; // the previous key stays on the stack for lua_next
        }
      }
      if (!bHashPhase) {
        for (; next <= n; ++next) {
          lua_rawgeti(L, t, next);
          if (!lua_isnil(L, -1)) {
            lua_pushinteger(L, next);
            // The value is at -2 and its key at -1. The former key is no longer needed, as next
            // already holds the position.
            delete *ppIter;
            *ppIter = new TLuaObjectWrapper(L, -1);
            return new TLuaObjectWrapper(L, -2);
          }
          lua_pop(L, 1); // a hole below the border
        }
        lua_pushnil(L); // phase two starts from the beginning
      }
      // Phase two: every other key, skipping the array slots already given.
      while (lw::LuaSafeNext(L, t)) {
        int k = 0;
        if (IsArraySlot(L, -2, n, k)) {
          // Only the value is popped; the key must stay on top for the next step of the walk.
          lua_pop(L, 1);
          continue;
        }
        delete *ppIter;
        *ppIter = new TLuaObjectWrapper(L, -2);
        pResult = new TLuaObjectWrapper(L, -1);
        return pResult;
      }
    }
  }
  // Reached at the end of the walk, or without a usable table. The null iterator can start a new
  // walk.
  delete *ppIter;
  *ppIter = nullptr;
  return nullptr;
}

// Makes sure of room before the key and value are pushed; on null, Assign drops the write
// silently.
lua_State* TLuaTable::BeginAssign() const {
  lua_State* L = GetState();
  return (L && lua_checkstack(L, 6)) ? L : nullptr;
}

// Consumes the key and value on either path. The stack goes k v, then k v t, then t k v, then t,
// then back to its former depth.
void TLuaTable::AssignKeyValueOnTop() {
  lua_State* L = GetState();
  if (!PushSelfIfTable()) {
    lua_pop(L, 2);
    return;
  }
  lua_insert(L, -3); // t k v
  lw::LuaSafeSetTable(L, -3);
  lua_pop(L, 1);
}

// The push expressions are expanded inside the method, where they use its L, key and value.
#define BW_ASSIGN(KEYTYPE, PUSHKEY, VALUETYPE, PUSHVALUE) \
  void TLuaTable::Assign(KEYTYPE key, VALUETYPE value) {  \
    lua_State* L = BeginAssign();                         \
    if (!L) return;                                       \
    PUSHKEY;                                              \
    PUSHVALUE;                                            \
    AssignKeyValueOnTop();                                \
  }
#define BW_ASSIGN_BOTH_KEYS(VALUETYPE, PUSHVALUE)                                            \
  BW_ASSIGN(int, lua_pushinteger(L, key), VALUETYPE, PUSHVALUE)                             \
  BW_ASSIGN(const str&, lua_pushlstring(L, key.data(), key.size()), VALUETYPE, PUSHVALUE)

// Each line makes two overloads, by index and by name. The const char* one matters: without it a
// string literal would convert to bool rather than str. A null pointer assigns nil, which in Lua
// removes the field.
BW_ASSIGN_BOTH_KEYS(double, lua_pushnumber(L, value))
BW_ASSIGN_BOTH_KEYS(int, lua_pushinteger(L, value))
BW_ASSIGN_BOTH_KEYS(bool, lua_pushboolean(L, value ? 1 : 0))
BW_ASSIGN_BOTH_KEYS(const str&, lua_pushlstring(L, value.data(), value.size()))
BW_ASSIGN_BOTH_KEYS(const char*, value ? lua_pushstring(L, value) : lua_pushnil(L))
BW_ASSIGN_BOTH_KEYS(const TLuaObjectWrapper*, value ? value->Push(L) : lua_pushnil(L))

#undef BW_ASSIGN_BOTH_KEYS
#undef BW_ASSIGN

void TLuaTable::DeferDelete(TLuaTable* pTable) {
  // A table deferred twice is queued once, so it is deleted once.
  if (!pTable || pTable->m_bDeferred) return;
  pTable->m_bDeferred = true;
  g_vDeferred.push_back(pTable);
}

void TLuaTable::FlushDeferred() {
  if (g_bFlushing) return;
  g_bFlushing = true;
  // A destructor may defer more; loop until the queue stays empty.
  while (!g_vDeferred.empty()) {
    std::vector<TLuaTable*> vBatch;
    // Destructors may append to the queue, so the loop runs over a separate batch that they cannot
    // reallocate.
    vBatch.swap(g_vDeferred);
    for (TLuaTable* p : vBatch) delete p;
  }
  g_bFlushing = false;
}

// ---------------------------------------------------------------------------------------------------------------
// TLuaFunction

TLuaFunction::TLuaFunction(const TLuaObjectWrapper& wrapper) { ReferTo(wrapper); }

// The arguments must already be on the main thread's stack. The function goes beneath them: with
// two, a b f becomes f a b by inserting at -3. Results are discarded, and false also covers an
// error in the call.
bool TLuaFunction::Call(int nArgs) {
  lua_State* L = GetState();
  if (!L) {
    lw::ReportScriptError("call of an empty Lua function reference");
    return false;
  }
  if (nArgs < 0 || lua_gettop(L) < nArgs || !lua_checkstack(L, 1)) {
    lw::ReportScriptError(lw::Format("bad Lua function call with %d arguments", nArgs));
    return false;
  }
  Push(L);
  lua_insert(L, -(nArgs + 1));
  return lw::LuaProtectedCall(L, nArgs, 0) == 0;
}

// ---------------------------------------------------------------------------------------------------------------

namespace lw {

void ForgetLuaState(lua_State* L) {
  if (!L) return;
  lua_State* pMain = LuaMainThread(L);
  // Deferred tables of this state go now, while their references can still be released.
  std::vector<TLuaTable*> vMine;
  for (auto it = g_vDeferred.begin(); it != g_vDeferred.end();) {
    // Tables that are already empty belong to no state, so they go too.
    if ((*it)->GetState() == pMain || (*it)->GetState() == L || !(*it)->GetState()) {
      vMine.push_back(*it);
      it = g_vDeferred.erase(it);
    } else {
      ++it;
    }
  }
  for (TLuaTable* p : vMine) {
    // Already out of the queue, so the destructor need not search for it.
    p->m_bDeferred = false;
    delete p;
  }
  // The rest become empty: their owners may still delete them after the state is closed.
  for (TLuaObjectWrapper* p = g_pFirstLive; p;) {
    // Read first, because Unlink clears the pointer.
    TLuaObjectWrapper* pNext = p->m_pNextLive;
    if (p->m_pState == pMain || p->m_pState == L) {
      p->Unlink();
      // No luaL_unref here, as the registry goes with the state. With m_pState null, a later
      // destructor makes no Lua call.
      p->m_pState = nullptr;
      p->m_iRef = LUA_NOREF;
    }
    p = pNext;
  }
}

} // namespace lw
