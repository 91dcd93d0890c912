/*
 * Builds flee walks, either from a Lua table or directly for a brain, and leaves all movement to
 * MGMove.
 */
#include "game/ai/actions/MGFlee.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"

ErrorCodeID MGFlee::LoadFromLua(TLuaTable* pTable, MGFleeDesc* pDesc, const TVec2& vDestination) {
  return LoadWalk(pTable, pDesc, pDesc, vDestination, Class::MG_FLEE);
}

MGFlee* CreateFlee(const str& sLabel, const TVec2& vDestination) {
  MGFlee* pFleeAction = new MGFlee();
  MGFleeDesc FleeDesc;
  FleeDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_FLEE);
  FleeDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_FLEE);
  FleeDesc.m_vDestination = vDestination;
  FleeDesc.m_sLabel = sLabel;
  if (HX2D_REPORT(pFleeAction->Create( &FleeDesc )) != 0) {
    delete pFleeAction;
    return nullptr;
  }
  // Reached only after Create succeeded, so the caller gets either a fully created run or null.
  pFleeAction->SetKeepWhenDone(false);
  return pFleeAction;
}
