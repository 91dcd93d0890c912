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

// A number as "%f" writes it (six decimals), without going through printf: a save writes thousands of them. The
// text is the same in every locale. "-nan" or "inf" in a save would make the whole file fail to run: a NaN is
// written 0 and an infinity as the largest value of its type.
void AppendFixed(str& out, double value) {
  char acText[400];  // the widest double in fixed notation, with its six decimals
  const std::to_chars_result result =
      std::to_chars(acText, acText + sizeof(acText), value, std::chars_format::fixed, 6);
  out.append(acText, result.ptr);
}

void AppendWhole(str& out, int64_t value) {
  char acText[24];
  const std::to_chars_result result = std::to_chars(acText, acText + sizeof(acText), value);
  out.append(acText, result.ptr);
}

template <class T>
void AppendKeyLine(str& out, const char* key, const T& value) {
  out.append(key).append(" = ", 3);
  HX2DAppendSaveValue(out, value);
  out.append(",\n", 2);
}

// "key = value,\n" in one allocation at most.
template <class T>
str KeyLine(const char* key, const T& value) {
  str s;
  s.reserve(std::strlen(key) + 32);
  AppendKeyLine(s, key, value);
  return s;
}

template <class T>
ErrorCodeID WriteKeyLine(HX2DFile* pFile, const char* key, const T& value) {
  str& sSave = HX2DSaveLineBuffer();
  sSave.clear();
  AppendKeyLine(sSave, key, value);
  return HX2DWriteSaveLine(pFile, sSave);
}

template <class T>
str ValueText(const T& value) {
  str s;
  HX2DAppendSaveValue(s, value);
  return s;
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

str HX2DSaveValue(float value) { return ValueText(value); }
str HX2DSaveValue(double value) { return ValueText(value); }
str HX2DSaveValue(int value) { return ValueText(value); }
str HX2DSaveValue(int64_t value) { return ValueText(value); }
str HX2DSaveValue(bool value) { return BoolToString(value); }
str HX2DSaveValue(const str& value) { return lw::LuaQuote(value); }
str HX2DSaveValue(const char* value) { return lw::LuaQuote(value ? value : ""); }

void HX2DAppendSaveLine(str& out, const char* key, const str& value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, const char* value) {
  AppendKeyLine(out, key, str(value ? value : ""));
}
void HX2DAppendSaveLine(str& out, const char* key, float value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, double value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, int value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, int64_t value) { AppendKeyLine(out, key, value); }
void HX2DAppendSaveLine(str& out, const char* key, bool value) { AppendKeyLine(out, key, value); }

str HX2DSaveLine(const char* key, const str& value) { return KeyLine(key, value); }
str HX2DSaveLine(const char* key, const char* value) { return KeyLine(key, str(value ? value : "")); }
str HX2DSaveLine(const char* key, float value) { return KeyLine(key, value); }
str HX2DSaveLine(const char* key, double value) { return KeyLine(key, value); }
str HX2DSaveLine(const char* key, int value) { return KeyLine(key, value); }
str HX2DSaveLine(const char* key, int64_t value) { return KeyLine(key, value); }
str HX2DSaveLine(const char* key, bool value) { return KeyLine(key, value); }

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
