/*
 * Ends a collection errand by handing the object a villager carries to the game's collection. The
 * deposit point is loaded, moved onto the path by Create and kept for whoever asks for it, while
 * the hand-over itself happens in SetDone and does not check where the villager stands. Completion
 * depends on the owner's animation alone.
 */
#include "game/ai/actions/MGDepositObject.h"

#include <limits>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"

namespace {

const HX2DField<MGDepositObjectData> kDepositObjectFields[] = {
    {"depositx", &MGDepositObjectData::m_vDepositPosition, HX2DAxis::X},
    {"deposity", &MGDepositObjectData::m_vDepositPosition, HX2DAxis::Y},
};

} // namespace

ErrorCodeID MGDepositObject::LoadFromLua(TLuaTable* pTable, MGDepositObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_DEPOSIT_OBJECT ), HX2DObjectManager::GetAvailableID( Class::MG_DEPOSIT_OBJECT ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  // The table has no defaults for the coordinates, so they are zeroed first; a missing key then
  // leaves 0, not an old value.
  pDesc->m_vDepositPosition = TVec2(0.f, 0.f);
  HX2DLoadFields(pTable, *pDesc, kDepositObjectFields);
  return 0;
}

ErrorCodeID MGDepositObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGDepositObjectDesc, pDepositDesc, pDesc);
  const MGGraph* pGraph = MGGraph::GetInstance();
  // Only the adjusted point is kept, so Description and Save give the point on the path and not
  // the one requested. Without a graph the requested point is used as it is.
  m_vDepositPosition = pGraph ? pGraph->GetClosestPositionInThePath(pDepositDesc->m_vDepositPosition)
                              : pDepositDesc->m_vDepositPosition;
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_DEPOSIT_OBJECT, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGDepositObject::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGDepositObjectDesc, pDepositDesc, pDesc);
  static_cast<MGDepositObjectData&>(*pDepositDesc) = *this;
  return 0;
}

ErrorCodeID MGDepositObject::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "DepositObject\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  // The coordinates go between quotes; the loader reads numeric strings as numbers.
  str& sLines = HX2DSaveLineBuffer();
  // The buffer is reused, so the first piece is assigned, which drops earlier text, and the others
  // are appended. The counts are the exact lengths of the literals and must change with them:
  // depositx, the spaces, the equals sign and the quote make 12.
  sLines.assign("depositx = \"", 12);
  HX2DAppendSaveValue(sLines, m_vDepositPosition.x);
  sLines.append("\",\ndeposity = \"", 15);
  HX2DAppendSaveValue(sLines, m_vDepositPosition.y);
  sLines.append("\",\n", 3);
  if (HX2DWriteSaveLine(pFile, sLines) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

ErrorCodeID MGDepositObject::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

// Letting go of the object at the end is what makes the hand-over happen once: a second call finds
// nothing carried and returns early. The villager lets go even when there is no game to receive
// the object.
ErrorCodeID MGDepositObject::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  MGCharacter* pChar = dynamic_cast<MGCharacter*>(m_pOwner);
  if (!pChar) return 0;
  // An errand that lost its object on the way has nothing to hand over.
  HX2DRenderableObject* pCarried = pChar->GetTakenObject();
  if (!pCarried) return 0;
  MGCollectionObject* pCollectible = dynamic_cast<MGCollectionObject*>(pCarried);
  // Other kinds of carried object are collected too, but have no count to raise.
  if (pCollectible) {
    const int iTimes = pCollectible->GetTimesTaken();
    // The count stops at the largest int, since adding 1 there would be signed overflow, which is
    // undefined.
    pCollectible->SetTimesTaken(iTimes < std::numeric_limits<int>::max() ? iTimes + 1 : iTimes);
  }
  MGIGame* pGame = MGIGame::Get();
  MGIQuestInterface* pUI = MGIQuestInterface::Get();
  // The order of the tests matters: the object is added even when there is no interface, and the
  // button is touched only if the game accepted the object. A failing highlight is reported and
  // does not stop the hand-over.
  if (pGame && pGame->AddCollectedObject(pCarried->GetName()) && pUI) HX2D_REPORT(pUI->HighlightButton( "tome", false ));
  // Let go, the collectible puts itself away at its next update and waits for its next appearance.
  pChar->SetTakenObject(nullptr);
  return 0;
}

bool MGDepositObject::IsFinished() {
  // A null owner also fails the cast, so the animation is queried only for a real villager.
  return dynamic_cast<const MGCharacter*>(m_pOwner) && MGAnim::HasAnimationStopped(m_pOwner);
}
