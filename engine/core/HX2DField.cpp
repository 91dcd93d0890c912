#include "engine/core/HX2DField.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "sdk/script/TLuaTable.h"

namespace hx2d_field_detail {

namespace {

// The number under the key, or NaN when there is none: absent keys, other types and non-finite numbers all
// leave the field at its default.
double Number(const TLuaTable* pTable, const char* sKey) {
  return pTable->GetNumber(sKey, std::numeric_limits<double>::quiet_NaN());
}

} // namespace

bool ReadBool(const TLuaTable* pTable, const char* sKey, bool def) { return pTable->GetBoolean(sKey, def); }

int ReadInt(const TLuaTable* pTable, const char* sKey, int def) {
  double d = Number(pTable, sKey);
  return std::isfinite(d) ? lw::ClampToInt(d) : def;
}

int64_t ReadInt64(const TLuaTable* pTable, const char* sKey, int64_t def) {
  double d = Number(pTable, sKey);
  if (!std::isfinite(d)) return def;
  // 2^63 is exactly representable; anything from there up has no int64 value.
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

float ReadFloat(const TLuaTable* pTable, const char* sKey, float def) {
  double d = Number(pTable, sKey);
  return std::isfinite(d) ? LuaNumberToFloat(d) : def;
}

double ReadDouble(const TLuaTable* pTable, const char* sKey, double def) {
  double d = Number(pTable, sKey);
  return std::isfinite(d) ? d : def;
}

uint16_t ReadWrap16(const TLuaTable* pTable, const char* sKey, uint16_t def) {
  double d = Number(pTable, sKey);
  // Truncated into the int range, then its low 16 bits: -1 gives 0xFFFF, 65536 gives 0.
  return std::isfinite(d) ? static_cast<uint16_t>(static_cast<uint32_t>(lw::ClampToInt(d)) & 0xFFFFu) : def;
}

str ReadStr(const TLuaTable* pTable, const char* sKey, const str& def) { return pTable->GetString(sKey, def); }

void AppendKey(str& out, const char* sKey, HX2DFieldFlags eFlags) {
  const bool bBlanks = !(eFlags & HX2DFieldFlags::NO_BLANKS);
  const char* sEquals = bBlanks ? " = " : "=";
  const size_t uEquals = bBlanks ? 3 : 1;
  const size_t uKey = std::strlen(sKey);
  // The key and its equals sign go in with one append: a save appends thousands of them.
  char acKey[64];
  if (uKey + uEquals > sizeof(acKey)) {
    out.append(sKey, uKey).append(sEquals, uEquals);
    return;
  }
  std::memcpy(acKey, sKey, uKey);
  std::memcpy(acKey + uKey, sEquals, uEquals);
  out.append(acKey, uKey + uEquals);
}

void ReportUnknownKey(const char* sKey) {
  const str sWhat = str("the field table states no key ") + (sKey ? sKey : "");
  HX2DReport(ERROR_KEY_MISSING, sWhat.c_str(), __LINE__, __FILE__);
}

} // namespace hx2d_field_detail
