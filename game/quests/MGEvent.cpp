/*
 * Takes one random event from pickable to active to cooling down on a single timer. Start arms the
 * timer with the duration and SetAsUsed arms it again with the cooldown; Update counts it down and
 * reads m_bActive to tell which of the two has run out. A repeatable event gets m_bCanStart back
 * once its cooldown is over. ApplySavedState goes through Start for an event that was active, then
 * puts the saved time back.
 */
#include "game/quests/MGEvent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/quests/MGPrerequisites.h"
#include "sdk/script/TLuaTable.h"

namespace {

const HX2DField<MGEventData> kEventFields[] = {
    {"callback_begin", &MGEventData::m_sCallbackBegin, "", HX2DFieldFlags::LOAD_ONLY},
    {"callback_end", &MGEventData::m_sCallbackEnd, "", HX2DFieldFlags::LOAD_ONLY},
    {"can_start", &MGEventData::m_bCanStart, true},
    {"active", &MGEventData::m_bActive, false},
    {"delay", &MGEventData::m_iDelay, 0, HX2DFieldFlags::LOAD_ONLY},
    {"duration", &MGEventData::m_iDuration, 0, HX2DFieldFlags::LOAD_ONLY},
    {"can_be_triggered_multiple_times", &MGEventData::m_bCanBeTriggeredMultipleTimes, true, HX2DFieldFlags::LOAD_ONLY},
    {"random_weight", &MGEventData::m_fRandomWeight, 1.f, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

MGEvent::MGEvent() = default;
MGEvent::~MGEvent() = default;

ErrorCodeID MGEvent::LoadFromLua(TLuaTable* pTable, MGEventDesc* pDesc) {
  HX2D_CHECK(pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kEventFields);
  pDesc->m_vPrerequisites = MGReadNameList(pTable, "prerequisites");
  return 0;
}

ErrorCodeID MGEvent::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGEventDesc, pEventDesc, pDesc);
  // This assignment copies just the MGEventData part, so the prerequisites, which lie outside it,
  // need their own line.
  static_cast<MGEventData&>(*this) = *pEventDesc;
  m_vPrerequisites = pEventDesc->m_vPrerequisites;
  return 0;
}

ErrorCodeID MGEvent::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Description( pDesc ));
  HX2D_OWN_DESC(MGEventDesc, pEventDesc, pDesc);
  static_cast<MGEventData&>(*pEventDesc) = *this;
  pEventDesc->m_vPrerequisites = m_vPrerequisites;
  return 0;
}

ErrorCodeID MGEvent::PostCreate() {
  MGWarnUnknownPrerequisites(m_sName, m_vPrerequisites);
  return 0;
}

void MGEvent::SetTimer(float fLength, float fTimeLeft) {
  if (!m_pTimer) m_pTimer = HX2DTimer::MakeOwned();
  if (m_pTimer) m_pTimer->Run(fLength, fTimeLeft);
}

// An event without a begin callback counts as a success. bNoError takes the script's own answer,
// apart from the result of the call itself.
ErrorCodeID MGEvent::Retrieve() {
  if (m_sCallbackBegin.empty()) return 0;
  bool bNoError = true;
  HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sCallbackBegin, bNoError ));
  HX2D_CHECK(bNoError, ERROR_SCRIPT);
  return 0;
}

// The flags change after Retrieve, so a failing begin callback leaves both as they were.
ErrorCodeID MGEvent::Start() {
  SetTimer(static_cast<float>(m_iDuration), static_cast<float>(m_iDuration));
  HX2D_CALL(Retrieve());
  m_bActive = true;
  m_bCanStart = false;
  return 0;
}

