#include "sdk/script/TScriptPool.h"

#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaSandbox.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"

namespace {

// Reached only through a Lua API misuse outside any protected call; Lua ends the process after it returns, so at
// least the reason reaches the log.
int Panic(lua_State* L) {
  lw::ReportScriptError("unprotected Lua error in the shared scripts: " + lw::LuaStringAt(L, -1, "(no message)"));
  return 0;
}

bool IsGlobalsName(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TSTRING) return false;
  size_t uLength = 0;
  const char* p = lua_tolstring(L, idx, &uLength);
  return uLength == 2 && p[0] == '_' && p[1] == 'G';
}

// __index of a script's globals (upvalue 1: the state's own globals). A name the script has not set is looked up
// there and kept in the script's globals for the next time. What it finds is shared with every script: functions,
// and the libraries as read-only views (OpenSandboxLibs).
int ReadThroughGlobals(lua_State* L) {
  lua_settop(L, 2);
  // _G is the script's own globals, never the state's: through those a script would reach, and change, the
  // libraries every other script reads.
  if (IsGlobalsName(L, 2)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 1);
    lua_rawset(L, 1);
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_isnil(L, -1)) return 1;
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_rawset(L, 1);
  return 1;
}

// Whether the value at idx has the metatable that script globals are made with (upvalue 2 of the two below).
bool HasGlobalsMetatable(lua_State* L, int idx) {
  if (!lua_getmetatable(L, idx)) return false;
  const bool bOurs = lua_rawequal(L, -1, lua_upvalueindex(2)) != 0;
  lua_pop(L, 1);
  return bOurs;
}

// Lua's setmetatable (upvalue 1). A script that gives its globals a metatable of its own (strict globals, say)
// first gets every name of the state's globals into them, as a state of its own would have had them all along.
int SetMetatableOfGlobals(lua_State* L) {
  if (lua_istable(L, 1) && HasGlobalsMetatable(L, 1)) {
    lua_pushnil(L);
    while (lua_next(L, lua_upvalueindex(3)) != 0) {
      lua_pushvalue(L, -2);
      lua_rawget(L, 1);
      const bool bHas = !lua_isnil(L, -1);
      lua_pop(L, 1);
      if (bHas || IsGlobalsName(L, -2)) {
        lua_pop(L, 1);
        continue;
      }
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, 1);
    }
    // Nothing reads through any more.
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L);
}

// Lua's getmetatable (upvalue 1): a script's globals have no metatable as far as the script can tell.
int GetMetatableOfGlobals(lua_State* L) {
  if (HasGlobalsMetatable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  const int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L);
}

// Run once in the new state, after the sandbox: the metatable of every script's globals with the two functions
// that keep it out of the scripts' sight, and an empty table that the shared code keeps as its globals between
// runs.
int OpenPool(lua_State* L) {
  lua_createtable(L, 0, 1);
  const int iMetatable = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushcclosure(L, ReadThroughGlobals, 1);
  lua_setfield(L, iMetatable, "__index");
  lua_getfield(L, LUA_GLOBALSINDEX, "setmetatable");
  lua_pushvalue(L, iMetatable);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushcclosure(L, SetMetatableOfGlobals, 3);
  lua_setfield(L, LUA_GLOBALSINDEX, "setmetatable");
  lua_getfield(L, LUA_GLOBALSINDEX, "getmetatable");
  lua_pushvalue(L, iMetatable);
  lua_pushcclosure(L, GetMetatableOfGlobals, 2);
  lua_setfield(L, LUA_GLOBALSINDEX, "getmetatable");
  lua_newtable(L);
  return 2;  // the metatable, the empty globals
}

} // namespace

std::shared_ptr<TScriptPool> TScriptPool::Create() { return std::shared_ptr<TScriptPool>(new TScriptPool()); }

TScriptPool::TScriptPool() : m_pState(lw::LuaLimits::NewSharedState()) {
  if (!m_pState) {
    lw::ReportScriptError("cannot create the Lua state of the shared scripts");
    return;
  }
  lua_atpanic(m_pState, Panic);
  if (!lw::OpenSandboxLibs(m_pState)) return;
  lw::LuaStackGuard guard(m_pState);
  int status = 0;
  {
    lw::LuaLimits::CallScope scope(m_pState);
    lua_pushcfunction(m_pState, OpenPool);
    status = lua_pcall(m_pState, 0, 2, 0);
  }
  if (status != 0) {
    lw::ReportScriptError("cannot prepare the shared scripts: " + lw::LuaStringAt(m_pState, -1, "out of memory"));
    return;
  }
  m_iEmptyEnvRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
  m_iEnvMetatableRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
}

TScriptPool::~TScriptPool() {
  if (!m_pState) return;
  TLuaTable::FlushDeferred();
  lw::ForgetLuaState(m_pState);
  lw::LuaLimits::CloseState(m_pState);
}

