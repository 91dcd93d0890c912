// The save file run in an environment of its own: only the blocks a save holds, under the game state's budget and
// memory cap.
#include "game/script/MGSaveReader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <lua5.1/lua.hpp>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorBoxContext.h"
#include "engine/core/HX2DFileLogger.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGLuaConstructor.h"
#include "sdk/core/TextCut.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"

namespace {

// The constructors whose blocks build anew what only a save or the new-game script makes, and the game's record of
// a source (Source), which gives a source the level built its saved state.
const char* const kRebuilders[] = {"Character", "Labrador", "Faery", "HermitFaery", "Bee", "Luciole",
                                   "Muse",      "Sage",     "Spirit", "Source",     "SoundInstance"};
// The actions a villager's or a creature's block holds in its queue.
const char* const kActions[] = {"Move",  "Gather", "Deposite",    "DepositObject", "Fix",  "Dance", "Eat",
                                "Discuss", "Inspect", "Musique",  "NotPathMove",   "Anim", "SocialAnim",
                                "Sweep", "Sow",    "Clean",       "Flee",          "Fight", "Attack"};
// The interface's own records.
const char* const kInterfaceRecords[] = {"Tasklist", "InformationWindows"};

const char kGameInfos[] = "GameInfos";

// What one run has met, from part to part.
struct LoadRun {
  // The failure was a block whose constructor reported it already: the run's own report only says where.
  bool bReported = false;
  // GameInfos was applied: a save that never calls it rebuilt nothing and must not start a game of defaults.
  bool bGameInfosApplied = false;
  size_t iDebugOutBytes = 0;
  // The entries of the blocks' tables looked through so far.
  size_t iCheckedEntries = 0;
  // The bytes of every text handed to the blocks so far (keys and values of their tables, and texts given to a
  // block directly): each is copied whole into the game, out of the reach of the Lua memory cap and of the budget.
  size_t iTextBytes = 0;
  // The same texts but the keys, as the writer writes them back (quoted and escaped).
  size_t iWrittenTextBytes = 0;
  // The file holds the closing line: it was written whole.
  bool bClosed = false;
  // The coroutine the save runs on, and while a part of the run goes on, what says the frame's share is left
  // (null: the whole save at once).
  lua_State* pThread = nullptr;
  const std::function<bool()>* pHasTimeLeft = nullptr;
};

LoadRun* RunOf(lua_State* L, int iUpvalue) { return static_cast<LoadRun*>(lua_touserdata(L, lua_upvalueindex(iUpvalue))); }

// ---- Saved callback names ----------------------------------------------------------------------------------------
// A block's callbacks are the names of functions the game calls long after the save has run: at a click on a
// message, at a timer's end, when the camera arrives, as an action goes on. A name is data, never code: it is only
// ever looked up whole among the game's globals, so any text may be one (a timer a script named "after the rain",
// "os.exit", "Save"), as the writer writes it, and the reader takes every one. What keeps a save's name from the
// program is the call: HX2DLuaCaller calls a name only when it holds a function of the scripts, and refuses (and
// reports) a binding of the program's (Save, RunScript, SetGameFinished...), whatever named it; a name that holds
// no function is reported when the call comes, as for any script.

// A save's blocks nest a few tables deep (a villager's competences, the messages of a panel); deeper, or a table
// that holds itself, is no save's.
constexpr int kMaxBlockDepth = 16;
// What one run may hold in its blocks' tables, all blocks together: far above the largest village's save, so that
// a save passing one huge table to block after block cannot hold the loading for minutes.
constexpr size_t kMaxCheckedEntries = size_t(1) << 22;

// The texts of a real save are literals of its file: all together they are never longer than the file, and none
// longer than a save's text may be (the writer writes none). A save handing more (one long text listed again and
// again) would have the game copy them all. A value (bWrittenBack: not a table's key, which the game's own names
// are written under) is counted too at the length the writer gives it, so that a save whose texts the writer could
// not write back (control bytes take four bytes each once escaped) is refused here, and not at every save after it.
// On a refusal the reason is pushed and false returned.
bool CountText(lua_State* L, int iIndex, LoadRun* pRun, bool bWrittenBack) {
  if (lua_type(L, iIndex) != LUA_TSTRING) return true;
  size_t iBytes = 0;
  const char* pText = lua_tolstring(L, iIndex, &iBytes);
  if (iBytes > kMaxSavedTextBytes) {
    lua_pushfstring(L, "it holds a text of %d bytes, more than the %d a save's text may hold",
                    static_cast<int>(std::min<size_t>(iBytes, INT_MAX)), static_cast<int>(kMaxSavedTextBytes));
    return false;
  }
  pRun->iTextBytes += iBytes;
  if (pRun->iTextBytes > static_cast<size_t>(kMaxSaveFileBytes)) {
    lua_pushfstring(L, "its blocks hand over more text than the %d bytes a save may hold",
                    static_cast<int>(kMaxSaveFileBytes));
    return false;
  }
  if (!bWrittenBack) return true;
  pRun->iWrittenTextBytes += lw::LuaQuotedLength(pText, iBytes);
  if (pRun->iWrittenTextBytes <= kMaxSavedTextsBytes) return true;
  lua_pushfstring(L, "its blocks hand over more text than the %d bytes a save's texts may take once written back (a "
                  "control byte is written as four)", static_cast<int>(kMaxSavedTextsBytes));
  return false;
}

// Looks through the table at iIndex and the tables it holds, counting their entries and the texts they hold. On a
// refusal the reason is pushed (a Lua string: a Lua error leaves no C++ object behind) and false returned.
bool CheckTables(lua_State* L, int iIndex, LoadRun* pRun, int iDepth) {
  if (iDepth > kMaxBlockDepth || !lua_checkstack(L, 4)) {
    lua_pushfstring(L, "its tables nest deeper than a save's do (%d)", kMaxBlockDepth);
    return false;
  }
  lua_pushnil(L);
  while (lua_next(L, iIndex)) {
    if (++pRun->iCheckedEntries > kMaxCheckedEntries) {
      lua_pop(L, 2);
      lua_pushfstring(L, "its blocks hold more than the %d entries a save may hold", static_cast<int>(kMaxCheckedEntries));
      return false;
    }
    if (!CountText(L, -2, pRun, false) || !CountText(L, -1, pRun, true)) {
      lua_replace(L, -3);
      lua_pop(L, 1);
      return false;
    }
    if (lua_istable(L, -1) && !CheckTables(L, lua_gettop(L), pRun, iDepth + 1)) {
      lua_replace(L, -3);
      lua_pop(L, 1);
      return false;
    }
    lua_pop(L, 1);
  }
  return true;
}

// ---- The closing line ------------------------------------------------------------------------------------------

// The text holds the closing line, as a line of its own. The writer writes it last, so a file cut short has none;
// blocks a player added after it are read as any others.
bool HasClosingLine(const str& sText) {
  const size_t iLine = sizeof(kSaveClosingLine) - 1;
  for (size_t i = sText.find(kSaveClosingLine); i != str::npos; i = sText.find(kSaveClosingLine, i + 1)) {
    const size_t iAfter = i + iLine;
    const bool bStartsLine = i == 0 || sText[i - 1] == '\n';
    const bool bEndsLine = iAfter == sText.size() || sText[iAfter] == '\n' || sText[iAfter] == '\r';
    if (bStartsLine && bEndsLine) return true;
  }
  return false;
}

// The GameInfos record at iIndex is of a format this game reads that ends with the closing line. Another format,
// or none that is a whole number, is left to GameInfos, which says what it is.
bool FormatHasClosingLine(lua_State* L, int iIndex) {
  if (!lua_istable(L, iIndex)) return false;
  lua_pushliteral(L, "save_format");
  lua_rawget(L, iIndex);
  const double dFormat = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 1.0;
  lua_pop(L, 1);
  return dFormat == std::floor(dFormat) && dFormat >= kFirstFormatWithClosingLine && dFormat <= MGGame::kSaveFormat;
}

// The save's name and the line of the block being applied (the chunk calling it), for the error boxes.
void SetBoxContext(lua_State* L) {
  lua_Debug ar;
  if (!lua_getstack(L, 1, &ar) || !lua_getinfo(L, "Sl", &ar) || ar.source[0] != '@') {
    HX2DSetErrorBoxContext("");
    return;
  }
  const str sLine = ar.currentline > 0 ? lw::Format(" (line %d)", ar.currentline) : str();
  HX2DSetErrorBoxContext(lw::Format("While reading the save \"%s\"%s:\n", ar.source + 1, sLine.c_str()).c_str());
}

// Whether the run pauses after the block running on L: the frame's share is spent, and the run may pause there. It
// may when the block was called by a statement of the save's own chunk, by the name the save gives it, on the run's
// coroutine, and nothing it built waits for the block that encloses it (an action inside a villager's block waits
// for the villager's). Called any other way (from a function of the save, as the iterator of a loop), Lua's own C
// code lies between the block and the run, and no coroutine can pause across it; and what waits to be claimed must
// not outlive a game closed between two frames. The run then goes on to the next block that may pause. The share is
// asked first: finding how the block was called reads the save's chunk up to the call, which is long in a large
// village.
bool PausesAfter(lua_State* L, const LoadRun* pRun) {
  if (L != pRun->pThread || !pRun->pHasTimeLeft || !*pRun->pHasTimeLeft || !GetPendingObjects().empty()) return false;
  if ((*pRun->pHasTimeLeft)()) return false;
  lua_Debug ar;
  if (lua_getstack(L, 2, &ar)) return false;
  if (!lua_getstack(L, 0, &ar) || !lua_getinfo(L, "n", &ar) || !ar.namewhat ||
      std::strcmp(ar.namewhat, "global") != 0) {
    return false;
  }
  return lua_getstack(L, 1, &ar) && lua_getinfo(L, "S", &ar) && std::strcmp(ar.what, "main") == 0;
}

// A block of the save: the game's own global (upvalue 1) called with the block's arguments, once their tables and
// texts keep within what a save holds. A constructor that failed (it reported why) stops the run here, naming the
// block (upvalue 2). GameInfos, once applied, opens the other blocks: its closure holds the table of them (upvalue 4)
// and the save's environment (upvalue 5).
int Block(lua_State* L) {
  const int iArguments = lua_gettop(L);
  LoadRun* pRun = RunOf(L, 3);
  // A second GameInfos would merge its sets and lists into the first's once more.
  if (lua_istable(L, lua_upvalueindex(4)) && pRun->bGameInfosApplied) {
    return luaL_error(L, "its %s block comes a second time", lua_tostring(L, lua_upvalueindex(2)));
  }
  for (int i = 1; i <= iArguments; ++i) {
    if (CountText(L, i, pRun, true) && (!lua_istable(L, i) || CheckTables(L, i, pRun, 1))) continue;
    return luaL_error(L, "its %s block cannot be applied: %s", lua_tostring(L, lua_upvalueindex(2)),
                      lua_tostring(L, -1));
  }
  if (lua_istable(L, lua_upvalueindex(4)) && !pRun->bClosed && FormatHasClosingLine(L, 1)) {
    return luaL_error(L, "it has no closing line \"%s\": the file was cut short, and the village it holds is not "
                      "whole", kSaveClosingLine);
  }
  const unsigned uFailuresBefore = MGGetConstructorFailureCount();
  // The error box of a failure the applier reports names the save and the line of the block, as the run's own
  // report does (the run's report of a failure already reported shows no box of its own).
  SetBoxContext(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  HX2DSetErrorBoxContext("");
  if (MGGetConstructorFailureCount() != uFailuresBefore) {
    pRun->bReported = true;
    return luaL_error(L, "its %s block was refused", lua_tostring(L, lua_upvalueindex(2)));
  }
  if (lua_istable(L, lua_upvalueindex(4))) {
    pRun->bGameInfosApplied = true;
    lua_pushnil(L);
    while (lua_next(L, lua_upvalueindex(4))) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, lua_upvalueindex(5));
    }
  }
  // The run goes on from here in a later frame, with these results.
  if (PausesAfter(L, pRun)) return lua_yield(L, lua_gettop(L));
  return lua_gettop(L);
}

