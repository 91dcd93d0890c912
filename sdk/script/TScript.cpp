/*
 * Runs Lua code on one state and moves values between its globals and C++. The same methods serve
 * a state the object created, one it borrowed and a thread handed out by a pool. Named globals go
 * through PushGlobal and SetGlobalFromTop, whose callers first test the state, reserve stack room
 * and set a guard that puts the stack back. Without a state, runs fail and global reads give their
 * default. TScriptCode stands apart: it compiles a file in a temporary state and keeps just the
 * path and text.
 */
#include "sdk/script/TScript.h"

#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaSandbox.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScriptPool.h"
#include "sdk/storage/TFile.h"

namespace {

// Reached only through a Lua API misuse outside any protected call; Lua ends the process after it returns,
// so at least the reason reaches the log.
int Panic(lua_State* L) {
  lw::ReportScriptError("unprotected Lua error: " + lw::LuaStringAt(L, -1, "(no message)"));
  return 0;
}

} // namespace

TScript::TScript() : m_pState(lw::LuaLimits::NewState()), m_bOwned(true) {
  if (!m_pState) {
    lw::ReportScriptError("cannot create a Lua state");
    return;
  }
  lua_atpanic(m_pState, Panic);
  lw::OpenSandboxLibs(m_pState);
}

TScript::TScript(lua_State* L) : m_pState(L), m_bOwned(false) { lw::RegisterMainState(L); }

// pThread is null when the pool could not set up a thread; the script then acts as one without a
// state. Holding the shared pointer keeps the pool's state open while this object exists.
TScript::TScript(std::shared_ptr<TScriptPool> pPool, lua_State* pThread, int iThreadRef, uint32_t uAccount)
    : m_pState(pThread), m_bOwned(false), m_pPool(std::move(pPool)), m_iThreadRef(iThreadRef), m_uAccount(uAccount) {}

TScript::~TScript() {
  // Done while m_pPool still holds the pool: the member is destroyed after this body and may be
  // its last owner, which closes the state.
  if (m_pPool) m_pPool->Release(m_pState, m_iThreadRef, m_uAccount, m_iValuesRef);
  if (!m_bOwned || !m_pState) return;
  TLuaTable::FlushDeferred();
  lw::ForgetLuaState(m_pState);
  lw::LuaLimits::CloseState(m_pState);
}

bool TScript::RunScript(const str& path) {
  if (!m_pState) return false;
  lw::LuaStackGuard guard(m_pState);
  // A pool compiles each file once for all its scripts.
  if (m_pPool) return m_pPool->RunFile(m_pState, path, m_iValuesRef, m_uAccount);
  return lw::LuaRunFile(m_pState, path);
}

size_t TScript::GetMemoryUsed() const {
  // The owning and borrowing constructors leave m_uAccount at 0.
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  return pLimits ? pLimits->GetAccountMemoryUsed(m_uAccount) : 0;
}

size_t TScript::GetMemoryMax() const {
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  return pLimits ? pLimits->GetAccountMemoryMax(m_uAccount) : 0;
}

void TScript::SetMemoryMax(size_t iBytes) {
  if (lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState)) pLimits->SetAccountMemoryMax(m_uAccount, iBytes);
}

bool TScript::DoLuaString(const str& text, int iLen, int iResults) {
  if (!m_pState) return false;
  // For a text of 5 bytes, iLen -1 gives 5, 3 gives 3 and 9 gives 5.
  size_t len = (iLen < 0 || static_cast<size_t>(iLen) > text.size()) ? text.size() : static_cast<size_t>(iLen);
  lw::LuaStackGuard guard(m_pState);
  // Lua names a chunk by its text ([string "..."] in messages), as loadstring does.
  if (!lw::LuaRunChunk(m_pState, text.data(), len, text.c_str(), iResults > 0 ? iResults : 0)) return false;
  // Without this the guard would drop the results the caller asked for.
  if (iResults > 0) guard.Dismiss();
  return true;
}

int TScript::RunFunction(int nArgs, int nResults) {
  if (!m_pState) return -1;
  return lw::LuaProtectedCall(m_pState, nArgs, nResults);
}

