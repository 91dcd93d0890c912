#include "engine/core/HX2DObject.h"

#include <cinttypes>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/script/TLuaTable.h"

ErrorCodeID HX2DObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CHECK(pDesc->m_sName != "", ERROR_INIT_FAILED);
  m_sName = pDesc->m_sName;
  HX2D_CHECK(pDesc->m_ObjectID != INVALID_OBJECT_ID, ERROR_INIT_FAILED);
  m_ObjectID = pDesc->m_ObjectID;
  return 0;
}

ErrorCodeID HX2DObject::Description(HX2DObjectDesc* pDesc) {
  pDesc->m_ObjectID = m_ObjectID;
  pDesc->m_sName = m_sName;
  return 0;
}

ErrorCodeID HX2DObject::Save(HX2DFile* pFile) { return HX2DWriteSaveLine(pFile, HX2DSaveLine("name", m_sName)); }

ErrorCodeID HX2DObject::LoadFromLua(TLuaTable* pTable, HX2DObjectDesc* pDesc, str sDefaultName,
                                    const ObjectID& defaultID) {
  pDesc->m_sName = pTable->GetString("name", sDefaultName);
  // Truncated toward zero, then the low 16 bits: -1 gives 0xFFFF, 65536 gives 0.
  int iID = lw::ClampToInt(pTable->GetNumber("id", static_cast<double>(defaultID)));
  pDesc->m_ObjectID = static_cast<ObjectID>(static_cast<uint32_t>(iID) & 0xFFFFu);
  return 0;
}

str BoolToString(const bool& b) { return b ? "true" : "false"; }

str HX2DSaveLine(const char* key, const str& value) { return str(key) + " = " + lw::LuaQuote(value) + ",\n"; }
str HX2DSaveLine(const char* key, const char* value) { return HX2DSaveLine(key, str(value ? value : "")); }
str HX2DSaveLine(const char* key, float value) { return lw::Format("%s = %f,\n", key, static_cast<double>(value)); }
str HX2DSaveLine(const char* key, int value) { return lw::Format("%s = %d,\n", key, value); }
str HX2DSaveLine(const char* key, int64_t value) {
  return lw::Format("%s = %lld,\n", key, static_cast<long long>(value));
}
str HX2DSaveLine(const char* key, bool value) { return str(key) + " = " + BoolToString(value) + ",\n"; }

ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const str& sSave) {
  HX2D_CHECK(pFile->Write( sSave.c_str(), sSave.length() ) == static_cast< long >( sSave.length() ), ERROR_FILE_WRITE);
  return 0;
}