// Any name the save's environment lacks (the table of the blocks that wait for GameInfos is upvalue 1, the names a
// save may use upvalue 2): the run stops with a message naming it.
int RefuseName(lua_State* L) {
  const char* sName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return luaL_error(L, "its %s block comes before its GameInfos block", sName);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (!lua_isnil(L, -1)) return luaL_error(L, "its %s block cannot be applied by this game", sName);
  return luaL_error(L, "a save may not use %s", sName);
}

// What a save's DebugOut may write to the log in one run: its first line says when and where it was saved, and a
// save calling it in a loop must not fill the player's disk.
constexpr size_t kDebugOutBytesPerRun = 4096;

// DebugOut(text): the save's own, whatever the game's scripts call so: one line of the log, and nothing once the
// run has written its share (upvalue 1 is the run).
int LogDebugOut(lua_State* L) {
  LoadRun* pRun = RunOf(L, 1);
  if (pRun->iDebugOutBytes >= kDebugOutBytesPerRun) return 0;
  str sText = lw::LuaStringAt(L, 1, "");
  lw::CutText(sText, kDebugOutBytesPerRun - pRun->iDebugOutBytes);
  pRun->iDebugOutBytes += sText.size() + 1;
  HX2DFileLogger* pLogger = HX2DFileLogger::GetInstance();
  if (pLogger) pLogger->Write(0, "\r\n" + sText, true);
  return 0;
}