std::unique_ptr<TScript> TScriptPool::NewScript() {
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  if (!pLimits || m_iEnvMetatableRef == LUA_NOREF || !lua_checkstack(m_pState, 4)) {
    return std::unique_ptr<TScript>(new TScript(shared_from_this(), nullptr, LUA_NOREF, 0));
  }
  const uint32_t uAccount = pLimits->OpenAccount();
  lua_State* pThread = nullptr;
  int iRef = LUA_NOREF;
  {
    // The thread and its globals are the script's from the start.
    lw::LuaLimits::AccountScope charge(m_pState, uAccount);
    lw::LuaStackGuard guard(m_pState);
    pThread = lua_newthread(m_pState);
    lua_createtable(m_pState, 0, 8);
    lua_rawgeti(m_pState, LUA_REGISTRYINDEX, m_iEnvMetatableRef);
    lua_setmetatable(m_pState, -2);
    lua_pushliteral(m_pState, "_G");
    lua_pushvalue(m_pState, -2);
    lua_rawset(m_pState, -3);
    lua_xmove(m_pState, pThread, 1);
    lua_replace(pThread, LUA_GLOBALSINDEX);
    // The registry keeps the thread (and with it its globals) for as long as the script lives.
    iRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
  }
  pLimits->SetThreadAccount(pThread, uAccount);
  ++m_iScripts;
  return std::unique_ptr<TScript>(new TScript(shared_from_this(), pThread, iRef, uAccount));
}

void TScriptPool::Release(lua_State* L, int iThreadRef, uint32_t uAccount) {
  if (!m_pState || !L) return;
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  if (pLimits) pLimits->SetThreadAccount(L, 0);
  luaL_unref(m_pState, LUA_REGISTRYINDEX, iThreadRef);
  // What the script held is freed by the collector as it comes; the account is given out again afterwards.
  if (pLimits) pLimits->CloseAccount(uAccount);
  --m_iScripts;
}

size_t TScriptPool::GetMemoryUsed() const {
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  return pLimits ? pLimits->GetMemoryUsed() : 0;
}

void TScriptPool::RecheckFiles() {
  for (auto& entry : m_mChunks) entry.second.m_tChecked = std::chrono::steady_clock::time_point();
}

bool TScriptPool::IsCheckDue(const Chunk& chunk, std::chrono::steady_clock::time_point tNow) const {
  // Other folders are known without a look at the disk.
  if (chunk.m_Version.m_uRootsVersion != lw::GetRootsVersion()) return true;
  return chunk.m_tChecked == std::chrono::steady_clock::time_point() ||
         tNow - chunk.m_tChecked >= std::chrono::milliseconds(m_uCheckPeriodMs);
}

bool TScriptPool::Compile(const str& path, str& text, std::map<str, Chunk>::iterator& it) {
  // Compiled on the pool's own thread: the code belongs to no script, whichever asked first.
  lw::LuaLimits::AccountScope charge(m_pState, 0);
  const str chunkName = "@" + path;
  str error;
  if (!lw::LuaLoadChunk(m_pState, text.data(), text.size(), chunkName.c_str(), &error)) {
    lw::ReportScriptError(error);
    return false;
  }
  const int iRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
  if (it == m_mChunks.end()) {
    it = m_mChunks.emplace(path, Chunk()).first;
  } else {
    luaL_unref(m_pState, LUA_REGISTRYINDEX, it->second.m_iRef);
  }
  it->second.m_sText.swap(text);
  it->second.m_iRef = iRef;
  return true;
}

bool TScriptPool::RunFile(lua_State* L, const str& path) {
  if (!lua_checkstack(L, 4) || !lua_checkstack(m_pState, 4)) {
    lw::ReportScriptError(lw::Format("%s: Lua stack overflow", path.c_str()));
    return false;
  }
  auto it = m_mChunks.find(path);
  const auto tNow = std::chrono::steady_clock::now();
  // A chunk is only kept once compiled.
  bool bRead = it == m_mChunks.end();
  if (!bRead && IsCheckDue(it->second, tNow)) {
    ++m_uFileChecks;
    bRead = !TFile::IsCurrent(it->second.m_Version);
    it->second.m_tChecked = tNow;
  }
  if (bRead) {
    str text;
    TFile::Version version;
    ++m_uFileReads;
    if (!TFile::ReadAll(path, text, version)) {
      lw::ReportScriptError(lw::Format("cannot read script \"%s\"", path.c_str()));
      return false;
    }
    if (it == m_mChunks.end() || it->second.m_sText != text) {
      if (!Compile(path, text, it)) return false;
    }
    it->second.m_Version = std::move(version);
    it->second.m_tChecked = tNow;
  }
  lw::LuaStackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second.m_iRef);
  // The code runs in the script's globals: what it defines (DoAnim, gDelay) is the script's.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfenv(L, -2);
  lua_pushvalue(L, -1);
  const bool bOk = lw::LuaProtectedCall(L, 0, 0) == 0;
  // Between runs the shared code holds no script's globals, so that they go with their script.
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_iEmptyEnvRef);
  lua_setfenv(L, -2);
  return bOk;
}
