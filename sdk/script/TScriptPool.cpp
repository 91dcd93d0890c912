#include "sdk/script/TScriptPool.h"

#include <algorithm>
#include <cstring>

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

// Reads Lua 5.1's compiled form of a function (lua_dump) as far as telling what its code does needs: the main
// function's instructions and constants, and how many upvalues each function it makes has. Anything unexpected
// (another Lua, another layout) makes the reading fail, and the file is then simply run each time.
class DumpReader {
 public:
  explicit DumpReader(const str& sDump) : m_p(reinterpret_cast<const unsigned char*>(sDump.data())), m_pEnd(m_p + sDump.size()) {}

  struct Constant {
    int m_iType = LUA_TNIL;
    double m_dNumber = 0.0;
    bool m_bBoolean = false;
    str m_sString;
  };
  struct Main {
    std::vector<uint32_t> m_vCode;
    std::vector<Constant> m_vConstants;
    std::vector<int> m_vUpvalueCounts;  // of each function the main one makes
    int m_iMaxStack = 0;
  };

  bool ReadHeader() {
    const uint16_t uOne = 1;
    unsigned char uLittle = 0;
    std::memcpy(&uLittle, &uOne, 1);
    const unsigned char aExpected[12] = {0x1B, 'L', 'u', 'a', 0x51, 0, uLittle, sizeof(int), sizeof(size_t),
                                         sizeof(uint32_t), sizeof(lua_Number), 0};
    if (m_pEnd - m_p < 12 || std::memcmp(m_p, aExpected, 12) != 0) return false;
    m_p += 12;
    return true;
  }

  // The function that follows; pMain (for the main function) gets what it holds.
  bool ReadFunction(Main* pMain, int* pUpvalues, int iDepth) {
    if (iDepth > 250 || !ReadString(nullptr)) return false;
    int iLines[2] = {0, 0};
    if (!Read(iLines[0]) || !Read(iLines[1])) return false;
    unsigned char aBytes[4] = {0, 0, 0, 0};  // upvalues, parameters, vararg, stack size
    for (unsigned char& b : aBytes)
      if (!Read(b)) return false;
    *pUpvalues = aBytes[0];
    if (pMain) pMain->m_iMaxStack = aBytes[3];
    int n = 0;
    if (!Read(n) || n < 0 || static_cast<size_t>(m_pEnd - m_p) / sizeof(uint32_t) < static_cast<size_t>(n)) return false;
    if (pMain) {
      pMain->m_vCode.resize(static_cast<size_t>(n));
      if (n > 0) std::memcpy(pMain->m_vCode.data(), m_p, sizeof(uint32_t) * static_cast<size_t>(n));
    }
    m_p += sizeof(uint32_t) * static_cast<size_t>(n);
    if (!Read(n) || n < 0) return false;
    for (int i = 0; i < n; ++i) {
      Constant k;
      unsigned char uType = 0;
      if (!Read(uType)) return false;
      k.m_iType = uType;
      if (uType == LUA_TBOOLEAN) {
        unsigned char b = 0;
        if (!Read(b)) return false;
        k.m_bBoolean = b != 0;
      } else if (uType == LUA_TNUMBER) {
        lua_Number d = 0;
        if (!Read(d)) return false;
        k.m_dNumber = static_cast<double>(d);
      } else if (uType == LUA_TSTRING) {
        if (!ReadString(pMain ? &k.m_sString : nullptr)) return false;
      } else if (uType != LUA_TNIL) {
        return false;
      }
      if (pMain) pMain->m_vConstants.push_back(std::move(k));
    }
    if (!Read(n) || n < 0) return false;
    for (int i = 0; i < n; ++i) {
      int iUpvalues = 0;
      if (!ReadFunction(nullptr, &iUpvalues, iDepth + 1)) return false;
      if (pMain) pMain->m_vUpvalueCounts.push_back(iUpvalues);
    }
    // Line numbers, local names, upvalue names.
    if (!Read(n) || n < 0 || static_cast<size_t>(m_pEnd - m_p) / sizeof(int) < static_cast<size_t>(n)) return false;
    m_p += sizeof(int) * static_cast<size_t>(n);
    if (!Read(n) || n < 0) return false;
    for (int i = 0; i < n; ++i)
      if (!ReadString(nullptr) || !Read(iLines[0]) || !Read(iLines[1])) return false;
    if (!Read(n) || n < 0) return false;
    for (int i = 0; i < n; ++i)
      if (!ReadString(nullptr)) return false;
    return true;
  }

  bool AtEnd() const { return m_p == m_pEnd; }

