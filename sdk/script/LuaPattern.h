#ifndef SDK_SCRIPT_LUAPATTERN_H
#define SDK_SCRIPT_LUAPATTERN_H

#include <lua5.1/lua.hpp>

namespace lw {

// Lua 5.1's pattern functions with a bound on the work. Lua's own matcher recurses once per optional item and
// backtracks without limit, so a long pattern overflows the C stack and a few lazy items over a long text run
// for minutes. These keep the exact 5.1 semantics and raise "pattern too complex" instead, once a match nests
// deeper than kMaxPatternDepth or takes more than kMaxPatternSteps steps in one call. A step is one pattern item
// tried at one place; a set ("[...]") costs one more step per four characters of it. The steps also count against
// the instruction budget of the running call (LuaLimits::Charge), as does a plain search (one instruction per 64
// characters searched).
constexpr int kMaxPatternDepth = 200;
constexpr long kMaxPatternSteps = 20000000;

// Replaces find, match, gmatch and gsub in the string table on top of the stack (strings' methods included,
// since their metatable indexes that same table), and gfind, gmatch's old name, where the library has it. Raises
// a Lua error when out of memory.
void ReplacePatternFunctions(lua_State* L);

} // namespace lw

#endif // SDK_SCRIPT_LUAPATTERN_H
