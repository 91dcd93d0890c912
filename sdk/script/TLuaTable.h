#ifndef SDK_SCRIPT_TLUATABLE_H
#define SDK_SCRIPT_TLUATABLE_H

#include <lua5.1/lua.hpp>

#include "sdk/core/Types.h"

namespace lw {
// Call before closing a state that was not closed through an owning TScript: deferred tables of that state are
// deleted and every remaining wrapper on it becomes empty, so nothing later touches the closed state.
void ForgetLuaState(lua_State* L);
} // namespace lw

// A reference (luaL_ref in the registry) to one Lua value; the value lives at least as long as the wrapper.
// The reference is held on the main thread of the value's Lua universe even when it was taken inside a
// coroutine, so a finished coroutine cannot take it down. Every operation leaves the Lua stack as it found it
// (Push excepted) and never lets a Lua error out. A wrapper that outlives its state (the state was closed through
// TScript or lw::ForgetLuaState) becomes empty instead of dangling.
class TLuaObjectWrapper {
public:
  TLuaObjectWrapper(); // empty: no state, answers like nil
  // References the value at stack index idx of L (the stack is unchanged).
  TLuaObjectWrapper(lua_State* L, int idx);
  virtual ~TLuaObjectWrapper();
  TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
  TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

  // The Lua type (LUA_TNIL, LUA_TTABLE...); LUA_TNONE for an empty wrapper.
  int GetType() const;
  // Exact type tests: a numeric string is not IsNumber, a number is not IsString.
  bool IsTable() const { return GetType() == LUA_TTABLE; }
  bool IsString() const { return GetType() == LUA_TSTRING; }
  bool IsNumber() const { return GetType() == LUA_TNUMBER; }
  bool IsFunction() const { return GetType() == LUA_TFUNCTION; }
  bool IsBoolean() const { return GetType() == LUA_TBOOLEAN; }
  bool IsNil() const; // nil or empty

  // Conversions as Lua does them: a numeric string reads as a number, a number reads as its text; other
  // values give 0 and "". AsBoolean is Lua truth: only nil and false are false.
  double AsNumber() const;
  str AsString() const;
  bool AsBoolean() const;

  // Pushes the value onto GetState() (nothing when empty).
  void Push() const;
  // Pushes it onto L, a thread of the same Lua universe (a binding called from a coroutine pushes its result
  // onto the coroutine's stack). An empty wrapper pushes nil.
  void Push(lua_State* L) const;
  lua_State* GetState() const { return m_pState; }

protected:
  // Drops the current reference and takes the value on top of L's stack, popping it.
  void TakeTop(lua_State* L);
  // Drops the current reference and refers to the same value as other.
  void ReferTo(const TLuaObjectWrapper& other);

private:
  friend void lw::ForgetLuaState(lua_State* L);
  void Unref();
  void Link();
  void Unlink();

  lua_State* m_pState = nullptr;
  int m_iRef = LUA_NOREF;
  TLuaObjectWrapper* m_pPrevLive = nullptr;
  TLuaObjectWrapper* m_pNextLive = nullptr;
};

// A wrapper on a table. Getters answer the default for an absent key and for a value of another type (a
// numeric string counts as a number and a number as a string, as in Lua); on a wrapper whose value is not a
// table every getter answers its default. Fields are read with metamethods (a table may inherit defaults
// through __index); a metamethod error is reported and gives the default.
class TLuaTable : public TLuaObjectWrapper {
public:
  // A new empty table; the caller owns the result.
  static TLuaTable* Create(lua_State* L);
  // Takes the value on top of L's stack and pops it, so building a table leaves the stack balanced.
  explicit TLuaTable(lua_State* L);
  // Refers to the value that wrapper refers to.
  explicit TLuaTable(const TLuaObjectWrapper& wrapper);
  ~TLuaTable() override;

  double GetNumber(const str& key, double def) const;
  str GetString(const str& key, const str& def) const;
  bool GetBoolean(const str& key, bool def) const; // only a boolean value counts
  double GetNumber(int index, double def) const;    // array elements, from 1
  str GetString(int index, const str& def) const;
  bool GetBoolean(int index, bool def) const;