 private:
  template <class T>
  bool Read(T& value) {
    if (static_cast<size_t>(m_pEnd - m_p) < sizeof(T)) return false;
    std::memcpy(&value, m_p, sizeof(T));
    m_p += sizeof(T);
    return true;
  }
  bool ReadString(str* pOut) {
    size_t n = 0;
    if (!Read(n) || static_cast<size_t>(m_pEnd - m_p) < n) return false;
    // The length counts the closing zero; 0 is no string.
    if (pOut && n > 0) pOut->assign(reinterpret_cast<const char*>(m_p), n - 1);
    m_p += n;
    return true;
  }

  const unsigned char* m_p;
  const unsigned char* m_pEnd;
};

int AppendDump(lua_State*, const void* p, size_t n, void* pData) {
  static_cast<str*>(pData)->append(static_cast<const char*>(p), n);
  return 0;
}

// Lua 5.1's instructions that the files read here are made of.
enum EOpcode {
  kMove = 0, kLoadK = 1, kLoadBool = 2, kGetGlobal = 5, kSetGlobal = 7, kSetTable = 9, kNewTable = 10, kCall = 28,
  kReturn = 30, kSetList = 34, kClosure = 36
};
// An operand that names a constant rather than a register carries this bit.
const uint32_t kConstantOperand = 0x100;

// The main function of the code on top of L, as compiled; false when its compiled form cannot be read.
bool ReadMain(lua_State* L, DumpReader::Main& main) {
  str sDump;
  if (lua_dump(L, AppendDump, &sDump) != 0) return false;
  DumpReader reader(sDump);
  int iUpvalues = 0;
  return reader.ReadHeader() && reader.ReadFunction(&main, &iUpvalues, 0) && reader.AtEnd() && iUpvalues == 0;
}

