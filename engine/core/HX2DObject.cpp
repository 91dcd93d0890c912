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
  return 0;
}

str BoolToString(const bool& b) { return b ? "true" : "false"; }

namespace {

// A number as "%f" writes it (six decimals), without going through printf: a save writes thousands of them. The
// text is the same in every locale.
str FixedText(double value) {
  char acText[400];  // the widest double in fixed notation, with its six decimals
  const std::to_chars_result result =
      std::to_chars(acText, acText + sizeof(acText), value, std::chars_format::fixed, 6);
  return str(acText, result.ptr);
}

str WholeText(int64_t value) {
  char acText[24];
  const std::to_chars_result result = std::to_chars(acText, acText + sizeof(acText), value);
  return str(acText, result.ptr);
}

// "key = value,\n" in one allocation at most.
str KeyLine(const char* key, const str& value) {
  const size_t uKey = std::strlen(key);
  str s;
  s.reserve(uKey + value.size() + 5);
  s.append(key, uKey).append(" = ").append(value).append(",\n");
  return s;
}

} // namespace

str HX2DSaveValue(float value) {
  // "-nan" or "inf" in a save would make the whole file fail to run.
  if (std::isnan(value)) value = 0.f;
  else if (std::isinf(value)) value = value > 0.f ? FLT_MAX : -FLT_MAX;
  return FixedText(static_cast<double>(value));
}
str HX2DSaveValue(double value) {
  if (std::isnan(value)) value = 0.0;
  else if (std::isinf(value)) value = value > 0.0 ? DBL_MAX : -DBL_MAX;
  return FixedText(value);
}
str HX2DSaveValue(int value) { return WholeText(value); }
str HX2DSaveValue(int64_t value) { return WholeText(value); }
str HX2DSaveValue(bool value) { return BoolToString(value); }
str HX2DSaveValue(const str& value) { return lw::LuaQuote(value); }
str HX2DSaveValue(const char* value) { return lw::LuaQuote(value ? value : ""); }

str HX2DSaveLine(const char* key, const str& value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, const char* value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, float value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, double value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, int value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, int64_t value) { return KeyLine(key, HX2DSaveValue(value)); }
str HX2DSaveLine(const char* key, bool value) { return KeyLine(key, HX2DSaveValue(value)); }

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const str& sSave) {
  HX2D_CHECK(pFile->Write( sSave.c_str(), sSave.length() ) == static_cast< long >( sSave.length() ), ERROR_FILE_WRITE);
  return 0;
}
