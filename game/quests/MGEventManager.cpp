/*
 * Decides when a random event is offered and which one. Create takes the level's numbers and makes
 * two timers, whose existence is what IsConfigured tests. Update counts both down: the end of the
 * apparition timer leads to TriggerEvent, which picks a candidate, queues its dialog and draws the
 * next delay, while the end of the window timer clears the count that caps the picks. The picked
 * event is remembered by name, and StartLastTriggeredEvent looks it up again to start it. Events
 * keep their own timers, which this scheduler advances only in Simulate.
 */
#include "game/quests/MGEventManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGRandom.h"
#include "game/quests/MGEvent.h"
#include "sdk/script/TLuaTable.h"

namespace {

// A number of seconds from the table, truncated; -1 when it is missing or not finite.
int ReadSeconds(const TLuaTable* pTable, const char* sKey) {
  // NaN as the default lets a missing key and a non-finite number fall into the same test. Since
  // -1 stands for missing, a table that gives -1 is refused as well.
  const double d = pTable->GetNumber(sKey, std::nan(""));
  return std::isfinite(d) ? lw::ClampToInt(d) : -1;
}

} // namespace

MGEventManager::MGEventManager() = default;
MGEventManager::~MGEventManager() = default;

ErrorCodeID MGEventManager::LoadFromLua(TLuaTable* pTable, MGEventManagerDesc* pEMDesc) {
  HX2D_CHECK(pTable != NULL && pEMDesc != NULL, ERROR_NULL_POINTER);
  pEMDesc->m_iMinimumApparitionDelay = ReadSeconds(pTable, "minimum_apparition_delay");
  pEMDesc->m_iMaximumApparitionDelay = ReadSeconds(pTable, "maximum_apparition_delay");
  pEMDesc->m_iTimeByMaximumApparitions = ReadSeconds(pTable, "time_by_maximum_apparitions");
  pEMDesc->m_iMaximumApparitions = ReadSeconds(pTable, "maximum_apparitions");
  // Unlike the four numbers above, the count is optional: it starts at 0, and a negative one is
  // raised to 0.
  pEMDesc->m_iEventsTriggered = std::max(0, lw::ClampToInt(pTable->GetNumber("eventstriggered", 0.0)));
  HX2D_CHECK(pEMDesc->m_iMinimumApparitionDelay != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pEMDesc->m_iMaximumApparitionDelay != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pEMDesc->m_iTimeByMaximumApparitions != -1, ERROR_MISSING_PARAMETER);
  HX2D_CHECK(pEMDesc->m_iMaximumApparitions != -1, ERROR_MISSING_PARAMETER);
  return 0;
}

ErrorCodeID MGEventManager::Create(const MGEventManagerDesc& desc) {
  // Tested before any member changes, so a refused description leaves the scheduler as it was.
  HX2D_CHECK(desc.m_iMinimumApparitionDelay != -1 && desc.m_iMaximumApparitionDelay != -1 && desc.m_iTimeByMaximumApparitions != -1 && desc.m_iMaximumApparitions != -1, ERROR_MISSING_PARAMETER);
  m_iMinimumApparitionDelay = desc.m_iMinimumApparitionDelay;
  m_iMaximumApparitionDelay = desc.m_iMaximumApparitionDelay;
  m_iTimeByMaximumApparitions = desc.m_iTimeByMaximumApparitions;
  m_iMaximumApparitions = desc.m_iMaximumApparitions;
  m_iEventsTriggered = desc.m_iEventsTriggered;
  const float fDelay = DrawDelay();
  // Making both timers is what turns IsConfigured true; the numbers must be in place first, since
  // DrawDelay reads them.
  SetApparitionTimer(fDelay, fDelay);
  const float fWindow = static_cast<float>(m_iTimeByMaximumApparitions);
  SetMaximumApparitionTimer(fWindow, fWindow);
  return 0;
}

float MGEventManager::DrawDelay() const {
  return static_cast<float>(MGRandom::Range(m_iMinimumApparitionDelay, m_iMaximumApparitionDelay));
}

void MGEventManager::SetTimer(std::unique_ptr<HX2DTimer>& pTimer, float fLength, float fTimeLeft) {
  // The same timer counts again: no allocation however often the scheduler picks.
  if (!pTimer) pTimer = HX2DTimer::MakeOwned();
  if (pTimer) pTimer->Run(fLength, fTimeLeft);
}

void MGEventManager::SetApparitionTimer(float fLength, float fTimeLeft) { SetTimer(m_pApparitionTimer, fLength, fTimeLeft); }

void MGEventManager::SetMaximumApparitionTimer(float fLength, float fTimeLeft) {
  SetTimer(m_pMaximumApparitionTimer, fLength, fTimeLeft);
}

ErrorCodeID MGEventManager::Update(float fDt) {
  // Also guards the timer pointers used below, which are null until Create has succeeded.
  if (!IsConfigured()) return 0;
  const MGIGame* pGame = MGIGame::Get();
  const bool bLinearTutorial = pGame && pGame->IsGameInLinearTuto();
  if (!bLinearTutorial) {
    HX2D_CALL(m_pApparitionTimer->Update( fDt ));
    HX2D_CALL(m_pMaximumApparitionTimer->Update( fDt ));
  }
  // The cap is tested before the window is renewed below. With a maximum of 2 and 2 events
  // counted, 2 < 2 fails; if the window ends on this frame the count drops to 0, and the waiting
  // event comes on the next update.
  if (m_pApparitionTimer->HasEnded() && !bLinearTutorial && m_iEventsTriggered < m_iMaximumApparitions) {
    HX2D_CALL(TriggerEvent( false ));
  }
  if (m_pMaximumApparitionTimer->HasEnded()) {
    m_iEventsTriggered = 0;
    // The next window takes its length from the timer, not from m_iTimeByMaximumApparitions, so a
    // length restored from a save carries on.
    const float fWindow = m_pMaximumApparitionTimer->GetLength();
    SetMaximumApparitionTimer(fWindow, fWindow);
  }
  return 0;
}

