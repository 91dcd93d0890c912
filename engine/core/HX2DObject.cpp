#include "engine/core/HX2DObject.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstring>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DFile.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The id is read but never saved: a loaded object takes whatever id its block's constructor hands out.
const HX2DField<HX2DObjectData> kObjectFields[] = {
    {"name", &HX2DObjectData::m_sName},
    {"id", &HX2DObjectData::m_ObjectID, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

ErrorCodeID HX2DObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CHECK(pDesc->m_sName != "", ERROR_INIT_FAILED);
  m_sName = pDesc->m_sName;
  HX2D_CHECK(pDesc->m_ObjectID != INVALID_OBJECT_ID, ERROR_INIT_FAILED);
  m_ObjectID = pDesc->m_ObjectID;
  return 0;
}

ErrorCodeID HX2DObject::Description(HX2DObjectDesc* pDesc) {
  static_cast<HX2DObjectData&>(*pDesc) = *this;
  return 0;
}

ErrorCodeID HX2DObject::Save(HX2DFile* pFile) { return HX2DSaveFields(pFile, *this, kObjectFields); }

ErrorCodeID HX2DObject::LoadFromLua(TLuaTable* pTable, HX2DObjectDesc* pDesc, str sDefaultName,
                                    const ObjectID& defaultID) {
  pDesc->m_sName = sDefaultName;
  pDesc->m_ObjectID = defaultID;
  HX2DLoadFields(pTable, *pDesc, kObjectFields);
  // No id given and none left to give (the class holds all the objects ids can number): that was reported where
  // the id was asked for, and the object is not built. Told once, not again by Create.
  if (pDesc->m_ObjectID == INVALID_OBJECT_ID && defaultID == INVALID_OBJECT_ID) return 1;
  return 0;
}

str BoolToString(const bool& b) { return b ? "true" : "false"; }

str& HX2DSaveLineBuffer() {
  static str s_sLines;
  return s_sLines;
}

namespace {

// A fraction of iShift bits (from 1 to 74) times a million, rounded to the nearest whole, a tie to the even one.
// Wide holds the product: 64 bits do up to 44 bits of fraction.
template <class Wide>
uint64_t RoundedMillionths(uint64_t uFractionBits, int iShift) {
  const Wide scaled = static_cast<Wide>(uFractionBits) * 1000000u;
  uint64_t uMillionths = static_cast<uint64_t>(scaled >> iShift);
  const Wide rest = scaled & ((Wide{1} << iShift) - 1);
  const Wide half = Wide{1} << (iShift - 1);
  if (rest > half || (rest == half && (uMillionths & 1) != 0)) ++uMillionths;
  return uMillionths;
}

// The six decimals of a value below 2^63: its exact binary value scaled by a million and rounded to the nearest
// whole (a tie to the even one), which is what "%f" and std::to_chars write, from whole-number arithmetic alone.
// False for a larger value, which the general conversion writes. A save writes tens of thousands of numbers, and
// the general conversion cost more than all the rest of the save together.
bool FormatSmallFixed(char*& p, double value) {
  uint64_t uBits;
  std::memcpy(&uBits, &value, sizeof(uBits));
  const int iBiased = static_cast<int>((uBits >> 52) & 0x7ff);
  uint64_t uMantissa = uBits & ((uint64_t{1} << 52) - 1);
  // value = +-uMantissa * 2^iExponent, uMantissa below 2^53.
  int iExponent = -1074;
  if (iBiased != 0) {
    uMantissa |= uint64_t{1} << 52;
    iExponent = iBiased - 1075;
  }
  if (iExponent > 10) return false;
  uint64_t uWhole = 0;
  uint64_t uMillionths = 0;
  if (iExponent >= 0) {
    uWhole = uMantissa << iExponent;
  } else if (iExponent > -75) {  // below that the value is under a two-millionth: 0.000000
    // Trailing zero bits change nothing, and a float widened to a double has 29 of them: without them the
    // fraction times a million mostly fits in 64 bits.
    const int iZeros = std::min(__builtin_ctzll(uMantissa), -iExponent);
    uMantissa >>= iZeros;
    const int iShift = -iExponent - iZeros;
    uWhole = iShift < 64 ? uMantissa >> iShift : 0;
    if (iShift > 0) {
      const uint64_t uFractionBits = iShift < 64 ? uMantissa & ((uint64_t{1} << iShift) - 1) : uMantissa;
      uMillionths = iShift <= 44 ? RoundedMillionths<uint64_t>(uFractionBits, iShift)
                                 : RoundedMillionths<unsigned __int128>(uFractionBits, iShift);
    }
    if (uMillionths == 1000000) {
      ++uWhole;
      uMillionths = 0;
    }
  }
  if (uBits >> 63) *p++ = '-';
  p = std::to_chars(p, p + 20, uWhole).ptr;
  *p++ = '.';
  static const char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t uDigits = static_cast<uint32_t>(uMillionths);
  for (int i = 4; i >= 0; i -= 2) {
    std::memcpy(p + i, kDigitPairs + 2 * (uDigits % 100), 2);
    uDigits /= 100;
  }
  p += 6;
  return true;
}

// A number as "%f" writes it (six decimals), without going through printf: a save writes thousands of them. The
// text is the same in every locale. "-nan" or "inf" in a save would make the whole file fail to run: a NaN is
// written 0 and an infinity as the largest value of its type.
void AppendFixed(str& out, double value) {
  char acText[400];  // the widest double in fixed notation, with its six decimals
  char* pEnd = acText;
  if (!FormatSmallFixed(pEnd, value)) {
    pEnd = std::to_chars(acText, acText + sizeof(acText), value, std::chars_format::fixed, 6).ptr;
  }
  out.append(acText, static_cast<size_t>(pEnd - acText));
}

void AppendWhole(str& out, int64_t value) {
  char acText[24];
  const std::to_chars_result result = std::to_chars(acText, acText + sizeof(acText), value);
  out.append(acText, static_cast<size_t>(result.ptr - acText));
}

// What a save writes for a NaN (0) and an infinity (the largest value of its type), so that the line reads back.
float Writable(float value) {
  if (std::isnan(value)) return 0.f;
  if (std::isinf(value)) return value > 0.f ? FLT_MAX : -FLT_MAX;
  return value;
}
double Writable(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return value > 0.0 ? DBL_MAX : -DBL_MAX;
  return value;
}

// The value's text written at p, p moved past it, when it is short (at most kShortValue bytes); false, p where it
// was, when it is not: a double of twenty digits and more, a long text or one with a byte to escape, which the
// line then appends the long way.
const size_t kShortValue = 80;
bool FormatShort(char*& p, double value) { return FormatSmallFixed(p, Writable(value)); }
bool FormatShort(char*& p, float value) { return FormatSmallFixed(p, static_cast<double>(Writable(value))); }
bool FormatShort(char*& p, int64_t value) {
  p = std::to_chars(p, p + 20, value).ptr;
  return true;
}
bool FormatShort(char*& p, int value) { return FormatShort(p, static_cast<int64_t>(value)); }
bool FormatShort(char*& p, bool value) {
  std::memcpy(p, value ? "true" : "false", value ? 4 : 5);
  p += value ? 4 : 5;
  return true;
}
bool FormatShort(char*& p, const str& value) {
  if (value.size() > kShortValue - 2) return false;
  for (char c : value) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || b == '\\' || b == '"') return false;
  }
  *p++ = '"';
  std::memcpy(p, value.data(), value.size());
  p += value.size();
  *p++ = '"';
  return true;
}