  // A new table on a table field, owned by the caller; null when the field is not a table.
  TLuaTable* GetTable(const str& key) const;
  TLuaTable* GetTable(int index) const;
  // A new wrapper on any non-nil field, owned by the caller; null when absent.
  TLuaObjectWrapper* GetField(const str& key) const;
  TLuaObjectWrapper* GetField(int index) const;

  // Walks the table: pass the address of a null pointer to start. Each call returns the next value as a new
  // wrapper owned by the caller and leaves that value's key in *ppIter (read it with (*ppIter)->AsString() or
  // AsNumber()); *ppIter is owned by the walk: the call that returns null (after the last value) deletes it and
  // sets it back to null. A caller that stops early deletes *ppIter itself. Order: the array elements 1..GetSize()
  // in order, then the other keys in Lua's order. Changing the table while walking it is undefined as in Lua,
  // but never crashes.
  TLuaObjectWrapper* GetNext(TLuaObjectWrapper** ppIter) const;

  // Length of the array part (Lua's # operator without metamethods); 0 when not a table.
  int GetSize() const;

  // Stores a field. Numbers, texts, booleans and wrapped values (a null or empty wrapper stores nil, which
  // removes the field). Through __newindex when the table has one.
  void Assign(int index, double value);
  void Assign(int index, int value);
  void Assign(int index, bool value);
  void Assign(int index, const str& value);
  void Assign(int index, const char* value);
  void Assign(int index, const TLuaObjectWrapper* pValue);
  void Assign(const str& key, double value);
  void Assign(const str& key, int value);
  void Assign(const str& key, bool value);
  void Assign(const str& key, const str& value);
  void Assign(const str& key, const char* value);
  void Assign(const str& key, const TLuaObjectWrapper* pValue);

  // Deletes the table later, when FlushDeferred runs: the platform's frame pump calls it once control has come
  // back from Lua, and an owning TScript calls it when it is destroyed. Use it for tables handed to or taken from
  // Lua during a call. Deferring twice is harmless; deleting a deferred table directly takes it off the queue.
  static void DeferDelete(TLuaTable* pTable);
  static void FlushDeferred();

private:
  friend void lw::ForgetLuaState(lua_State* L);
  // A field name or an array index, so each getter is written once for both kinds of key.
  struct FieldKey {
    const str* m_pName;
    int m_iIndex;
    FieldKey(const str& name) : m_pName(&name), m_iIndex(0) {}
    FieldKey(int index) : m_pName(nullptr), m_iIndex(index) {}
  };
  // Pushes the table onto GetState(); false (nothing pushed) when there is no table.
  bool PushSelfIfTable() const;
  // Pushes the field's value: nil when absent, when this is not a table, or on a metamethod error.
  void PushField(const FieldKey& key) const;
  double NumberField(const FieldKey& key, double def) const;
  str StringField(const FieldKey& key, const str& def) const;
  bool BooleanField(const FieldKey& key, bool def) const;
  TLuaTable* TableField(const FieldKey& key) const;
  TLuaObjectWrapper* AnyField(const FieldKey& key) const;
  // GetState() when a key and a value can be pushed for an assignment, else null.
  lua_State* BeginAssign() const;
  // Stores the value on top of the stack under the key just below it; both popped.
  void AssignKeyValueOnTop();

  bool m_bDeferred = false;
};

// A wrapper on a function (a callback taken from a script or a window style).
class TLuaFunction : public TLuaObjectWrapper {
public:
  TLuaFunction() = default;
  TLuaFunction(lua_State* L, int idx) : TLuaObjectWrapper(L, idx) {}
  explicit TLuaFunction(const TLuaObjectWrapper& wrapper);

  // Calls the function with the nArgs values the caller pushed on GetState() (they are popped either way) and
  // drops its results. Runs under pcall: false (reported) on an error or when the value is not callable.
  bool Call(int nArgs = 0);
};

#endif // SDK_SCRIPT_TLUATABLE_H