// Whether the main function only gives globals constant values and functions of its own without upvalues, and
// then the last value each name gets, in the order the names are first set.
bool ReadGlobalsSet(const DumpReader::Main& main, std::vector<TScriptPool::GlobalValue>& vValues) {
  // What each register holds: -1 nothing known, else a constant's index, or (kFunction + i) the i-th function,
  // or kTrue / kFalse.
  const int kFunction = 1 << 20, kTrue = 1 << 21, kFalse = kTrue + 1;
  std::vector<int> vRegisters(static_cast<size_t>(main.m_iMaxStack) + 1, -1);
  vValues.clear();
  const size_t uCount = main.m_vCode.size();
  for (size_t i = 0; i < uCount; ++i) {
    const uint32_t u = main.m_vCode[i];
    const int iOp = static_cast<int>(u & 0x3F);
    const size_t a = (u >> 6) & 0xFF;
    const uint32_t b = (u >> 23) & 0x1FF, c = (u >> 14) & 0x1FF, bx = u >> 14;
    if (iOp == kReturn) {
      if (i + 1 != uCount || b != 1) return false;
      return true;
    }
    if (a >= vRegisters.size()) return false;
    switch (iOp) {
      case kMove:
        if (b >= vRegisters.size()) return false;
        vRegisters[a] = vRegisters[b];
        break;
      case kLoadK:
        if (bx >= main.m_vConstants.size() || main.m_vConstants[bx].m_iType == LUA_TNIL) return false;
        vRegisters[a] = static_cast<int>(bx);
        break;
      case kLoadBool:
        if (c != 0) return false;
        vRegisters[a] = b ? kTrue : kFalse;
        break;
      case kClosure:
        if (bx >= main.m_vUpvalueCounts.size() || main.m_vUpvalueCounts[bx] != 0) return false;
        vRegisters[a] = kFunction + static_cast<int>(bx);
        break;
      case kSetGlobal: {
        if (bx >= main.m_vConstants.size() || main.m_vConstants[bx].m_iType != LUA_TSTRING) return false;
        const int iValue = vRegisters[a];
        if (iValue < 0) return false;
        TScriptPool::GlobalValue value;
        value.m_sName = main.m_vConstants[bx].m_sString;
        if (iValue >= kTrue) {
          value.m_iType = LUA_TBOOLEAN;
          value.m_dNumber = iValue == kTrue ? 1.0 : 0.0;
        } else if (iValue >= kFunction) {
          value.m_iType = LUA_TFUNCTION;
        } else {
          const DumpReader::Constant& k = main.m_vConstants[static_cast<size_t>(iValue)];
          value.m_iType = k.m_iType;
          value.m_dNumber = k.m_iType == LUA_TBOOLEAN ? (k.m_bBoolean ? 1.0 : 0.0) : k.m_dNumber;
          value.m_sString = k.m_sString;
        }
        auto it = std::find_if(vValues.begin(), vValues.end(),
                               [&value](const TScriptPool::GlobalValue& v) { return v.m_sName == value.m_sName; });
        if (it == vValues.end()) vValues.push_back(std::move(value));
        else *it = std::move(value);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// Whether the main function only calls one global function, each time with one argument, a table built of
// constants and of tables built so, and returns nothing; sCallee is then the function's name (empty when the code
// calls nothing). Such code reads that one global and writes only into tables it has just made, which have no
// metatable: run where that global is a C function of the program's, it runs nothing a script could hook, and
// every run makes the same calls with equal tables.
bool ReadConstantCalls(const DumpReader::Main& main, str& sCallee) {
  enum EHeld { kUnknown, kConstant, kTable, kCallee };
  std::vector<EHeld> vRegisters(static_cast<size_t>(main.m_iMaxStack) + 1, kUnknown);
  const size_t uConstants = main.m_vConstants.size();
  const auto IsConstant = [&](uint32_t k) { return k < uConstants && main.m_vConstants[k].m_iType != LUA_TNIL; };
  // A register or constant operand that holds a constant (or, when bTable, a table).
  const auto IsValue = [&](uint32_t rk, bool bTable) {
    if (rk & kConstantOperand) return IsConstant(rk & ~kConstantOperand);
    return rk < vRegisters.size() && (vRegisters[rk] == kConstant || (bTable && vRegisters[rk] == kTable));
  };
  sCallee.clear();
  bool bNamed = false;
  const size_t uCount = main.m_vCode.size();
  for (size_t i = 0; i < uCount; ++i) {
    const uint32_t u = main.m_vCode[i];
    const int iOp = static_cast<int>(u & 0x3F);
    const uint32_t a = (u >> 6) & 0xFF, b = (u >> 23) & 0x1FF, c = (u >> 14) & 0x1FF, bx = u >> 14;
    if (iOp == kReturn) return i + 1 == uCount && b == 1;
    if (a >= vRegisters.size()) return false;
    switch (iOp) {
      case kLoadK:
        if (!IsConstant(bx)) return false;
        vRegisters[a] = kConstant;
        break;
      case kLoadBool:
        if (c != 0) return false;
        vRegisters[a] = kConstant;
        break;
      case kNewTable:
        vRegisters[a] = kTable;
        break;
      case kGetGlobal:
        if (bx >= uConstants || main.m_vConstants[bx].m_iType != LUA_TSTRING) return false;
        if (bNamed && main.m_vConstants[bx].m_sString != sCallee) return false;
        sCallee = main.m_vConstants[bx].m_sString;
        bNamed = true;
        vRegisters[a] = kCallee;
        break;
      case kSetTable:
        // t[k] = v into a table made here, never the table itself as the value.
        if (vRegisters[a] != kTable || !IsValue(b, false) || !IsValue(c, true) || c == a) return false;
        break;
      case kSetList:
        // The items of a list: b of them, in the registers above the table (0 would mean up to the stack's top,
        // and a block number of 0 one held in the next instruction).
        if (vRegisters[a] != kTable || b == 0 || c == 0 || a + b >= vRegisters.size()) return false;
        for (uint32_t j = a + 1; j <= a + b; ++j)
          if (vRegisters[j] != kConstant && vRegisters[j] != kTable) return false;
        break;
      case kCall:
        // The function with one argument, a table, and no result kept.
        if (vRegisters[a] != kCallee || b != 2 || c != 1 || a + 1 >= vRegisters.size() || vRegisters[a + 1] != kTable)
          return false;
        std::fill(vRegisters.begin() + a, vRegisters.end(), kUnknown);
        break;
      default:
        return false;
    }
  }
  return false;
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
  lua_pushcfunction(m_pState, KeepFunctionsProtected);
  m_iKeepFunctionsRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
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

void TScriptPool::Release(lua_State* L, int iThreadRef, uint32_t uAccount, int iValuesRef) {
  if (!m_pState || !L) return;
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  if (pLimits) pLimits->SetThreadAccount(L, 0);
  luaL_unref(m_pState, LUA_REGISTRYINDEX, iThreadRef);
  luaL_unref(m_pState, LUA_REGISTRYINDEX, iValuesRef);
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
  // What the code does is read once, before any script runs it.
  std::vector<GlobalValue> vValues;
  DumpReader::Main main;
  str sCallee;
  const bool bRead = ReadMain(m_pState, main);
  const bool bOnlySetsGlobals = bRead && ReadGlobalsSet(main, vValues);
  const bool bConstantCalls = bRead && ReadConstantCalls(main, sCallee);
  const int iRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
  if (it == m_mChunks.end()) {
    it = m_mChunks.emplace(path, Chunk()).first;
  } else {
    luaL_unref(m_pState, LUA_REGISTRYINDEX, it->second.m_iRef);
  }
  it->second.m_sText.swap(text);
  it->second.m_iRef = iRef;
  it->second.m_uSerial = ++m_uCompiles;
  it->second.m_bOnlySetsGlobals = bOnlySetsGlobals;
  it->second.m_vValues.swap(vValues);
  it->second.m_bConstantCalls = bConstantCalls;
  it->second.m_sCallee.swap(sCallee);
  it->second.m_iInstructions = static_cast<long long>(main.m_vCode.size());
  return true;
}

namespace {

// Whether setting a global of the script running on L is a plain table assignment: its globals have the pool's
// metatable (which only reads through) or none.
bool SetsGlobalsPlainly(lua_State* L, int iEnvMetatableRef) {
  if (!lua_getmetatable(L, LUA_GLOBALSINDEX)) return true;
  lua_rawgeti(L, LUA_REGISTRYINDEX, iEnvMetatableRef);
  const bool bPlain = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return bPlain;
}

// Pushes the script's functions kept for the chunk of that serial; nil when there are none.
void PushKeptFunctions(lua_State* L, int iValuesRef, uint32_t uSerial) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, iValuesRef);
  if (!lua_istable(L, -1)) return;
  lua_rawgeti(L, -1, static_cast<int>(uSerial));
  lua_remove(L, -2);
}

} // namespace

bool TScriptPool::SetGlobalsAgain(lua_State* L, const Chunk& chunk, int iValuesRef) const {
  if (!chunk.m_bOnlySetsGlobals || iValuesRef == LUA_NOREF) return false;
  // A run with its budget spent stops with an error: the plain path gives it.
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(L);
  if (pLimits && pLimits->IsBudgetSpent()) return false;
  lw::LuaStackGuard guard(L);
  const int iValues = static_cast<int>(chunk.m_vValues.size());
  if (!lua_checkstack(L, 2 * iValues + 4)) return false;
  if (!SetsGlobalsPlainly(L, m_iEnvMetatableRef)) return false;
  PushKeptFunctions(L, iValuesRef, chunk.m_uSerial);
  if (!lua_istable(L, -1)) return false;
  const int iKept = lua_gettop(L);
  // Each name is made a Lua string once (a hash and a look in the state's strings) and used from the stack after.
  for (const GlobalValue& value : chunk.m_vValues) lua_pushlstring(L, value.m_sName.data(), value.m_sName.size());
  const int iFirstName = iKept + 1;
  // Every name is there already, so that setting it makes nothing; each kept function still runs in the script's
  // globals, as a new one would. Nothing is set before all is known.
  for (int i = 0; i < iValues; ++i) {
    lua_pushvalue(L, iFirstName + i);
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool bThere = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!bThere) return false;
    if (chunk.m_vValues[static_cast<size_t>(i)].m_iType != LUA_TFUNCTION) continue;
    lua_pushvalue(L, iFirstName + i);
    lua_rawget(L, iKept);
    if (!lua_isfunction(L, -1) || lua_iscfunction(L, -1)) return false;
    lua_getfenv(L, -1);
    const bool bOurs = lua_rawequal(L, -1, LUA_GLOBALSINDEX) != 0;
    lua_pop(L, 1);
    if (!bOurs) return false;
  }
  int iFunction = iFirstName + iValues - 1;
  int iName = iFirstName;
  for (const GlobalValue& value : chunk.m_vValues) {
    lua_pushvalue(L, iName++);
    switch (value.m_iType) {
      case LUA_TNUMBER: lua_pushnumber(L, value.m_dNumber); break;
      case LUA_TBOOLEAN: lua_pushboolean(L, value.m_dNumber != 0.0); break;
      case LUA_TSTRING: lua_pushlstring(L, value.m_sString.data(), value.m_sString.size()); break;
      default: lua_pushvalue(L, ++iFunction); break;
    }
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  return true;
}

namespace {

struct KeepCall {
  const TScriptPool* pPool;
  const void* pChunk;
  int* pValuesRef;
};

} // namespace

void TScriptPool::KeepFunctions(lua_State* L, const Chunk& chunk, int& iValuesRef, uint32_t uAccount) const {
  if (!chunk.m_bOnlySetsGlobals || !lua_checkstack(L, 8)) return;
  // The script's own, charged to it. A script may start another while its own call runs, when its account may
  // refuse memory: the keeping then runs protected, and a refusal only means the file runs in full next time.
  lw::LuaLimits::AccountScope charge(L, uAccount);
  KeepCall call{this, &chunk, &iValuesRef};
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_iKeepFunctionsRef);
  lua_pushlightuserdata(L, &call);
  if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
}

int TScriptPool::KeepFunctionsProtected(lua_State* L) {
  const KeepCall& call = *static_cast<const KeepCall*>(lua_touserdata(L, 1));
  const Chunk& chunk = *static_cast<const Chunk*>(call.pChunk);
  int& iValuesRef = *call.pValuesRef;
  lua_settop(L, 0);
  if (iValuesRef == LUA_NOREF) {
    lua_newtable(L);
    iValuesRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, iValuesRef);
  if (!lua_istable(L, -1)) return 0;
  const int iAll = lua_gettop(L);
  lua_newtable(L);
  for (const GlobalValue& value : chunk.m_vValues) {
    if (value.m_iType != LUA_TFUNCTION) continue;
    lua_pushlstring(L, value.m_sName.data(), value.m_sName.size());
    lua_pushvalue(L, -1);
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_rawset(L, -3);
  }
  lua_rawseti(L, iAll, static_cast<int>(chunk.m_uSerial));
  return 0;
}

bool TScriptPool::IsUpToDate(Chunk& chunk, std::chrono::steady_clock::time_point tNow) {
  if (chunk.m_bChanged) return false;
  if (!IsCheckDue(chunk, tNow)) return true;
  ++m_uFileChecks;
  chunk.m_tChecked = tNow;
  chunk.m_bChanged = !TFile::IsCurrent(chunk.m_Version);
  return !chunk.m_bChanged;
}

bool TScriptPool::FindConstantCalls(const str& path, const str& sFunction, ConstantCalls* pOut) {
  auto it = m_mChunks.find(path);
  if (it == m_mChunks.end() || !IsUpToDate(it->second, std::chrono::steady_clock::now())) return false;
  const Chunk& chunk = it->second;
  if (!chunk.m_bConstantCalls || (!chunk.m_sCallee.empty() && chunk.m_sCallee != sFunction)) return false;
  if (pOut) {
    pOut->m_uSerial = chunk.m_uSerial;
    pOut->m_iInstructions = chunk.m_iInstructions;
  }
  return true;
}

bool TScriptPool::HasRoomForRun(size_t uBytes, long long iInstructions) const {
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState);
  return pLimits && !pLimits->IsBudgetSpent() && pLimits->GetInstructionsLeft() > iInstructions &&
         pLimits->HasRoomForNewAccount(uBytes);
}

void TScriptPool::CountRun(long long iInstructions) {
  if (lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pState)) pLimits->CountInstructions(iInstructions);
}