// A line is put together on the stack and appended once: a save appends some ten thousand of them, and the
// appends, not the text, were most of its cost.
template <class T>
void AppendKeyLine(str& out, const char* key, HX2DFieldFlags eFlags, const T& value) {
  const size_t kLongestKey = 48;
  char acLine[kLongestKey + 3 + kShortValue + 2];
  const size_t uKey = std::strlen(key);
  if (uKey <= kLongestKey) {
    char* p = acLine;
    std::memcpy(p, key, uKey);
    p += uKey;
    if (eFlags & HX2DFieldFlags::NO_BLANKS) {
      *p++ = '=';
    } else {
      std::memcpy(p, " = ", 3);
      p += 3;
    }
    if (FormatShort(p, value)) {
      *p++ = ',';
      *p++ = '\n';
      out.append(acLine, static_cast<size_t>(p - acLine));
      return;
    }
  }
  hx2d_field_detail::AppendKey(out, key, eFlags);
  HX2DAppendSaveValue(out, value);
  hx2d_field_detail::AppendLineEnd(out);
}

template <class T>
ErrorCodeID WriteKeyLine(HX2DFile* pFile, const char* key, const T& value) {
  str& sSave = HX2DSaveLinesFor(pFile);
  AppendKeyLine(sSave, key, HX2DFieldFlags::NONE, value);
  return HX2DWriteSaveLine(pFile, sSave);
}

} // namespace

