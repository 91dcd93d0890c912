/*
 * Keeps an action's state and runs the Lua callbacks that go with it. Create and Description copy
 * the shared data block between a descriptor and the live action, while LoadFromLua and Save go
 * through one field table, so a field added there is both read and written. Each state change
 * stores the new state first and then runs its callback, if one is named. A callback name is
 * tested by KeepsCallback before each call, and one that cannot be called is dropped while the
 * action carries on.
 */
#include "engine/ai/HX2DAction.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/ui/TWindowManager.h"

// Runs the callback named by the member (saved under key) with the owner's name and a boolean result. Written out
// as a macro so that a failure is logged with the member's own name in the call's text. An owner is needed to name
// it: without one the callback is not run and the failure is ERROR_NULL_POINTER.
#define HX2D_RUN_OWNER_CALLBACK(member, key)                                                                   \
  do {                                                                                                         \
    if (member.empty()) return 0;                                                                              \
    HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);                                                          \
    if (!KeepsCallback(member, key)) return 0;                                                                 \
    bool bNoError = true;                                                                                      \
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), member, bNoError, m_pOwner->GetName() )); \
    HX2D_CHECK(bNoError, ERROR_SCRIPT);                                                                        \
    return 0;                                                                                                  \
  } while (0)

namespace {

// In the order they are read and saved. The state defaults to the loader's argument.
const HX2DField<HX2DActionData> kActionFields[] = {
    {"state", &HX2DActionData::m_eState},
    {"callback_inprogress", &HX2DActionData::m_sCallbackInProgress, ""},
    {"callback_done", &HX2DActionData::m_sCallbackDone, ""},
    {"callback_hidden", &HX2DActionData::m_sCallbackHidden, ""},
    {"callback_update", &HX2DActionData::m_sCallbackUpdate, ""},
    {"callback_cancel", &HX2DActionData::m_sCallbackCancel, ""},
    {"callback_retrieve_inprogress", &HX2DActionData::m_sCallbackRetrieveInProgressStatus, ""},
};

} // namespace

// The base part is created first, so if it fails the action's own state and callback names stay as
// they were.
ErrorCodeID HX2DAction::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const HX2DActionDesc, pActionDesc, pDesc);
  static_cast<HX2DActionData&>(*this) = *pActionDesc;
  return 0;
}

ErrorCodeID HX2DAction::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(HX2DActionDesc, pActionDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<HX2DActionData&>(*pActionDesc) = *this;
  return 0;
}

// The state is already IN_PROGRESS when the script runs, and it stays so if the callback fails or
// returns false; only the returned code tells the caller.
ErrorCodeID HX2DAction::SetInProgress() {
  m_eState = ActionState::IN_PROGRESS;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackInProgress, "callback_inprogress");
}

ErrorCodeID HX2DAction::SetDone() {
  m_eState = ActionState::DONE;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackDone, "callback_done");
}

// Unlike the other callbacks, this one gets no owner name and gives no boolean back, so it also
// runs for an action without an owner.
ErrorCodeID HX2DAction::SetHidden() {
  m_eState = ActionState::HIDDEN;
  if (m_sCallbackHidden.empty() || !KeepsCallback(m_sCallbackHidden, "callback_hidden")) return 0;
  HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackHidden ));
  return 0;
}

// Written out instead of using the macro because the script receives fDt ahead of the owner's
// name. A callback returning false ends the update with ERROR_SCRIPT.
ErrorCodeID HX2DAction::Update(float fDt) {
  if (m_sCallbackUpdate.empty()) return 0;
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  if (!KeepsCallback(m_sCallbackUpdate, "callback_update")) return 0;
  bool bNoError = true;
  HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackUpdate, bNoError, fDt, m_pOwner->GetName() ));
  HX2D_CHECK(bNoError, ERROR_SCRIPT);
  return 0;
}

bool HX2DAction::KeepsCallback(str& sCallback, const char* sKey) {
  // Names the callback for the message, for example: callback_done of the action "A" of "B". The
  // owner is optional here because SetHidden comes this way without checking for one.
  const auto fnWhich = [this, sKey] {
    str sWhich = str(sKey) + " of the action \"" + m_sName + "\"";
    if (m_pOwner) sWhich += " of \"" + m_pOwner->GetName() + "\"";
    return sWhich;
  };
  if (HX2DLuaCaller::CanCallCallback(TWindowManager::GetInstance()->GetScript(), sCallback, fnWhich,
                                     "the action goes on without it")) {
    return true;
  }
  // Clearing the member itself makes later calls stop at their empty test, and a later Save writes
  // the emptied name.
  sCallback.clear();
  return false;
}

ErrorCodeID HX2DAction::ValidateDatas() {
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID HX2DAction::Cancel() { HX2D_RUN_OWNER_CALLBACK(m_sCallbackCancel, "callback_cancel"); }

// Does nothing and reports success in any state but IN_PROGRESS, even when a callback is named.
ErrorCodeID HX2DAction::RetrieveInProgressStatus() {
  if (m_eState != ActionState::IN_PROGRESS) return 0;
  HX2D_RUN_OWNER_CALLBACK(m_sCallbackRetrieveInProgressStatus, "callback_retrieve_inprogress");
}

ErrorCodeID HX2DAction::Save(HX2DFile* pFile) { return HX2DSaveFields(pFile, *this, kActionFields); }

ErrorCodeID HX2DAction::LoadFromLua(TLuaTable* pTable, HX2DActionDesc* pDesc, const ActionState& defaultState) {
  // Must come before the fields are read: the state entry has no default of its own, so a table
  // without "state" keeps this value, and one with it overrides it.
  pDesc->m_eState = defaultState;
  HX2DLoadFields(pTable, *pDesc, kActionFields);
  return 0;
}
