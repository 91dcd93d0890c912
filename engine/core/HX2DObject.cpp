#include "engine/core/HX2DObject.h"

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
    const int iShift = -iExponent;
    uWhole = iShift < 64 ? uMantissa >> iShift : 0;
    const uint64_t uFractionBits = iShift < 64 ? uMantissa & ((uint64_t{1} << iShift) - 1) : uMantissa;
    typedef unsigned __int128 Wide;  // the fraction times a million: below 2^73
    const Wide scaled = static_cast<Wide>(uFractionBits) * 1000000u;
    uMillionths = static_cast<uint64_t>(scaled >> iShift);
    const Wide rest = scaled & ((Wide{1} << iShift) - 1);
    const Wide half = Wide{1} << (iShift - 1);
    if (rest > half || (rest == half && (uMillionths & 1) != 0)) ++uMillionths;
    if (uMillionths == 1000000) {
      ++uWhole;
      uMillionths = 0;
    }
  }
  if (uBits >> 63) *p++ = '-';
  p = std::to_chars(p, p + 20, uWhole).ptr;
  *p++ = '.';
  for (int i = 5; i >= 0; --i) {
    p[i] = static_cast<char>('0' + uMillionths % 10);
    uMillionths /= 10;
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

template <class T>
void AppendKeyLine(str& out, const char* key, const T& value) {
  hx2d_field_detail::AppendKey(out, key, HX2DFieldFlags::NONE);
  HX2DAppendSaveValue(out, value);
  out.append(",\n", 2);
}

template <class T>
ErrorCodeID WriteKeyLine(HX2DFile* pFile, const char* key, const T& value) {
  str& sSave = HX2DSaveLineBuffer();
  sSave.clear();
  AppendKeyLine(sSave, key, value);
  return HX2DWriteSaveLine(pFile, sSave);
}

} // namespace

void HX2DAppendSaveValue(str& out, float value) {
  if (std::isnan(value)) value = 0.f;
  else if (std::isinf(value)) value = value > 0.f ? FLT_MAX : -FLT_MAX;
  AppendFixed(out, static_cast<double>(value));
}
void HX2DAppendSaveValue(str& out, double value) {
  if (std::isnan(value)) value = 0.0;
  else if (std::isinf(value)) value = value > 0.0 ? DBL_MAX : -DBL_MAX;
  AppendFixed(out, value);
}
void HX2DAppendSaveValue(str& out, int value) { AppendWhole(out, value); }
void HX2DAppendSaveValue(str& out, int64_t value) { AppendWhole(out, value); }
void HX2DAppendSaveValue(str& out, bool value) { out.append(value ? "true" : "false"); }
void HX2DAppendSaveValue(str& out, const str& value) { lw::AppendLuaQuoted(out, value); }

void HX2DAppendSaveLine(str& out, const char* key, const str& value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, const char* value) {
  AppendKeyLine(out, key, str(value ? value : ""));
}
void HX2DAppendSaveLine(str& out, const char* key, float value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, double value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, int value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, int64_t value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, bool value) { AppendKeyLine(out, key, value); }

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const str& sSave) {
  HX2D_CHECK(pFile->Write( sSave.c_str(), sSave.length() ) == static_cast< long >( sSave.length() ), ERROR_FILE_WRITE);
  return 0;
}

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* sText) {
  const long lLength = static_cast<long>(std::strlen(sText));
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