// Pushes the game's global sName as a block of the run, or nothing (false) when it is no function.
bool PushBlock(lua_State* L, const char* sName, LoadRun* pRun, int iOpens, int iEnvironment) {
  lua_pushstring(L, sName);
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushstring(L, sName);
  lua_pushlightuserdata(L, pRun);
  if (iOpens != 0) {
    lua_pushvalue(L, iOpens);
    lua_pushvalue(L, iEnvironment);
  } else {
    lua_pushnil(L);
    lua_pushnil(L);
  }
  lua_pushcclosure(L, Block, 5);
  return true;
}

// Pushes the save's environment: DebugOut and GameInfos, the other blocks once GameInfos is applied, and a refusal
// for every other name.
void PushEnvironment(lua_State* L, LoadRun* pRun) {
  lua_newtable(L);  // env
  const int iEnvironment = lua_gettop(L);
  lua_newtable(L);  // the blocks that open with GameInfos
  const int iOpens = lua_gettop(L);
  lua_newtable(L);  // every name a save may use
  const int iAllowed = lua_gettop(L);
  for (const char* sName : MGGetSaveFileNames()) {
    lua_pushboolean(L, 1);
    lua_setfield(L, iAllowed, sName);
    if (PushBlock(L, sName, pRun, 0, 0)) lua_setfield(L, iOpens, sName);
  }
  lua_pushboolean(L, 1);
  lua_setfield(L, iAllowed, kGameInfos);
  if (PushBlock(L, kGameInfos, pRun, iOpens, iEnvironment)) lua_setfield(L, iEnvironment, kGameInfos);
  lua_pushlightuserdata(L, pRun);
  lua_pushcclosure(L, LogDebugOut, 1);
  lua_setfield(L, iEnvironment, "DebugOut");
  lua_createtable(L, 0, 1);
  lua_pushvalue(L, iOpens);
  lua_pushvalue(L, iAllowed);
  lua_pushcclosure(L, RefuseName, 2);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, iEnvironment);
  lua_settop(L, iEnvironment);
}

