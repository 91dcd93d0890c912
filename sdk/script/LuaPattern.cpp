#include "sdk/script/LuaPattern.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua5.1/lauxlib.h>

#include "sdk/script/LuaLimits.h"

// The functions here raise Lua errors, which unwind with longjmp: nothing on their frames may own a resource.

namespace lw {

namespace {

const char kEscape = '%';
const char kSpecials[] = "^$*+?.([%-";
const int kMaxCaptures = 32;
const ptrdiff_t kCaptureUnfinished = -1;
const ptrdiff_t kCapturePosition = -2;

struct Capture {
  const char* pInit;
  ptrdiff_t iLen;
};

// As in Lua 5.1, a pattern ends at its first zero byte.
struct MatchState {
  const char* pSrcInit;
  const char* pSrcEnd;
  lua_State* L;
  int iLevel; // captures open or closed so far
  int iDepth;
  long iSteps;
  long iUncharged; // steps not yet charged to the script's instruction budget
  Capture captures[kMaxCaptures];
};

int Byte(char c) { return static_cast<unsigned char>(c); }

// The steps also count against the instruction budget of the call (LuaLimits), a thousand at a time and what is
// left when the function returns: a script calling a pattern function in a loop spends its budget on the matching
// too, not only on the few instructions of the loop.
const long kStepsPerCharge = 1000;

void Charge(MatchState* ms, long iSteps) {
  ms->iSteps += iSteps;
  if (ms->iSteps > kMaxPatternSteps) luaL_error(ms->L, "pattern too complex (more than %d steps)", int(kMaxPatternSteps));
  ms->iUncharged += iSteps;
  if (ms->iUncharged >= kStepsPerCharge) {
    long n = ms->iUncharged;
    ms->iUncharged = 0;
    LuaLimits::Charge(ms->L, n);
  }
}

void ChargeRest(MatchState* ms) {
  long n = ms->iUncharged;
  ms->iUncharged = 0;
  LuaLimits::Charge(ms->L, n);
}

// Steps a single-character class costs beyond the one every item costs: a set is compared character by character,
// so a long one costs in proportion (about as long as a step per this many characters).
const long kSetBytesPerStep = 4;

long ClassCost(const char* p, const char* pEnd) { return *p == '[' ? static_cast<long>(pEnd - p) / kSetBytesPerStep : 0; }

int CheckCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->iLevel || ms->captures[l].iLen == kCaptureUnfinished)
    return luaL_error(ms->L, "invalid capture index");
  return l;
}

int CaptureToClose(MatchState* ms) {
  for (int level = ms->iLevel - 1; level >= 0; --level)
    if (ms->captures[level].iLen == kCaptureUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Past the single-character class starting at p.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do { // up to the closing ']', which may be the first character of the set
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && *p != '\0') p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
  }
  return std::isupper(cl) ? !res : res;
}

// p is the '[' of a set, pEnd its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* pEnd) {
  bool bIn = true;
  if (*(p + 1) == '^') {
    bIn = false;
    p++;
  }
  while (++p < pEnd) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, Byte(*p))) return bIn;
    } else if (*(p + 1) == '-' && p + 2 < pEnd) {
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return bIn;
    } else if (Byte(*p) == c) {
      return bIn;
    }
  }
  return !bIn;
}

bool SingleMatch(int c, const char* p, const char* pEnd) {
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, pEnd - 1);
    default: return Byte(*p) == c;
  }
}

const char* Match(MatchState* ms, const char* s, const char* p);

const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms->L, "unbalanced pattern");
  if (s >= ms->pSrcEnd || *s != *p) return nullptr;
  char open = *p, close = *(p + 1);
  int iOpen = 1;
  const char* pStart = s;
  while (++s < ms->pSrcEnd) {
    if (*s == close) {
      if (--iOpen == 0) {
        Charge(ms, s - pStart);
        return s + 1;
      }
    } else if (*s == open) {
      iOpen++;
    }
  }
  Charge(ms, s - pStart);
  return nullptr;
}

const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* pEnd) {
  ptrdiff_t i = 0;
  const long iCost = ClassCost(p, pEnd);
  while (s + i < ms->pSrcEnd && SingleMatch(Byte(s[i]), p, pEnd)) {
    i++;
    if (iCost > 0) Charge(ms, iCost);
  }
  Charge(ms, i + iCost);
  // The longest run first, then one repetition less at a time.
  for (; i >= 0; --i) {
    if (const char* res = Match(ms, s + i, pEnd + 1)) return res;
  }
  return nullptr;
}