bool TScriptPool::RunFile(lua_State* L, const str& path, int& iValuesRef, uint32_t uAccount) {
  m_uLastRunSerial = 0;
  if (!lua_checkstack(L, 4) || !lua_checkstack(m_pState, 4)) {
    lw::ReportScriptError(lw::Format("%s: Lua stack overflow", path.c_str()));
    return false;
  }
  auto it = m_mChunks.find(path);
  const auto tNow = std::chrono::steady_clock::now();
  // A chunk is only kept once compiled.
  const bool bRead = it == m_mChunks.end() || !IsUpToDate(it->second, tNow);
  if (bRead) {
    // Read now, whatever comes of it: a file that cannot be read or compiled leaves its last code to run until the
    // pool looks again.
    if (it != m_mChunks.end()) it->second.m_bChanged = false;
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
  // Taken before the run: a script the code starts may run this file again, compiled anew.
  const uint32_t uSerial = it->second.m_uSerial;
  if (SetGlobalsAgain(L, it->second, iValuesRef)) {
    m_uLastRunSerial = uSerial;
    return true;
  }
  lw::LuaStackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second.m_iRef);
  // The code runs in the script's globals: what it defines (DoAnim, gDelay) is the script's.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfenv(L, -2);
  lua_pushvalue(L, -1);
  // Decided before the code runs: a metatable hook could change the globals' assignment during the run, and
  // what it stored would then be kept as if the file had made it.
  const bool bPlainBefore = SetsGlobalsPlainly(L, m_iEnvMetatableRef);
  const bool bOk = lw::LuaProtectedCall(L, 0, 0) == 0;
  // Between runs the shared code holds no script's globals, so that they go with their script.
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_iEmptyEnvRef);
  lua_setfenv(L, -2);
  m_uLastRunSerial = uSerial;
  if (bOk && bPlainBefore && SetsGlobalsPlainly(L, m_iEnvMetatableRef)) KeepFunctions(L, it->second, iValuesRef, uAccount);
  return bOk;
}
