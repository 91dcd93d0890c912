#include "engine/tools/HX2DTimer.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowManager.h"

ErrorCodeID HX2DTimer::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  const HX2DTimerDesc* pTimerDesc = dynamic_cast<const HX2DTimerDesc*>(pDesc);
  HX2D_CHECK(pTimerDesc != NULL, ERROR_WRONG_TYPE);
  m_bPaused = pTimerDesc->m_bPaused;
  m_fLength = pTimerDesc->m_fLength;
  m_fTimeLeft = pTimerDesc->m_fTimeLeft;
  m_sEndCallback = pTimerDesc->m_sEndCallback;
  return 0;
}

ErrorCodeID HX2DTimer::Description(HX2DObjectDesc* pDesc) {
  HX2DTimerDesc* pTimerDesc = dynamic_cast<HX2DTimerDesc*>(pDesc);
  HX2D_CHECK(pTimerDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  pTimerDesc->m_bPaused = m_bPaused;
  pTimerDesc->m_fLength = m_fLength;
  pTimerDesc->m_fTimeLeft = m_fTimeLeft;
  pTimerDesc->m_sEndCallback = m_sEndCallback;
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
    bool bNoError = true;
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sEndCallback, bNoError ));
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
  // This one line has no blanks around its equals sign; the loader reads either.
  HX2D_CALL(HX2DWriteSaveLine( pFile, "paused=" + BoolToString( m_bPaused ) + ",\n" ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "length", m_fLength ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "timeleft", m_fTimeLeft ) ));
  HX2D_CALL(HX2DWriteSaveLine( pFile, HX2DSaveLine( "callback_end", m_sEndCallback ) ));
  return 0;
}

void HX2DTimer::Restart(const float& fSeconds, str sEndCallback) {
  m_bPaused = false;
  m_fLength = fSeconds;
  m_fTimeLeft = fSeconds;
  m_sEndCallback = sEndCallback;
}

ErrorCodeID HX2DTimer::LoadFromLua(TLuaTable* pTable, HX2DTimerDesc* pDesc) {
  pDesc->m_bPaused = pTable->GetBoolean("paused", true);
  pDesc->m_fLength = LuaNumberToFloat(pTable->GetNumber("length", 0.0));
  pDesc->m_fTimeLeft = LuaNumberToFloat(pTable->GetNumber("timeleft", pDesc->m_fLength));
  pDesc->m_sEndCallback = pTable->GetString("callback_end", "");
  return 0;
}
