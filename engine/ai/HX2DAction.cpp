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

namespace {

// The callbacks' keys in Lua tables and save files, in the order they are written.
struct CallbackKey {
  const char* sKey;
  str HX2DActionCallbacks::*pName;
};
const CallbackKey kCallbackKeys[] = {
    {"callback_inprogress", &HX2DActionCallbacks::m_sCallbackInProgress},
    {"callback_done", &HX2DActionCallbacks::m_sCallbackDone},
    {"callback_hidden", &HX2DActionCallbacks::m_sCallbackHidden},
    {"callback_update", &HX2DActionCallbacks::m_sCallbackUpdate},
    {"callback_cancel", &HX2DActionCallbacks::m_sCallbackCancel},
    {"callback_retrieve_inprogress", &HX2DActionCallbacks::m_sCallbackRetrieveInProgressStatus},
};

} // namespace

ErrorCodeID HX2DAction::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  const HX2DActionDesc* pActionDesc = dynamic_cast<const HX2DActionDesc*>(pDesc);
  HX2D_CHECK(pActionDesc != NULL, ERROR_WRONG_TYPE);
  m_eState = pActionDesc->m_eState;
  static_cast<HX2DActionCallbacks&>(*this) = *pActionDesc;
  return 0;
}

ErrorCodeID HX2DAction::Description(HX2DObjectDesc* pDesc) {
  HX2DActionDesc* pActionDesc = dynamic_cast<HX2DActionDesc*>(pDesc);
  HX2D_CHECK(pActionDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  pActionDesc->m_eState = m_eState;
  static_cast<HX2DActionCallbacks&>(*pActionDesc) = *this;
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
  for (const CallbackKey& key : kCallbackKeys)
    HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( key.sKey, this->*key.pName ) ));
  return 0;
}

ErrorCodeID HX2DAction::LoadFromLua(TLuaTable* pTable, HX2DActionDesc* pDesc, const ActionState& defaultState) {
  // Truncated into the int range, then its low 16 bits.
  int iState = lw::ClampToInt(pTable->GetNumber("state", static_cast<double>(static_cast<int>(defaultState))));
  pDesc->m_eState = static_cast<ActionState>(static_cast<uint32_t>(iState) & 0xFFFFu);
  for (const CallbackKey& key : kCallbackKeys) pDesc->*key.pName = pTable->GetString(key.sKey, "");
  return 0;
}