// The whole file, when it is not larger than a save may be; otherwise false with the reason.
bool ReadSaveFile(const str& sFileName, str& sText, str& sWhy) {
  TFile file;
  if (!file.Open(sFileName, TFile::kRead)) {
    sWhy = "the file cannot be read";
    return false;
  }
  const long iSize = file.Size();
  if (iSize > kMaxSaveFileBytes) {
    sWhy = lw::Format("the file holds %ld bytes, more than the %ld a save may hold", iSize, kMaxSaveFileBytes);
    return false;
  }
  sText.resize(static_cast<size_t>(iSize));
  if (iSize > 0 && file.Read(&sText[0], iSize) != iSize) {
    sWhy = "the file cannot be read whole";
    return false;
  }
  return true;
}

// How Lua names the chunk called sChunkName in its messages ("file:line: reason"): as it names the chunk of an
// empty text of that name.
str ChunkId(lua_State* L, const str& sChunkName) {
  if (!lw::LuaLoadChunk(L, "", 0, sChunkName.c_str(), nullptr)) return str();
  lua_Debug ar;
  const str sId = lua_getinfo(L, ">S", &ar) ? str(ar.short_src) : str();
  return sId;
}

// The reason of a Lua message about the save, without the place Lua puts before it: the chunk's name and the line
// ("file:12: reason", the line then in iLine), or the name alone ("@file: reason"). Any other message is the reason
// as it is.
str ReasonOf(const str& sMessage, const str& sChunkId, const str& sChunkName, int& iLine) {
  iLine = 0;
  const str sNamed = sChunkName + ": ";
  if (sMessage.compare(0, sNamed.size(), sNamed) == 0) return sMessage.substr(sNamed.size());
  const str sPlaced = sChunkId + ":";
  if (sChunkId.empty() || sMessage.compare(0, sPlaced.size(), sPlaced) != 0) return sMessage;
  size_t i = sPlaced.size();
  int iAt = 0;
  while (i < sMessage.size() && std::isdigit(static_cast<unsigned char>(sMessage[i])) && iAt < 100000000) {
    iAt = iAt * 10 + (sMessage[i++] - '0');
  }
  if (i == sPlaced.size() || sMessage.compare(i, 2, ": ") != 0) return sMessage;
  iLine = iAt;
  return sMessage.substr(i + 2);
}

