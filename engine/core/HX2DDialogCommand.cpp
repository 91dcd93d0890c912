#include "engine/core/HX2DDialogCommand.h"

#include "sdk/script/LuaQuote.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

str HX2DDialogCommand(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) {
  // The queue may not exist yet when start-up itself reports; the main loop keeps what is already queued.
  str sChunk = "gCommandQueue = gCommandQueue or {}; table.insert( gCommandQueue, function() DisplayDialog{ ";
  lw::AppendLuaQuoted(sChunk, sDialogScript);
  for (const HX2DDialogField& field : vFields) {
    // The key goes in brackets, quoted as well: a key is data too.
    sChunk += ", [";
    lw::AppendLuaQuoted(sChunk, field.m_sKey);
    sChunk += "] = ";
    if (field.m_bIsFlag) {
      sChunk += field.m_bFlag ? "true" : "false";
    } else {
      lw::AppendLuaQuoted(sChunk, field.m_sText);
    }
  }
  sChunk += " } end );";
  return sChunk;
}

bool HX2DQueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  return pScript && pScript->DoLuaString(HX2DDialogCommand(sDialogScript, vFields), -1, 0);
}