const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* pEnd) {
  const long iCost = ClassCost(p, pEnd);
  for (;;) {
    if (const char* res = Match(ms, s, pEnd + 1)) return res;
    Charge(ms, iCost);
    if (s < ms->pSrcEnd && SingleMatch(Byte(*s), p, pEnd)) s++;
    else return nullptr;
  }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t iWhat) {
  int level = ms->iLevel;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->captures[level].pInit = s;
  ms->captures[level].iLen = iWhat;
  ms->iLevel = level + 1;
  const char* res = Match(ms, s, p);
  if (!res) ms->iLevel--;
  return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  int l = CaptureToClose(ms);
  ms->captures[l].iLen = s - ms->captures[l].pInit;
  const char* res = Match(ms, s, p);
  if (!res) ms->captures[l].iLen = kCaptureUnfinished;
  return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  // A position capture reads as a huge length here, as in Lua: it never matches.
  size_t len = static_cast<size_t>(ms->captures[l].iLen);
  if (static_cast<size_t>(ms->pSrcEnd - s) < len) return nullptr;
  Charge(ms, static_cast<long>(len / 16));
  return std::memcmp(ms->captures[l].pInit, s, len) == 0 ? s + len : nullptr;
}

// One attempt at p from s; the end of what matched, or null. Items that can only go one way continue in the loop;
// every choice point recurses, and the recursion is what kMaxPatternDepth bounds.
const char* DoMatch(MatchState* ms, const char* s, const char* p) {
  for (;;) {
    Charge(ms, 1);
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
        return StartCapture(ms, s, p + 1, kCaptureUnfinished);
      case ')':
        return EndCapture(ms, s, p + 1);
      case '\0':
        return s;
      case '$':
        if (*(p + 1) == '\0') return s == ms->pSrcEnd ? s : nullptr;
        break; // a plain character
      case kEscape:
        if (*(p + 1) == 'b') {
          s = MatchBalance(ms, s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (*(p + 1) == 'f') {
          p += 2;
          if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
          const char* pEnd = ClassEnd(ms, p);
          int previous = s == ms->pSrcInit ? 0 : Byte(*(s - 1));
          int current = s < ms->pSrcEnd ? Byte(*s) : 0;
          Charge(ms, 2 * ClassCost(p, pEnd));
          if (MatchBracketClass(previous, p, pEnd - 1) || !MatchBracketClass(current, p, pEnd - 1)) return nullptr;
          p = pEnd;
          continue;
        }
        if (std::isdigit(Byte(*(p + 1)))) {
          s = MatchCapture(ms, s, Byte(*(p + 1)));
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break; // an escaped class
      default:
        break;
    }
    const char* pEnd = ClassEnd(ms, p);
    Charge(ms, ClassCost(p, pEnd));
    bool bMatched = s < ms->pSrcEnd && SingleMatch(Byte(*s), p, pEnd);
    switch (*pEnd) {
      case '?':
        if (bMatched) {
          if (const char* res = Match(ms, s + 1, pEnd + 1)) return res;
        }
        p = pEnd + 1;
        continue;
      case '*':
        return MaxExpand(ms, s, p, pEnd);
      case '+':
        return bMatched ? MaxExpand(ms, s + 1, p, pEnd) : nullptr;
      case '-':
        return MinExpand(ms, s, p, pEnd);
      default:
        if (!bMatched) return nullptr;
        s++;
        p = pEnd;
        continue;
    }
  }
}

const char* Match(MatchState* ms, const char* s, const char* p) {
  if (++ms->iDepth > kMaxPatternDepth) luaL_error(ms->L, "pattern too complex (nested more than %d deep)", kMaxPatternDepth);
  const char* res = DoMatch(ms, s, p);
  ms->iDepth--;
  return res;
}

void StartMatch(MatchState* ms) {
  ms->iLevel = 0;
  ms->iDepth = 0;
}

void InitState(MatchState* ms, lua_State* L, const char* s, size_t len) {
  ms->L = L;
  ms->pSrcInit = s;
  ms->pSrcEnd = s + len;
  ms->iSteps = 0;
  ms->iUncharged = 0;
  StartMatch(ms);
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  if (i >= ms->iLevel) {
    if (i != 0) luaL_error(ms->L, "invalid capture index");
    lua_pushlstring(ms->L, s, static_cast<size_t>(e - s)); // the whole match
    return;
  }
  ptrdiff_t l = ms->captures[i].iLen;
  if (l == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (l == kCapturePosition) {
    lua_pushinteger(ms->L, ms->captures[i].pInit - ms->pSrcInit + 1);
  } else {
    lua_pushlstring(ms->L, ms->captures[i].pInit, static_cast<size_t>(l));
  }
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
  int n = (ms->iLevel == 0 && s) ? 1 : ms->iLevel;
  luaL_checkstack(ms->L, n, "too many captures");
  for (int i = 0; i < n; ++i) PushOneCapture(ms, i, s, e);
  return n;
}

// A position argument as Lua 5.1 reads it, clamped first so that no huge number overflows the conversion.
ptrdiff_t OptPosition(lua_State* L, int iArg, ptrdiff_t iDefault) {
  if (lua_isnoneornil(L, iArg)) return iDefault;
  lua_Number n = luaL_checknumber(L, iArg);
  const lua_Number kLimit = 4e15; // far beyond any string, well inside ptrdiff_t and exact in a double
  if (!(n > -kLimit)) return static_cast<ptrdiff_t>(-kLimit); // NaN too
  if (n > kLimit) return static_cast<ptrdiff_t>(kLimit);
  return static_cast<ptrdiff_t>(n);
}

// Negative positions count back from the end.
ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len) {
  if (pos < 0) pos += static_cast<ptrdiff_t>(len) + 1;
  return pos >= 0 ? pos : 0;
}

int FindAux(lua_State* L, bool bFind) {
  size_t iSrcLen = 0, iPatLen = 0;
  const char* s = luaL_checklstring(L, 1, &iSrcLen);
  const char* p = luaL_checklstring(L, 2, &iPatLen);
  ptrdiff_t init = RelativePosition(OptPosition(L, 3, 1), iSrcLen) - 1;
  if (init < 0) init = 0;
  else if (static_cast<size_t>(init) > iSrcLen) init = static_cast<ptrdiff_t>(iSrcLen);
  if (bFind && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
    // A plain search: memmem is linear, whatever the texts, and fast enough to cost little of the budget.
    LuaLimits::Charge(L, static_cast<long long>(iSrcLen - static_cast<size_t>(init)) / 64);
    const void* pFound = iPatLen == 0 ? s + init : memmem(s + init, iSrcLen - static_cast<size_t>(init), p, iPatLen);
    if (pFound) {
      const char* s2 = static_cast<const char*>(pFound);
      lua_pushinteger(L, s2 - s + 1);
      lua_pushinteger(L, s2 - s + static_cast<ptrdiff_t>(iPatLen));
      return 2;
    }
  } else {
    MatchState ms;
    bool bAnchor = *p == '^';
    if (bAnchor) p++;
    InitState(&ms, L, s, iSrcLen);
    const char* s1 = s + init;
    do {
      StartMatch(&ms);
      if (const char* res = Match(&ms, s1, p)) {
        ChargeRest(&ms);
        if (bFind) {
          lua_pushinteger(L, s1 - s + 1);
          lua_pushinteger(L, res - s);
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, res);
      }
    } while (s1++ < ms.pSrcEnd && !bAnchor);
    ChargeRest(&ms);
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindAux(L, true); }

int MatchFn(lua_State* L) { return FindAux(L, false); }

int GmatchStep(lua_State* L) {
  size_t iSrcLen = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &iSrcLen);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  MatchState ms;
  InitState(&ms, L, s, iSrcLen);
  for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.pSrcEnd; src++) {
    StartMatch(&ms);
    if (const char* e = Match(&ms, src, p)) {
      lua_Integer newStart = e - s;
      if (e == src) newStart++; // an empty match: move on at least one character
      lua_pushinteger(L, newStart);
      lua_replace(L, lua_upvalueindex(3));
      ChargeRest(&ms);
      return PushCaptures(&ms, src, e);
    }
  }
  ChargeRest(&ms);
  return 0;
}

// As in Lua 5.1, '^' is no anchor here: it would stop the iteration.
int Gmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchStep, 3);
  return 1;
}