// The run's one report: the file, the save's line where one is known, and the reason, each once; the error box
// shows that sentence alone. A block whose applier reported its own failure already (its box names the save and the
// line) gets the line that says where it was met, as any caller of a failed call does.
ErrorCodeID RefuseSave(const str& sFileName, int iLine, const str& sReason, bool bReported) {
  MGHost::Get()->SetGameWindowError();
  const str sLine = iLine > 0 ? lw::Format(" (line %d)", iLine) : str();
  const str sText =
      lw::Format("the save \"%s\" cannot be loaded%s: %s", sFileName.c_str(), sLine.c_str(), sReason.c_str());
  if (bReported) return HX2DReport(ERROR_REPORTED, sText.c_str(), __LINE__, __FILE__);
  return HX2DReportDataError(ERROR_INIT_FAILED, sText.c_str(), __LINE__, __FILE__);
}

} // namespace

namespace {
// A save is being run: its records' failures stop it.
bool g_bReadingSave = false;
} // namespace

int MGFinishSaveRecord(ErrorCodeID result) { return g_bReadingSave ? MGFinishConstructor(result) : result; }

std::vector<const char*> MGGetSaveFileNames() {
  std::vector<const char*> vNames = MGGetSaveLoaderNames();
  vNames.insert(vNames.end(), std::begin(kRebuilders), std::end(kRebuilders));
  vNames.insert(vNames.end(), std::begin(kActions), std::end(kActions));
  vNames.insert(vNames.end(), std::begin(kInterfaceRecords), std::end(kInterfaceRecords));
  return vNames;
}

namespace {

// The save's chunk runs on a coroutine of its own, so that the run can pause between two blocks and go on in the
// next frame. One budget holds for all its parts (m_Spent), as for a save run at once.
class SaveRun final : public MGISaveRun {
public:
  ~SaveRun() override;
  ErrorCodeID Begin(const str& sFileName);
  ErrorCodeID Continue(const std::function<bool()>& fnHasTimeLeft, bool& bDone) override;

private:
  // The first failure of the run, reported once; the run ends with it.
  ErrorCodeID Fail(int iStatus);
  // Whether the game's state the run began in is still open.
  bool IsStateOpen() const;
  void LetGo();