void HX2DAppendSaveValue(str& out, float value) { AppendFixed(out, static_cast<double>(Writable(value))); }
void HX2DAppendSaveValue(str& out, double value) { AppendFixed(out, Writable(value)); }
void HX2DAppendSaveValue(str& out, int value) { AppendWhole(out, value); }
void HX2DAppendSaveValue(str& out, int64_t value) { AppendWhole(out, value); }
void HX2DAppendSaveValue(str& out, bool value) { out.append(value ? "true" : "false"); }
void HX2DAppendSaveValue(str& out, const str& value) { lw::AppendLuaQuoted(out, value); }

namespace hx2d_field_detail {

void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, bool value) {
  AppendKeyLine(out, sKey, eFlags, value);
}
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, int value) {
  AppendKeyLine(out, sKey, eFlags, value);
}
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, int64_t value) {
  AppendKeyLine(out, sKey, eFlags, value);
}
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, float value) {
  AppendKeyLine(out, sKey, eFlags, value);
}
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, double value) {
  AppendKeyLine(out, sKey, eFlags, value);
}
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, const str& value) {
  AppendKeyLine(out, sKey, eFlags, value);
}

} // namespace hx2d_field_detail

void HX2DAppendSaveLine(str& out, const char* key, const str& value) {
  AppendKeyLine(out, key, HX2DFieldFlags::NONE, value);
}
void HX2DAppendSaveLine(str& out, const char* key, const char* value) {
  AppendKeyLine(out, key, HX2DFieldFlags::NONE, str(value ? value : ""));
}
void HX2DAppendSaveLine(str& out, const char* key, float value) { AppendKeyLine(out, key, HX2DFieldFlags::NONE, value); }
void HX2DAppendSaveLine(str& out, const char* key, double value) {
  AppendKeyLine(out, key, HX2DFieldFlags::NONE, value);
}
void HX2DAppendSaveLine(str& out, const char* key, int value) { AppendKeyLine(out, key, HX2DFieldFlags::NONE, value); }
void HX2DAppendSaveLine(str& out, const char* key, int64_t value) {
  AppendKeyLine(out, key, HX2DFieldFlags::NONE, value);
}
void HX2DAppendSaveLine(str& out, const char* key, bool value) { AppendKeyLine(out, key, HX2DFieldFlags::NONE, value); }

str& HX2DSaveLinesFor(HX2DFile* pFile) {
  if (str* pHeld = pFile->GetHeldLines()) return *pHeld;
  str& sLines = HX2DSaveLineBuffer();
  sLines.clear();
  return sLines;
}

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const str& sSave) {
  if (str* pHeld = pFile->GetHeldLines()) {
    if (pHeld != &sSave) pHeld->append(sSave);  // lines built in place are there already
    return 0;
  }
  HX2D_CHECK(pFile->Write( sSave.c_str(), sSave.length() ) == static_cast< long >( sSave.length() ), ERROR_FILE_WRITE);
  return 0;
}

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* sText) {
  const long lLength = static_cast<long>(std::strlen(sText));
  if (str* pHeld = pFile->GetHeldLines()) {
    pHeld->append(sText, static_cast<size_t>(lLength));
    return 0;
  }
  HX2D_CHECK(pFile->Write( sText, lLength ) == lLength, ERROR_FILE_WRITE);
  return 0;
}

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, const str& value) {
  return WriteKeyLine(pFile, key, value);
}
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, const char* value) {
  return WriteKeyLine(pFile, key, str(value ? value : ""));
}
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, float value) { return WriteKeyLine(pFile, key, value); }
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, double value) { return WriteKeyLine(pFile, key, value); }
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, int value) { return WriteKeyLine(pFile, key, value); }
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, int64_t value) { return WriteKeyLine(pFile, key, value); }
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, bool value) { return WriteKeyLine(pFile, key, value); }
