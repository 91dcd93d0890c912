#include "engine/tools/HX2DTimer.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// A timer table without "paused" builds a paused timer, although a new description is not paused.
const HX2DField<HX2DTimerData> kTimerFields[] = {
    // This one line has no blanks around its equals sign; the loader reads either.
    {"paused", &HX2DTimerData::m_bPaused, true, HX2DFieldFlags::NO_BLANKS},
    {"length", &HX2DTimerData::m_fLength, 0.f},
    {"timeleft", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
    {"callback_end", &HX2DTimerData::m_sEndCallback, ""},
};

} // namespace

ErrorCodeID HX2DTimer::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const HX2DTimerDesc, pTimerDesc, pDesc);
  static_cast<HX2DTimerData&>(*this) = *pTimerDesc;
  return 0;
}

void HX2DTimer::NameDesc(HX2DTimerDesc* pDesc) {
  pDesc->m_sName = HX2DObjectManager::GetAvailableName(Class::HX2D_TIMER);
  pDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::HX2D_TIMER);
}

ErrorCodeID HX2DTimer::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(HX2DTimerDesc, pTimerDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<HX2DTimerData&>(*pTimerDesc) = *this;
  return 0;
}

bool HX2DTimer::CountDown(float fDt) {
  if (m_bPaused || !(m_fTimeLeft > 0.f)) return false;
  m_fTimeLeft -= fDt * 0.001f;
  if (m_fTimeLeft < 0.f) m_fTimeLeft = 0.f;
  return true;
}

ErrorCodeID HX2DTimer::Update(float fDt) {
  if (!CountDown(fDt)) return 0;
  if (m_fTimeLeft == 0.f && !m_sEndCallback.empty()) {
    TScript* pScript = TWindowManager::GetInstance()->GetScript();
    const auto fnWhich = [this] { return "the callback of the timer \"" + m_sName + "\""; };
    // The timer ends as one without a callback: the scripts may still name it (to start it again, to read its
    // progress), and the next save writes it without the callback.
    if (!HX2DLuaCaller::CanCallCallback(pScript, m_sEndCallback, fnWhich, "the timer ends without it")) {
      m_sEndCallback.clear();
      return 0;
    }
    bool bNoError = true;
    HX2D_CALL(HX2DLuaCaller::Call( pScript, m_sEndCallback, bNoError ));
    HX2D_CHECK(bNoError, ERROR_SCRIPT);
  }
  return 0;
}

ErrorCodeID HX2DTimer::Simulate(float fDt) {
  if (!CountDown(fDt)) return 0;
  if (m_fTimeLeft == 0.f) m_fTimeLeft = 0.001f;
  return 0;
}

ErrorCodeID HX2DTimer::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  return HX2DSaveFields(pFile, *this, kTimerFields);
}

void HX2DTimer::Restart(const float& fSeconds, str sEndCallback) {
  m_bPaused = false;
  m_fLength = fSeconds;
  m_fTimeLeft = fSeconds;
  m_sEndCallback = sEndCallback;
}

ErrorCodeID HX2DTimer::LoadFromLua(TLuaTable* pTable, HX2DTimerDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kTimerFields);
  return 0;
}

std::unique_ptr<HX2DTimer> HX2DTimer::MakeOwned() {
  auto pTimer = std::make_unique<HX2DTimer>();
  HX2DTimerDesc desc;
  NameDesc(&desc);
  HX2D_CALL_OR(pTimer->Create( &desc ), nullptr);
  return pTimer;
}
