/*
 * Supplies the platform's configuration and runs the program's event loop. GameMain creates the
 * error code manager and the file logger, routes script errors to the log, then hands events to
 * the window manager until a quit event arrives or GetEvent answers false.
 */
#include "game/core/MGMain.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/tools/HX2DFileLogger.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

void MGSetPlatformConfig() {
  TPlatform::SetConfig("kGameName", "Bramblewick");
  TPlatform::SetConfig("kPublisherName", "Orvane");
  TPlatform::SetConfig("kEncryptionKey", BW_ENCRYPTION_KEY);
  TPlatform::SetConfig("kLWGameHandle", "Mossglen");
  TPlatform::SetConfig("kLWGameModeName1", "glimmerdeck_gamemode1");
  TPlatform::SetConfig("kLWGameModeName2", "glimmerdeck_gamemode2");
  TPlatform::SetConfig("kLWGameMedalName1", "glimmerdeck_medal1");
  TPlatform::SetConfig("kLWGameMedalName2", "glimmerdeck_medal2");
}

void GameMain(TPlatform* pPlatform, const char* pCommandLine) {
  HX2DErrorCodeManager::CreateInstance();
  HX2DFileLogger::CreateInstance();
  // Lua's own messages (syntax errors, runtime errors in data scripts) go to the error log too.
  lw::SetScriptErrorSink([](const str& sMessage) { LogWarning(sMessage.c_str(), __LINE__, __FILE__); });

  pPlatform->SetWindowTitle(TPlatform::GetConfig("kGameName", "Bramblewick"));

  TEvent event;
  while (pPlatform->GetEvent(&event) && event.type != TEvent::kQuit) {
    if (event.type == TEvent::kCloseRequest) {
      // A close request only posts a quit; the loop keeps running until it ends by its own
      // condition, and the windows never see the request.
      pPlatform->PostQuit();
      continue;
    }
    TWindowManager::GetInstance()->HandleEvent(event);
  }

  // The sink goes first, so no script message is logged once the logger is destroyed.
  lw::SetScriptErrorSink(nullptr);
  HX2DFileLogger::DestroyInstance();
  HX2DErrorCodeManager::DestroyInstance();
}
