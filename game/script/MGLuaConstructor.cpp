/*
 * Turns a builder's error code into the constant answer scripts get, and looks up and places the
 * objects that save blocks name. A failure travels beside that answer, as a counter and the host's
 * error flag.
 */
#include "game/script/MGLuaConstructor.h"

#include "engine/core/HX2DField.h"
#include "game/core/MGHost.h"
#include "sdk/script/TLuaTable.h"

namespace {
// Never reset, so only the difference between two readings tells of a failure: 3 before a block
// and 4 after it.
unsigned g_uConstructorFailures = 0;

// The name a save block gives its object; none without a table.
str SavedName(const TLuaTable* pTable) { return pTable ? pTable->GetString("name", "") : str(); }
} // namespace

int MGFinishConstructor(ErrorCodeID result) {
  if (result != 0) {
    ++g_uConstructorFailures;
    MGHost::Get()->SetGameWindowError();
  }
  return 0;
}

unsigned MGGetConstructorFailureCount() { return g_uConstructorFailures; }

HX2DObject* MGGetSavedObject(const TLuaTable* pTable, ClassID classID) {
  return HX2DObjectManager::GetObject(classID, SavedName(pTable));
}

HX2DObject* MGFindSavedObjectOrSkip(const TLuaTable* pTable, ClassID classID, const char* sBlock) {
  const str sName = SavedName(pTable);
  HX2DObject* pObject = HX2DObjectManager::FindObject(classID, sName);
  if (!pObject) {
    HX2D_WARNING(lw::Format("the save's %s block names \"%s\", which the level no longer has: the block is skipped",
                            sBlock, sName.c_str()).c_str());
  }
  return pObject;
}

// Neither pointer is checked, so both must be non-null. A missing coordinate moves the object to 0
// on that axis.
void MGApplySavedPlace(const TLuaTable* pTable, HX2DRenderableObject* pObject) {
  const TVec2 vPosition(hx2d_field_detail::ReadFloat(pTable, "positionX", 0.f),
                        hx2d_field_detail::ReadFloat(pTable, "positionY", 0.f));
  pObject->SetPosition(vPosition, true);
  pObject->SetVisible(pTable->GetBoolean("visible", pObject->IsVisible()));
}