void TScript::PushGlobal(std::string_view name) {
  lua_pushlstring(m_pState, name.data(), name.size());
  lw::LuaSafeGetTable(m_pState, LUA_GLOBALSINDEX);
}

void TScript::SetGlobalFromTop(const str& name) {
  lua_pushlstring(m_pState, name.data(), name.size());
  // The value was pushed first, so the name goes beneath it: value, name becomes name, value, the
  // order a table store takes.
  lua_insert(m_pState, -2);
  lw::LuaSafeSetTable(m_pState, LUA_GLOBALSINDEX);
}

double TScript::GetGlobalNumber(std::string_view name, double def) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return def;
  lw::LuaStackGuard guard(m_pState);
  PushGlobal(name);
  return lw::LuaNumberAt(m_pState, -1, def);
}

str TScript::GetGlobalString(const str& name, const str& def) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return def;
  lw::LuaStackGuard guard(m_pState);
  PushGlobal(name);
  // The returned str is built before the guard pops the Lua value, which could be collected once
  // off the stack.
  return lw::LuaStringAt(m_pState, -1, def);
}

TLuaTable* TScript::GetGlobalTable(const str& name) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return nullptr;
  lw::LuaStackGuard guard(m_pState);
  PushGlobal(name);
  // The TLuaTable constructor pops the table itself; for another type the guard removes the value.
  return lua_istable(m_pState, -1) ? new TLuaTable(m_pState) : nullptr;
}

bool TScript::IsGlobalFunction(const str& name) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return false;
  lw::LuaStackGuard guard(m_pState);
  PushGlobal(name);
  return lua_isfunction(m_pState, -1);
}

void TScript::SetGlobalNumber(const str& name, double value) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return;
  lw::LuaStackGuard guard(m_pState);
  lua_pushnumber(m_pState, value);
  SetGlobalFromTop(name);
}

void TScript::SetGlobalString(const str& name, const str& value) {
  if (!m_pState || !lua_checkstack(m_pState, 8)) return;
  lw::LuaStackGuard guard(m_pState);
  lua_pushlstring(m_pState, value.data(), value.size());
  SetGlobalFromTop(name);
}

double TScript::PopNumber() {
  if (!m_pState || lua_gettop(m_pState) < 1) return 0;
  double value = lw::LuaNumberAt(m_pState, -1, 0);
  lua_pop(m_pState, 1);
  return value;
}

TScriptCode* TScriptCode::Get(const str& path, const str& folder, str* pErrorText) {
  str fullPath = path;
  // The slash is part of the comparison: with folder "ui", "ui/a.lua" stays as it is, while
  // "ui2/a.lua" becomes "ui/ui2/a.lua".
  if (!folder.empty() && path.compare(0, folder.size() + 1, folder + "/") != 0) fullPath = folder + "/" + path;
  str text;
  if (!TFile::ReadAll(fullPath, text)) {
    if (pErrorText) *pErrorText = lw::Format("cannot read script \"%s\"", fullPath.c_str());
    return nullptr;
  }
  // A scratch state: compiling never runs anything, so it needs no library and leaves the game's state alone.
  lua_State* L = lw::LuaLimits::NewState();
  if (!L) {
    if (pErrorText) *pErrorText = "cannot create a Lua state";
    return nullptr;
  }
  lua_atpanic(L, Panic);
  // The leading @ tells Lua the chunk is a file, so messages start with its path and line.
  str chunkName = "@" + fullPath;
  str error;
  bool bOk = lw::LuaLoadChunk(L, text.data(), text.size(), chunkName.c_str(), &error);
  // Closed before the result is looked at, so both outcomes free the state; error is a str and
  // outlives it.
  lw::LuaLimits::CloseState(L);
  if (!bOk) {
    if (pErrorText) *pErrorText = error;
    return nullptr;
  }
  if (pErrorText) pErrorText->clear();
  TScriptCode* pCode = new TScriptCode();
  pCode->m_sPath = fullPath;
  pCode->m_sText.swap(text);
  return pCode;
}