// Start has already cleared m_bCanStart for an event that ran, so a flag still set marks a
// refusal. With a delay of 60 and a duration of 30, an event that ran waits 60 seconds and a
// refused one 90.
void MGEvent::SetAsUsed() {
  m_bActive = false;
  float fCooldown = static_cast<float>(m_iDelay);
  // Still startable: it was refused, not run. It waits its duration as well, as if it had run.
  if (m_bCanStart && ArePrerequisitesCompleted()) {
    m_bCanStart = false;
    fCooldown = static_cast<float>(m_iDelay) + static_cast<float>(m_iDuration);
  }
  SetTimer(fCooldown, fCooldown);
}

bool MGEvent::ArePrerequisitesCompleted() const { return MGArePrerequisitesCompleted(m_vPrerequisites); }

ErrorCodeID MGEvent::Update(float fDt) {
  if (!m_pTimer) return 0;
  HX2D_CALL(m_pTimer->Update( fDt ));
  if (!m_pTimer->HasEnded()) return 0;
  if (m_bActive) {
    // The event goes inactive before its end callback runs, so a callback that fails is not called
    // again on the next update.
    SetAsUsed();
    if (!m_sCallbackEnd.empty()) {
      bool bNoError = true;
      HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sCallbackEnd, bNoError ));
      HX2D_CHECK(bNoError, ERROR_SCRIPT);
    }
    return 0;
  }
  // The cooldown is over. A startable event whose prerequisites hold stays as it is: pickable, its timer at 0.
  if (m_bCanStart && ArePrerequisitesCompleted()) return 0;
  // Without a timer, later updates return at once. A one-shot that has run keeps m_bCanStart
  // false, which bars it from IsCandidate for good.
  m_pTimer.reset();
  if (m_bCanBeTriggeredMultipleTimes) m_bCanStart = true;
  return 0;
}

ErrorCodeID MGEvent::Simulate(float fDt) { return Update(fDt); }

ErrorCodeID MGEvent::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  if (m_pTimer) {
    if (HX2DWriteSaveLine(pFile, "timer_length", m_pTimer->GetLength()) != 0) return 1;
    if (HX2DWriteSaveLine(pFile, "timer_time_left", m_pTimer->GetTimeLeft()) != 0) return 1;
  }
  return HX2DSaveFields(pFile, *this, kEventFields, {"active", "can_start"});
}

ErrorCodeID MGEvent::ApplySavedState(const TLuaTable* pTable) {
  HX2D_CHECK(pTable != NULL, ERROR_NULL_POINTER);
  m_bActive = pTable->GetBoolean("active", m_bActive);
  m_bCanStart = pTable->GetBoolean("can_start", m_bCanStart);
  // A key that is missing, or holds no finite number, counts as absent.
  const double dLength = pTable->GetNumber("timer_length", std::nan(""));
  const double dTimeLeft = pTable->GetNumber("timer_time_left", std::nan(""));
  if (!std::isfinite(dLength) || !std::isfinite(dTimeLeft)) return 0;
  const float fLength = LuaNumberToFloat(dLength);
  // The time left is capped at the length: 90 seconds left of 60 become 60.
  const float fTimeLeft = LuaNumberToFloat(std::min(dTimeLeft, dLength));
  // Only an event that was running starts again: a cooling one would run its begin callback once more.
  if (m_bActive) HX2D_CALL(Start());
  // Must follow Start, which arms the timer with the full duration: for 12 seconds left of 30,
  // Start sets 30 and this line brings it back to 12.
  SetTimer(fLength, fTimeLeft);
  return 0;
}

ErrorCodeID MGEvent::DisplayDialog() {
  MGIQuestInterface* pInterface = MGIQuestInterface::Get();
  if (!pInterface) return 0;
  // The texts follow from the event's name: for an event named "flood", text_begin is
  // "flood_desc", text_accept is "flood_accept" and the title is "flood" itself.
  HX2D_CALL(pInterface->QueueDialog( "scripts/eventdialog.lua", {{"text_begin", m_sName + "_desc"}, {"text_accept", m_sName + "_accept"}, {"title", m_sName}, {"event_name", m_sName}} ));
  return 0;
}
