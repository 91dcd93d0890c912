#ifndef ENGINE_CORE_HX2DOBJECT_H
#define ENGINE_CORE_HX2DOBJECT_H

#include <cstdint>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorCodes.h"
#include "engine/core/HX2DTypes.h"
#include "sdk/core/Types.h"

class HX2DFile;
class TLuaTable;

// The polymorphic root of everything held and deleted through a base pointer.
class HX2DBase {
 public:
  virtual ~HX2DBase() = default;
};

class HX2DIEmitter {
 public:
  virtual ~HX2DIEmitter() = default;
};

// The fields every object loads and saves (see HX2DField.h): the object and its description both hold them.
struct HX2DObjectData {
  str m_sName;
  ObjectID m_ObjectID = INVALID_OBJECT_ID;
};

// What a Lua table says about an object, before the object exists. One record class per object class.
class HX2DObjectDesc : public HX2DBase, public HX2DObjectData {};

// The first step of every Create and Description: the description handed over must be the class's own (or one
// deriving from it). Declares pOwn, the description as a TDesc (a const TDesc in a Create). A description of
// another class is a new failure, ERROR_WRONG_TYPE, logged with the failed check under the caller's own name for
// pOwn ("pTimerDesc != NULL" below) at the caller's line, and the caller returns 1:
//   HX2D_OWN_DESC(const HX2DTimerDesc, pTimerDesc, pDesc);
//   static_cast<HX2DTimerData&>(*this) = *pTimerDesc;
#define HX2D_OWN_DESC(TDesc, pOwn, pDesc)    \
  TDesc* pOwn = dynamic_cast<TDesc*>(pDesc); \
  HX2D_CHECK(pOwn != NULL, ERROR_WRONG_TYPE)

class HX2DObject : public HX2DBase, public HX2DIEmitter, protected HX2DObjectData {
 public:
  HX2DObject() = default;
  ~HX2DObject() override = default;

  virtual ErrorCodeID Create(const HX2DObjectDesc* pDesc);
  // Called once after a whole level or save has been loaded, to resolve links to other objects.
  virtual ErrorCodeID PostCreate() { return 0; }
  virtual ErrorCodeID Description(HX2DObjectDesc* pDesc);
  // fDt in milliseconds.
  virtual ErrorCodeID Update(float fDt) { return 0; }
  virtual ErrorCodeID Simulate(float fDt) { return 0; }
  virtual ErrorCodeID Save(HX2DFile* pFile);
  virtual bool HasName(const str& sName) { return m_sName == sName; }

  // Read in place: the villagers' and actions' names pass this way every frame.
  const str& GetName() const { return m_sName; }
  ObjectID GetID() const { return m_ObjectID; }

  // Reads "name" and "id"; missing keys take the defaults. Fails (1) only when no id is read and the default is
  // INVALID_OBJECT_ID: the class had no id left, which HX2DObjectManager::GetAvailableID reported already.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DObjectDesc* pDesc, str sDefaultName,
                                 const ObjectID& defaultID);
};

str BoolToString(const bool& b);

// The buffer save lines are built in, kept from one line to the next, so that a save allocates nothing for its
// lines once it has grown. One line or group of lines at a time: cleared, filled, written.
str& HX2DSaveLineBuffer();
// Save-file values, appended to out: floats and doubles with "%f" (a NaN is written 0 and an infinity as the largest
// float or double, so the line always reads back), integers with "%d" and "%lld", booleans as true/false, strings
// as Lua literals.
void HX2DAppendSaveValue(str& out, float value);
void HX2DAppendSaveValue(str& out, double value);
void HX2DAppendSaveValue(str& out, int value);
void HX2DAppendSaveValue(str& out, int64_t value);
void HX2DAppendSaveValue(str& out, bool value);
void HX2DAppendSaveValue(str& out, const str& value);

// Save-file lines: key, " = ", the value, ",\n", appended to out. Strings are written as Lua literals, so a name
// or a text holding quotes, backslashes or line breaks reads back as itself instead of breaking the file. The one
// way a writer builds its lines, in HX2DSaveLineBuffer() or a buffer of its own, before one HX2DWriteSaveLine for
// all of them.
void HX2DAppendSaveLine(str& out, const char* key, const str& value);
void HX2DAppendSaveLine(str& out, const char* key, const char* value);
void HX2DAppendSaveLine(str& out, const char* key, float value);
void HX2DAppendSaveLine(str& out, const char* key, double value);
void HX2DAppendSaveLine(str& out, const char* key, int value);
void HX2DAppendSaveLine(str& out, const char* key, int64_t value);
void HX2DAppendSaveLine(str& out, const char* key, bool value);

// Writes one save line with one write; a short write is ERROR_FILE_WRITE, reported, and gives 1.
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const str& sSave);
// A fixed text (a block's opening or closing lines), written as it is without being copied first.
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* sText);
// One such line, written the same way, built in a buffer kept from one line to the next: a save of
// thousands of lines allocates nothing for them.
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, const str& value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, const char* value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, float value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, double value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, int value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, int64_t value);
ErrorCodeID HX2DWriteSaveLine(HX2DFile* pFile, const char* key, bool value);

#endif // ENGINE_CORE_HX2DOBJECT_H