// Steps the events only: both scheduler timers stay where they are, and no new event is picked for
// the time spent away.
ErrorCodeID MGEventManager::Simulate(float fDt) {
  // Read in place: an event's step registers and deletes nothing.
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_EVENT);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return 0;
  for (const auto& entry : itClass->second) {
    if (MGEvent* pEvent = dynamic_cast<MGEvent*>(entry.second)) HX2D_CALL(pEvent->Simulate( fDt ));
  }
  return 0;
}

ErrorCodeID MGEventManager::TriggerEvent(bool bSilent) {
  // Cleared here as well as at the end, because a failing DisplayDialog leaves before the second
  // clear.
  m_vCandidates.clear();
  float fTotal = 0.f;
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_EVENT);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    for (const auto& entry : itClass->second) {
      MGEvent* pEvent = dynamic_cast<MGEvent*>(entry.second);
      if (!pEvent || !pEvent->IsCandidate()) continue;
      m_vCandidates.push_back(pEvent);
      // A negative weight adds nothing to the total. Weights of 1 and 3 make 4, and a random
      // factor of 0.5 then gives an fR of 2.
      fTotal += std::max(0.f, pEvent->GetRandomWeight());
    }
  }
  if (!m_vCandidates.empty()) {
    const float fR = MGRandom::Float() * fTotal;
    MGEvent* pPick = *MGRandom::WeightedPick(m_vCandidates.begin(), m_vCandidates.end(), fR,
                                              [](const MGEvent* pEvent) { return pEvent->GetRandomWeight(); });
    // A silent pick skips just the dialog: it is still counted and remembered, so
    // StartLastTriggeredEvent can start it.
    if (!bSilent) HX2D_CALL(pPick->DisplayDialog());
    ++m_iEventsTriggered;
    m_sLastEvent = pPick->GetName();
  }
  m_vCandidates.clear();
  if (IsConfigured()) {
    // Drawn even when no event could be picked; otherwise the ended timer would make Update search
    // again on every frame.
    const float fDelay = DrawDelay();
    SetApparitionTimer(fDelay, fDelay);
  }
  return 0;
}

// Does nothing before the first pick. A remembered name that no longer finds an event is an error.
ErrorCodeID MGEventManager::StartLastTriggeredEvent() {
  if (m_sLastEvent.empty()) return 0;
  MGEvent* pEvent = dynamic_cast<MGEvent*>(HX2DObjectManager::GetObject(Class::MG_EVENT, m_sLastEvent));
  HX2D_CHECK(pEvent != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pEvent->Start());
  return 0;
}

ErrorCodeID MGEventManager::Save(HX2DFile* pFile) {
  if (IsConfigured()) {
    // The timers stand in the same order as the rows of kKeys, as one index serves both.
    const HX2DTimer* pTimers[] = {m_pApparitionTimer.get(), m_pMaximumApparitionTimer.get()};
    const char* const kKeys[][2] = {{"apparitiontimer_length", "apparitiontimer_time_left"},
                                     {"maximumapparitiontimer_length", "maximumapparitiontimer_time_left"}};
    for (int i = 0; i < 2; ++i) {
      if (HX2DWriteSaveLine(pFile, kKeys[i][0], pTimers[i]->GetLength()) != 0) return 1;
      if (HX2DWriteSaveLine(pFile, kKeys[i][1], pTimers[i]->GetTimeLeft()) != 0) return 1;
    }
  }
  return HX2DWriteSaveLine(pFile, "eventstriggered", m_iEventsTriggered);
}

void MGEventManager::ApplySavedState(const TLuaTable* pTable) {
  if (!pTable) return;
  // A missing count keeps the current one.
  m_iEventsTriggered = std::max(0, lw::ClampToInt(pTable->GetNumber("eventstriggered", m_iEventsTriggered)));
  // The timers of a scheduler the level configured, each when both its numbers are there.
  if (!IsConfigured()) return;
  const double dApparition[] = {pTable->GetNumber("apparitiontimer_length", std::nan("")),
                                pTable->GetNumber("apparitiontimer_time_left", std::nan(""))};
  if (std::isfinite(dApparition[0]) && std::isfinite(dApparition[1])) {
    // Replaces the delay that Create drew, so this state has to be applied after Create: a saved
    // length of 120 with 45 left resumes at 45 seconds.
    SetApparitionTimer(LuaNumberToFloat(dApparition[0]), LuaNumberToFloat(dApparition[1]));
  }
  const double dWindow[] = {pTable->GetNumber("maximumapparitiontimer_length", std::nan("")),
                            pTable->GetNumber("maximumapparitiontimer_time_left", std::nan(""))};
  if (std::isfinite(dWindow[0]) && std::isfinite(dWindow[1])) {
    SetMaximumApparitionTimer(LuaNumberToFloat(dWindow[0]), LuaNumberToFloat(dWindow[1]));
  }
}
