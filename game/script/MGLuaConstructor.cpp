#include "game/script/MGLuaConstructor.h"

#include "engine/core/HX2DField.h"
#include "game/core/MGHost.h"
#include "sdk/script/TLuaTable.h"

int MGFinishConstructor(ErrorCodeID result) {
  if (result != 0) MGHost::Get()->SetGameWindowError();
  return 0;
}

void MGApplySavedPlace(const TLuaTable* pTable, HX2DRenderableObject* pObject) {
  const TVec2 vPosition(hx2d_field_detail::ReadFloat(pTable, "positionX", 0.f),
                        hx2d_field_detail::ReadFloat(pTable, "positionY", 0.f));
  pObject->SetPosition(vPosition, true);
  pObject->SetVisible(pTable->GetBoolean("visible", pObject->IsVisible()));
}