// The replacement text, with %0..%9 standing for the captures and % before any other character for itself.
void AddString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  size_t len = 0;
  const char* news = lua_tolstring(ms->L, 3, &len);
  for (size_t i = 0; i < len; ++i) {
    if (news[i] != kEscape) {
      luaL_addchar(b, news[i]);
      continue;
    }
    i++; // at len this reads the terminating zero, as Lua 5.1 does
    if (!std::isdigit(Byte(news[i]))) {
      luaL_addchar(b, news[i]);
    } else if (news[i] == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else {
      PushOneCapture(ms, news[i] - '1', s, e);
      luaL_addvalue(b);
    }
  }
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddString(ms, b, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      break;
  }
  if (!lua_toboolean(L, -1)) { // nil or false keeps the original text
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int Gsub(lua_State* L) {
  size_t iSrcLen = 0;
  const char* src = luaL_checklstring(L, 1, &iSrcLen);
  const char* p = luaL_checkstring(L, 2);
  int tr = lua_type(L, 3);
  ptrdiff_t iMax = OptPosition(L, 4, static_cast<ptrdiff_t>(iSrcLen) + 1);
  bool bAnchor = *p == '^';
  if (bAnchor) p++;
  luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                "string/function/table expected");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  MatchState ms;
  InitState(&ms, L, src, iSrcLen);
  ptrdiff_t n = 0;
  while (n < iMax) {
    StartMatch(&ms);
    const char* e = Match(&ms, src, p);
    if (e) {
      n++;
      AddValue(&ms, &b, src, e);
    }
    if (e && e > src) {
      src = e;
    } else if (src < ms.pSrcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (bAnchor) break;
  }
  luaL_addlstring(&b, src, static_cast<size_t>(ms.pSrcEnd - src));
  ChargeRest(&ms);
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

} // namespace

void ReplacePatternFunctions(lua_State* L) {
  const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", Gmatch}, {"gsub", Gsub}};
  for (const luaL_Reg& f : functions) {
    lua_pushcfunction(L, f.func);
    lua_setfield(L, -2, f.name);
  }
  // Lua 5.1 built with its 5.0 compatibility keeps gmatch's old name, gfind, on Lua's own unbounded matcher.
  lua_getfield(L, -1, "gfind");
  bool bHasGfind = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (bHasGfind) {
    lua_getfield(L, -1, "gmatch");
    lua_setfield(L, -2, "gfind");
  }
}

} // namespace lw