  str m_sFileName;
  str m_sChunkName;
  str m_sChunkId;
  LoadRun m_Run;
  lw::LuaLimits::Spent m_Spent;
  TScript* m_pScript = nullptr;
  lua_State* m_pMain = nullptr;
  int m_iThreadRef = LUA_NOREF;
  bool m_bStarted = false;
};

SaveRun::~SaveRun() { LetGo(); }

bool SaveRun::IsStateOpen() const {
  return m_pScript && GameScript() == m_pScript && m_pScript->GetState() == m_pMain;
}

void SaveRun::LetGo() {
  if (m_iThreadRef == LUA_NOREF) return;
  // A state closed before the run was let go took the coroutine with it.
  if (IsStateOpen()) {
    lua_settop(m_Run.pThread, 0);
    luaL_unref(m_pMain, LUA_REGISTRYINDEX, m_iThreadRef);
  }
  m_iThreadRef = LUA_NOREF;
  m_Run.pThread = nullptr;
}

ErrorCodeID SaveRun::Begin(const str& sFileName) {
  m_pScript = GameScript();
  HX2D_CHECK(m_pScript != NULL, ERROR_NULL_POINTER);
  lua_State* L = m_pScript->GetState();
  // The game's stack cannot take the few slots the run needs: it already holds as many values as Lua allows.
  HX2D_CHECK(lua_checkstack( L, 16 ), ERROR_TOO_MANY_ELEMENTS);
  m_pMain = L;
  m_sFileName = sFileName;

  str sText, sWhy;
  if (!ReadSaveFile(sFileName, sText, sWhy)) return RefuseSave(sFileName, 0, sWhy, false);
  const int iTop = lua_gettop(L);
  m_sChunkName = "@" + sFileName;
  m_sChunkId = ChunkId(L, m_sChunkName);
  lua_settop(L, iTop);
  m_Run.bClosed = HasClosingLine(sText);
  const bool bCompiled = lw::LuaLoadChunk(L, sText.data(), sText.size(), m_sChunkName.c_str(), &sWhy);
  str().swap(sText);  // the text is not needed while the save runs
  if (!bCompiled) {
    int iLine = 0;
    const str sReason = ReasonOf(sWhy, m_sChunkId, m_sChunkName, iLine);
    return RefuseSave(sFileName, iLine, sReason, false);
  }
  PushEnvironment(L, &m_Run);
  lua_setfenv(L, -2);
  m_Run.pThread = lua_newthread(L);
  m_iThreadRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_xmove(L, m_Run.pThread, 1);
  lua_settop(L, iTop);
  return 0;
}

ErrorCodeID SaveRun::Continue(const std::function<bool()>& fnHasTimeLeft, bool& bDone) {
  bDone = true;
  lua_State* co = m_Run.pThread;
  // A run that ended, or failed, has no coroutine left to go on with.
  HX2D_CHECK(co != NULL, ERROR_NULL_POINTER);
  // Before its first part the chunk waits on the coroutine's stack; after a pause, the results of the block it
  // paused after, which become that call's results.
  const int iArguments = m_bStarted ? lua_gettop(co) : 0;
  m_bStarted = true;
  m_Run.pHasTimeLeft = fnHasTimeLeft ? &fnHasTimeLeft : nullptr;
  int iStatus = 0;
  {
    lw::LuaLimits::CallScope scope(co, &m_Spent);
    g_bReadingSave = true;
    iStatus = lua_resume(co, iArguments);
    g_bReadingSave = false;
  }
  m_Run.pHasTimeLeft = nullptr;
  // A block stopped by a Lua error never set the boxes back.
  HX2DSetErrorBoxContext("");
  if (iStatus == LUA_YIELD) {
    bDone = false;
    return 0;
  }
  if (iStatus != 0) return Fail(iStatus);
  LetGo();
  // Nothing was applied (the blocks wait for GameInfos): the game would start from the level's defaults as if it
  // were the saved one, and the next save would write that over the player's village.
  if (!m_Run.bGameInfosApplied) {
    return RefuseSave(m_sFileName, 0, "it never calls GameInfos, so it holds no saved game", false);
  }
  return 0;
}

ErrorCodeID SaveRun::Fail(int iStatus) {
  lua_State* co = m_Run.pThread;
  size_t iLen = 0;
  const char* pMessage = lua_tolstring(co, -1, &iLen);
  str sError = pMessage ? lw::CutCopy(pMessage, iLen, lw::kMaxReportedText) : str("an error without a message");
  if (iStatus == LUA_ERRMEM) {
    if (const lw::LuaLimits* pLimits = lw::LuaLimits::Of(co)) {
      sError += lw::Format(" (a save may hold %zu MB)", pLimits->GetMemoryMaxFor(co) >> 20);
    }
  }
  LetGo();
  // What the save built before it ran out of memory is held no more: it is reclaimed before the failure is shown,
  // which runs scripts of its own.
  if (iStatus == LUA_ERRMEM && IsStateOpen()) lua_gc(m_pMain, LUA_GCCOLLECT, 0);
  int iLine = 0;
  const str sReason = ReasonOf(sError, m_sChunkId, m_sChunkName, iLine);
  return RefuseSave(m_sFileName, iLine, sReason, m_Run.bReported);
}

} // namespace

ErrorCodeID MGBeginSaveRun(MGGame* pGame, const str& sFileName, std::unique_ptr<MGISaveRun>& pRun) {
  pRun.reset();
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  auto pNew = std::make_unique<SaveRun>();
  // Begin reports its own refusals, naming the save, as the run's parts do.
  const ErrorCodeID result = pNew->Begin(sFileName);
  if (result == 0) pRun = std::move(pNew);
  return result;
}
