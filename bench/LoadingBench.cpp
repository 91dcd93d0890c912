// Loading the sample level, headless, through every stage the game window runs (goal: at most 0.5 s in all), with
// each stage's share; the map's 40 pictures alone, from their files to textures; and one frame of the loaded
// village with its eight villagers (bench/VillagersBench.cpp sets the same level emptied of them beside 255).
//
// The stages are run here as the game window runs them, one after the other: 7 prepares the game, 6 runs the files
// directly in package/ then package/main.lua and builds the spatial index over the tiles, 5 the level design, 4 the
// quests, 3 the new game's record, 2 starts the play (no time-away simulation in this level), 1 the first
// rendering list. A run whose level does not come out whole (no map) is reported as an error, not measured.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchSampleLevel.h"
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
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kStages = 8;  // 7 down to 0; 0 is play

// The program around a game: a headless platform whose clock the bench moves, the window manager and its script
// with every global of the start-up, the engine singletons, the settings, the pointer, and a player profile
// starting a new game. Made once for the whole bench program, in a scratch player folder.
class ProgramRun {
 public:
  ProgramRun() {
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

  ~ProgramRun() {
    m_pWindowManager->DestroyAllWindows();
    MGAnimatedCursor::DestroyInstance();
    MGSettings::DestroyInstance();
    HX2DSignalManager::DestroyInstance();
    HX2DFileLogger::DestroyInstance();
    HX2DTimeManager::DestroyInstance();
    HX2DErrorCodeManager::DestroyInstance();
    lw::SetScriptErrorSink(nullptr);
  }

  lw::HeadlessBackend* Backend() const { return m_pBackend; }
  TScript* Script() const { return m_pWindowManager->GetScript(); }
  const str& LastScriptError() const { return m_sLastScriptError; }

 private:
  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
  std::unique_ptr<TWindowManager> m_pWindowManager;
  str m_sLastScriptError;
};

ProgramRun& Program() {
  static ProgramRun s_run;
  return s_run;
}

bool EndsWith(const str& s, const char* end) {
  const str e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// One loading of the sample level into a new game object, each stage's time added to times (seconds); "" when the
// level came out whole, else what went wrong. The game object stays for the caller to play or delete.
str LoadSampleLevel(std::array<double, kStages>& times) {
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

void BM_LoadSampleLevel(benchmark::State& state) {
  Program();
  std::array<double, kStages> times{};
  for (auto _ : state) {
    const str sWhy = LoadSampleLevel(times);
    MGGame::DestroyInstance();
    if (!sWhy.empty()) {
      state.SkipWithError(sWhy.c_str());
      return;
    }
  }
  double fTotal = 0;
  for (double t : times) fTotal += t;
  for (int iStage = kStages - 1; iStage >= 1; --iStage) {
    state.counters[lw::Format("stage%d_share", iStage)] = fTotal > 0 ? times[iStage] / fTotal : 0.0;
  }
  state.counters["load_ms"] =
      benchmark::Counter(fTotal * 1000.0 / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_LoadSampleLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

// The map's pictures, from their files to textures on the headless device, as the tiles load them; each is let go
// after the pass, so every pass decodes them again.
void BM_MapPicturesToTextures(benchmark::State& state) {
  Program();
  TRenderer* pRenderer = TRenderer::GetInstance();
  if (!pRenderer) {
    state.SkipWithError("the platform has no renderer");
    return;
  }
  std::vector<str> vPaths;
  for (int iRow = 0; iRow <= 4; ++iRow) {
    for (int iColumn = -2; iColumn <= 5; ++iColumn) {
      vPaths.push_back(lw::Format("backgrounds/tiles/t_%d_%d.png", iColumn, iRow));
    }
  }
  for (auto _ : state) {
    std::vector<std::shared_ptr<TTexture>> vTextures;
    for (const str& sPath : vPaths) {
      vTextures.push_back(TTexture::Get(sPath));
      if (!vTextures.back()) {
        state.SkipWithError((sPath + " is missing: the build makes it (target bw_art)").c_str());
        return;
      }
      benchmark::DoNotOptimize(vTextures.back()->GetHandle(pRenderer->GetDevice()));
    }
  }
  state.counters["pictures"] = static_cast<double>(vPaths.size());
}
BENCHMARK(BM_MapPicturesToTextures)->Unit(benchmark::kMillisecond);

void BM_FrameOfTheNewVillage(benchmark::State& state) {
  Program();
  std::array<double, kStages> times{};
  const str sWhy = LoadSampleLevel(times);
  if (!sWhy.empty()) {
    MGGame::DestroyInstance();
    state.SkipWithError(sWhy.c_str());
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  for (auto _ : state) {
    // A frame of the game window's 33 ms tick.
    Program().Backend()->Advance(33);
    if (pGame->Update() != 0) {
      state.SkipWithError("a frame failed");
      break;
    }
  }
  MGGame::DestroyInstance();
}
BENCHMARK(BM_FrameOfTheNewVillage)->Unit(benchmark::kMicrosecond);

} // namespace

// The program and the loading above, for the other benches of the sample level (bench/BenchSampleLevel.h).
lw::HeadlessBackend* BenchSampleLevelBackend() { return Program().Backend(); }
str BenchLoadSampleLevel() {
  std::array<double, kStages> times{};
  return LoadSampleLevel(times);
}
