#include "engine/ai/HX2DAction.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowManager.h"

// Runs the callback named by the member with the owner's name and a boolean result. Written out as a macro
// so that a failure is logged with the member's own name in the call's text. An owner is needed to name it:
// without one the callback is not run and the failure is error 12.
#define HX2D_RUN_OWNER_CALLBACK(member)                                                                        \
  do {                                                                                                         \
    if (member.empty()) return 0;                                                                              \
    HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);                                                          \
    bool bNoError = true;                                                                                      \
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), member, bNoError, m_pOwner->GetName() )); \
    HX2D_CHECK(bNoError, ERROR_SCRIPT);                                                                        \
    return 0;                                                                                                  \
  } while (0)

ErrorCodeID HX2DAction::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  const HX2DActionDesc* pActionDesc = dynamic_cast<const HX2DActionDesc*>(pDesc);
  HX2D_CHECK(pActionDesc != NULL, ERROR_WRONG_TYPE);
  m_eState = pActionDesc->m_eState;
  m_sCallbackInProgress = pActionDesc->m_sCallbackInProgress;
  m_sCallbackDone = pActionDesc->m_sCallbackDone;
  m_sCallbackHidden = pActionDesc->m_sCallbackHidden;
  m_sCallbackUpdate = pActionDesc->m_sCallbackUpdate;
  m_sCallbackCancel = pActionDesc->m_sCallbackCancel;
  m_sCallbackRetrieveInProgressStatus = pActionDesc->m_sCallbackRetrieveInProgressStatus;
  return 0;
}

ErrorCodeID HX2DAction::Description(HX2DObjectDesc* pDesc) {
  HX2DActionDesc* pActionDesc = dynamic_cast<HX2DActionDesc*>(pDesc);
  HX2D_CHECK(pActionDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  pActionDesc->m_eState = m_eState;
  pActionDesc->m_sCallbackInProgress = m_sCallbackInProgress;
  pActionDesc->m_sCallbackDone = m_sCallbackDone;
  pActionDesc->m_sCallbackHidden = m_sCallbackHidden;
  pActionDesc->m_sCallbackUpdate = m_sCallbackUpdate;
  pActionDesc->m_sCallbackCancel = m_sCallbackCancel;
  pActionDesc->m_sCallbackRetrieveInProgressStatus = m_sCallbackRetrieveInProgressStatus;
  return 0;
}

ErrorCodeID HX2DAction::SetInProgress() {
  m_eState = ActionState::IN_PROGRESS;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackInProgress);
}

ErrorCodeID HX2DAction::SetDone() {
  m_eState = ActionState::DONE;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackDone);
}

ErrorCodeID HX2DAction::SetHidden() {
  m_eState = ActionState::HIDDEN;
  if (m_sCallbackHidden.empty()) return 0;
  HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackHidden ));
  return 0;
}

ErrorCodeID HX2DAction::Update(float fDt) {
  if (m_sCallbackUpdate.empty()) return 0;
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  bool bNoError = true;
  HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackUpdate, bNoError, fDt, m_pOwner->GetName() ));
  HX2D_CHECK(bNoError, ERROR_SCRIPT);
  return 0;
}

ErrorCodeID HX2DAction::ValidateDatas() {
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID HX2DAction::Cancel() { HX2D_RUN_OWNER_CALLBACK(m_sCallbackCancel); }

ErrorCodeID HX2DAction::RetrieveInProgressStatus() {
  if (m_eState != ActionState::IN_PROGRESS) return 0;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackRetrieveInProgressStatus);
}

ErrorCodeID HX2DAction::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "state", static_cast< int >( m_eState ) ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_inprogress", m_sCallbackInProgress ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_done", m_sCallbackDone ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_hidden", m_sCallbackHidden ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_update", m_sCallbackUpdate ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_cancel", m_sCallbackCancel ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_retrieve_inprogress", m_sCallbackRetrieveInProgressStatus ) ));
  return 0;
}

ErrorCodeID HX2DAction::LoadFromLua(TLuaTable* pTable, HX2DActionDesc* pDesc, const ActionState& defaultState) {
  // Truncated into the int range, then its low 16 bits.
  int iState = lw::ClampToInt(pTable->GetNumber("state", static_cast<double>(static_cast<int>(defaultState))));
  pDesc->m_eState = static_cast<ActionState>(static_cast<uint32_t>(iState) & 0xFFFFu);
  pDesc->m_sCallbackInProgress = pTable->GetString("callback_inprogress", "");
  pDesc->m_sCallbackDone = pTable->GetString("callback_done", "");
  pDesc->m_sCallbackHidden = pTable->GetString("callback_hidden", "");
  pDesc->m_sCallbackUpdate = pTable->GetString("callback_update", "");
  pDesc->m_sCallbackCancel = pTable->GetString("callback_cancel", "");
  pDesc->m_sCallbackRetrieveInProgressStatus = pTable->GetString("callback_retrieve_inprogress", "");
  return 0;
}
