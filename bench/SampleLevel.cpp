#include "bench/SampleLevel.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DSignalManager.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGame.h"
#include "game/core/MGSettings.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGScriptRegistry.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

bool EndsWith(const str& s, const char* end) {
  const str e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

} // namespace

namespace bench {

SampleProgram::SampleProgram() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-level-XXXXXX").string();
  if (mkdtemp(&tmpl[0])) lw::SetUserRoot(tmpl);
  lw::SetDataRoots(lw::SplitPathList(BW_DATA_ROOTS));
  auto backend = std::make_unique<lw::HeadlessBackend>();
  m_pBackend = backend.get();
  str sError;
  m_pBackend->Init(lw::BackendOptions(), sError);
  m_pPlatform = std::make_unique<TPlatform>(std::move(backend), 0);
  m_pWindowManager = std::make_unique<TWindowManager>();
  MGSettings::ProbeDisplayModes(m_pBackend);
  MGSettings::CreateInstance();
  HX2DErrorCodeManager::CreateInstance();
  HX2DTimeManager::CreateInstance();
  HX2DFileLogger::CreateInstance();
  HX2DSignalManager::CreateInstance();
  InitRandomGenerator();
  TScript* pScript = m_pWindowManager->GetScript();
  MGRegisterLuaGlobals(pScript->GetState());
  MGInstallGameBindings();
  lw::SetScriptErrorSink([this](const str& sMessage) { m_sLastScriptError = sMessage; });
  pScript->RunScript("config/game_tweak.cfg");
  MGSettings* pSettings = MGSettings::GetInstance();
  pSettings->InitDisplay();
  pSettings->SetLanguage("en");
  pSettings->CreateNewTribe("Bench");
  // The pointer, as the main menu sets it up before any game.
  MGAnimatedCursor* pCursor = MGAnimatedCursor::CreateInstance();
  pCursor->LoadCursors();
  pCursor->SetAnimation("default");
  g_bContinue = false;
  g_bRestart = false;
}

SampleProgram::~SampleProgram() {
  m_pWindowManager->DestroyAllWindows();
  MGAnimatedCursor::DestroyInstance();
  MGSettings::DestroyInstance();
  HX2DSignalManager::DestroyInstance();
  HX2DFileLogger::DestroyInstance();
  HX2DTimeManager::DestroyInstance();
  HX2DErrorCodeManager::DestroyInstance();
  lw::SetScriptErrorSink(nullptr);
}

TScript* SampleProgram::Script() const { return m_pWindowManager->GetScript(); }

SampleProgram& Program() {
  static SampleProgram s_run;
  return s_run;
}

str LoadSampleLevel(std::array<double, kLevelStages>& times) {
  TScript* pScript = Program().Script();
  MGGame* pGame = MGGame::CreateInstance();
  if (!pGame) return "no game object";
  auto Timed = [&times](int iStage, auto&& fnStage) {
    const Clock::time_point start = Clock::now();
    const bool bOk = fnStage();
    times[iStage] += std::chrono::duration<double>(Clock::now() - start).count();
    return bOk;
  };
  auto LoadFolder = [pGame](const char* sFolder, const str& sSkipped) {
    str sPath;
    bool bOk = true;
    while (TFile::GetNextFile(sFolder, sPath, false)) {
      if (sPath != sSkipped) bOk = pGame->LoadPackage(sPath) == 0 && bOk;
    }
    return bOk;
  };

  if (!Timed(7, [&] { return pGame->PrepareGame() == 0; })) return "PrepareGame failed";
  if (!Timed(6, [&] {
        str sPath;
        bool bOk = true;
        while (TFile::GetNextFile("package", sPath, false)) {
          if (sPath != "package/main.lua" && EndsWith(sPath, ".lua")) bOk = pGame->LoadPackage(sPath) == 0 && bOk;
        }
        return bOk && pScript->RunScript("package/main.lua") && pGame->InitBackground() == 0;
      })) {
    return "package/main.lua or the spatial index failed: " + Program().LastScriptError();
  }
  if (!Timed(5, [&] { return LoadFolder("package/leveldesign", pScript->GetGlobalString("leveldesign_variable_defines")); })) {
    return "a level-design file failed: " + Program().LastScriptError();
  }
  if (!Timed(4, [&] { return LoadFolder("package/quests", pScript->GetGlobalString("quests_variable_defines")); })) {
    return "a quest file failed: " + Program().LastScriptError();
  }
  if (!Timed(3, [&] { return pGame->Init() == 0; })) return "Init (config/init.cfg) failed";
  Timed(2, [&] {
    pGame->SetPreviousGameState(pGame->GetGameState());
    pGame->SetGameState(GameState::PLAYING);
    return true;
  });
  if (!Timed(1, [&] { return pGame->PreUpdate() == 0; })) return "PreUpdate failed";

  if (HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE).size() != 40) {
    return "the map is not all there (the game's globals unbound, or its constructors missing): the 40 tiles of "
           "package/map.lua were not built";
  }
  return "";
}

} // namespace bench
