/*
 * Sets up a game without a screen for benches to time: the engine around it, a sample level loaded
 * stage by stage, then villagers, jobs and decor. Program() holds the one SampleProgram, whose
 * script runs the level's main script and, unless another is passed, makes the villagers and gives
 * the jobs. The game is the MGGame singleton, which LoadSampleLevel creates and leaves alive, even
 * after a failed stage, and which SkipLevel deletes. The order matters: the level first, since its
 * paths place the villagers, then the villagers, since GiveJobs finds them by name.
 */
#include "bench/SampleLevel.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DSignalManager.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGRandom.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/play/MGScriptBindings.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGWindowTypes.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGSaveReader.h"
#include "game/script/MGScriptRegistry.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGStaticObject.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the ending. For "a.lua" and ".lua" the comparison starts at index 1.
bool EndsWith(const str& s, const char* end) {
  const str e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

} // namespace

namespace bench {

SampleProgram::SampleProgram() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-level-XXXXXX").string();
  // mkdtemp writes the folder's final name over the X's, so it needs the string's own buffer. When
  // it fails, the user root is left as it was.
  if (mkdtemp(&tmpl[0])) lw::SetUserRoot(tmpl);
  lw::SetDataRoots(lw::SplitPathList(BW_DATA_ROOTS));
  auto backend = std::make_unique<lw::HeadlessBackend>();
  // The raw pointer is taken before the unique_ptr moves into the platform, which owns the backend
  // from then on. m_pBackend must not be deleted here.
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
  GetScriptBindings().pfnBeginSaveRun = &MGBeginSaveRun;
  // The sink keeps just the latest message, which LoadSampleLevel adds to its reason for a failed
  // script stage. It captures this, so it must not outlive the program object.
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
  // The level loads as a new game unless a bench sets g_bContinue itself, as the save run does
  // before loading.
  g_bContinue = false;
  g_bRestart = false;
}

// The windows go first, while the singletons still exist. After the pointer and the settings, the
// other singletons go in the reverse of their creation. The sink is cleared in the body because
// the members die after it, the message string before the window manager: a script error raised in
// between would be written to a dead string.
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

double ThreadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Sorts its own copy, so the caller's order is kept. The index is the share of the count, rounded
// down: with 4 values, 0.5 gives index 2, the upper of the middle two, and 1 gives index 4, which
// is held to 3. fShare must not be negative.
double Percentile(std::vector<double> v, double fShare) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(fShare * static_cast<double>(v.size())))];
}

void SampleProgram::RunPlatformFrames(uint32_t uMs) {
  const uint32_t kFrameMs = 16;
  // Whatever is left below 32 ms goes as one step, so a long run never ends on a tiny one: 50 ms
  // go as 16, 16 and 18. A call for less than 16 ms makes one short step, and 0 makes none.
  while (uMs > 0) {
    // 33 ms go as 16 then 17, as the platform's frames share them.
    const uint32_t uStep = uMs < 2 * kFrameMs ? uMs : kFrameMs;
    m_pBackend->Advance(uStep);
    m_pPlatform->GetSoundManager()->DeliverCompletions();
    TAnimatedSprite::AdvanceAll(uStep);
    uMs -= uStep;
  }
}

// Built at the first call and destroyed at program exit, so the start-up cost falls on whichever
// bench asks first.
SampleProgram& Program() {
  static SampleProgram s_run;
  return s_run;
}

str LoadSampleLevel(std::array<double, kLevelStages>& times) {
  TScript* pScript = Program().Script();
  MGGame* pGame = MGGame::CreateInstance();
  if (!pGame) return "no game object";
  // The index is the stage's number, and the time is added even when the stage fails. Because it
  // adds, the caller must pass zeroed times to read a single loading.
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
      // The load stands left of the && so that a failure does not stop the remaining files from
      // being loaded. The skipped path must match the listed one exactly.
      if (sPath != sSkipped) bOk = pGame->LoadPackage(sPath) == 0 && bOk;
    }
    return bOk;
  };

  if (!Timed(7, [&] { return pGame->PrepareGame() == 0; })) return "PrepareGame failed";
  if (!Timed(6, [&] {
        str sPath;
        bool bOk = true;
        while (TFile::GetNextFile("package", sPath, false)) {
          // The main script is held back here because it runs once, after the other files. The
          // return below then stops at the first failure: the main script does not run if a file
          // failed, nor is the background set up if the main script failed.
          if (sPath != "package/main.lua" && EndsWith(sPath, ".lua")) bOk = pGame->LoadPackage(sPath) == 0 && bOk;
        }
        return bOk && pScript->RunScript("package/main.lua") && pGame->InitBackground() == 0;
      })) {
    return "package/main.lua or the spatial index failed: " + Program().LastScriptError();
  }
  // The name of the file to leave out is read from the script when this stage starts, after
  // package/main.lua has run.
  if (!Timed(5, [&] { return LoadFolder("package/leveldesign", pScript->GetGlobalString("leveldesign_variable_defines")); })) {
    return "a level-design file failed: " + Program().LastScriptError();
  }
  if (!Timed(4, [&] { return LoadFolder("package/quests", pScript->GetGlobalString("quests_variable_defines")); })) {
    return "a quest file failed: " + Program().LastScriptError();
  }
  if (!Timed(3, [&] { return pGame->Init() == 0; })) return "Init (config/init.cfg) failed";
  Timed(2, [&] {
    // The current state is recorded before it is replaced. The other way round, both would read
    // PLAYING.
    pGame->SetPreviousGameState(pGame->GetGameState());
    pGame->SetGameState(GameState::PLAYING);
    return true;
  });
  if (!Timed(1, [&] { return pGame->PreUpdate() == 0; })) return "PreUpdate failed";

  // Catches a level whose stages all reported success but whose map script built nothing.
  if (HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE).size() != 40) {
    return "the map is not all there (the game's globals unbound, or its constructors missing): the 40 tiles of "
           "package/map.lua were not built";
  }
  return "";
}

str LoadSampleLevel() {
  std::array<double, kLevelStages> times{};
  return LoadSampleLevel(times);
}

// Always false, so a set-up function can return the call itself.
bool SkipLevel(benchmark::State& state, const str& sWhy) {
  MGGame::DestroyInstance();
  state.SkipWithError(sWhy.c_str());
  return false;
}

const char* const kVillagerKinds[4] = {"dryade", "farfadet", "gnome", "pixie"};

str VillagerOnTheGreen(int i) {
  // A grid of 16 to a row, 30 apart, with rows 20 apart, each point then moved to the nearest one
  // on the paths. Villager 37 is in column 5 of row 2, so it starts from (50, 740).
  const TVec2 vAt = MGGraph::GetInstance()->GetClosestPositionInThePath(
      TVec2(static_cast<float>(-100 + (i % 16) * 30), static_cast<float>(700 + (i / 16) * 20)));
  // The comparisons give 1 or 0 as levels, and every fifth villager has none. Villager 37 is a
  // farfadet (37 % 4 = 1) with knowledge 1 (37 % 5 = 2).
  return lw::Format(
      "Character{ type = '%s', name = 'Bench_%d', positionX = %g, positionY = %g, moral = 80, metiers = { "
      "nature = { level = %d }, exploration = { level = %d }, knowledge = { level = %d }, music = { level = %d } } }",
      kVillagerKinds[i % 4], i, vAt.x, vAt.y, i % 5 == 0, i % 5 == 1, i % 5 == 2, i % 5 == 3);
}

// iVillagers is the total wanted, not the number to add: with 10 present and 254 asked, it makes
// Bench_10 to Bench_253. Remove the level's own villagers first if Bench_0 must exist, as GiveJobs
// needs. With more present than asked, nothing is made and the result is false.
bool AddVillagersOnTheGreen(int iVillagers, TScript* pScript) {
  if (!pScript) pScript = Program().Script();
  const size_t uStart = HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER);
  for (int i = static_cast<int>(uStart); i < iVillagers; ++i) {
    if (!pScript->DoLuaString(VillagerOnTheGreen(i))) return false;
  }
  return HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER) == static_cast<size_t>(iVillagers);
}

namespace {

struct Job {
  const char* sElement;
  int iUsers;
};
// Each element takes as many as its max_users.
const Job kJobs[] = {
    {"QE_gather_food", 4},      {"QE_train_nature", 2},   {"QE_train_exploration", 2}, {"QE_train_knowledge", 2},
    {"QE_train_music", 2},      {"QE_banquet_dance", 6},
};

} // namespace

// One villager index runs on through the whole table: Bench_0 to Bench_3 gather food, and Bench_12
// to Bench_17 dance. The check expects every element full, so fewer than 18 villagers give false.
bool GiveJobs(int iVillagers, TScript* pScript) {
  if (!pScript) pScript = Program().Script();
  if (!pScript->DoLuaString("SetQuestElementActivated('QE_banquet_dance', true)")) return false;
  int iVillager = 0;
  for (const Job& job : kJobs) {
    for (int i = 0; i < job.iUsers && iVillager < iVillagers; ++i, ++iVillager) {
      if (!pScript->DoLuaString(lw::Format("ForceQuestElement('%s', 'Bench_%d')", job.sElement, iVillager))) return false;
    }
  }
  // A job refused (an element full, a villager it does not take) is only written to the error log.
  for (const Job& job : kJobs) {
    // The count comes back through a script global, since running a line returns only whether it
    // succeeded.
    if (!pScript->DoLuaString(lw::Format("gBenchUsers = GetNumberOfUsersUsingQuestElement('%s')", job.sElement)) ||
        pScript->GetGlobalNumber("gBenchUsers") != job.iUsers)
      return false;
  }
  return true;
}

void RemoveVillagers() {
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER))
    HX2DObjectManager::UnRegisterObject(entry.first);
}

void SeedTheDraws() {
  const char* sSeed = std::getenv("BW_BENCH_SEED");
  // A variable that is set but holds no number gives seed 0, not the fixed one.
  const uint32_t uSeed = sSeed ? static_cast<uint32_t>(std::strtoul(sSeed, nullptr, 10)) : 20261215u;
  if (g_pRandom) g_pRandom->Seed(uSeed);
  MGRandom::Services().Seed(uSeed);
  TLuaParticleSystem::ResetSeedSequence(uSeed);
}

void ScriptAllocationCounter::Start(lua_State* L) {
  m_pLimits = lw::LuaLimits::Of(L);
  m_uStart = m_pLimits ? m_pLimits->GetAllocationCount() : 0;
  m_uStop = 0;
}

void ScriptAllocationCounter::Stop() {
  // The count must be taken before the pointer is cleared, because Count() switches to m_uStop
  // once it is null.
  m_uStop = Count();
  m_pLimits = nullptr;
}

// Can be read while counting as well as after: a start at 1000 and a present count of 1250 give
// 250. With no limits found for the state it stays 0.
unsigned long long ScriptAllocationCounter::Count() const {
  return m_pLimits ? m_pLimits->GetAllocationCount() - m_uStart : m_uStop;
}

// Stops at the first sprite that has a live script. Objects that are not animated, or whose image,
// sprite or script is missing, are passed over.
lua_State* AnimationScriptsState() {
  for (const auto& classEntry : HX2DObjectManager::m_mIDMap) {
    for (const auto& entry : classEntry.second) {
      auto* pObject = dynamic_cast<MGAnimatedObject*>(entry.second);
      HX2DAnimatedImage* pImage = pObject ? pObject->GetAnimatedImage() : nullptr;
      TAnimatedSprite* pSprite = pImage ? pImage->GetAnimatedSprite().get() : nullptr;
      if (pSprite && pSprite->GetScript() && pSprite->GetScript()->GetState()) return pSprite->GetScript()->GetState();
    }
  }
  return nullptr;
}

std::vector<std::unique_ptr<MGStaticObject>> AddDecor(const TRect& view, int iWidth, int iCount, str& sWhy) {
  const char* const kPictures[] = {"backgrounds/objects/test_red", "backgrounds/decor/tuto_arrow",
                                   "backgrounds/decor/sapling"};
  const int kLayers[] = {Layer::FLOOR, Layer::CHARACTERS, Layer::AIR};
  std::vector<std::unique_ptr<MGStaticObject>> vObjects;
  for (int i = 0; i < iCount; ++i) {
    MGStaticObjectDesc desc;
    desc.m_sName = lw::Format("BENCH_decor_%d", i);
    // The class number goes above the low 8 bits and the object's number within them, a new class
    // starting every 254 objects. Object 300 is number 46 of class 201, so its id is 201 * 256 +
    // 46 = 51502.
    desc.m_ObjectID = static_cast<ObjectID>((200 + i / 254) << 8 | (i % 254));
    // The strides scatter the objects inside a margin. iWidth must be above 80 and the view's
    // height above 100, or the remainders have no valid divisor.
    desc.m_vPosition = TVec2(static_cast<float>(view.left + 40 + (i * 97) % (iWidth - 80)),
                             static_cast<float>(view.top + 50 + (i * 61) % (view.GetHeight() - 100)));
    desc.m_sTextureFileName = kPictures[i % 3];
    // The layer changes every third object while the picture changes at each one, so nine objects
    // cover every pairing of the two.
    desc.m_iLayer = kLayers[(i / 3) % 3];
    auto pObject = std::make_unique<MGStaticObject>();
    if (pObject->Create(&desc) != 0) {
      sWhy = "decor object " + desc.m_sName + " was not built";
      return vObjects;
    }
    vObjects.push_back(std::move(pObject));
  }
  return vObjects;
}

// The window types are registered before the layout opens, with a plain window standing in for the
// game's own. The result is also null when the HUD that opened is not an MGBottomHUD.
MGBottomHUD* OpenTheGameLayout() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  MGRegisterWindowTypes(pManager);
  pManager->AddWindowType("GameWindow", []() -> TWindow* { return new TWindow(); });
  if (!pManager->DoModal("scripts/game.lua")) return nullptr;
  return dynamic_cast<MGBottomHUD*>(MGIBottomHUD::Get());
}

} // namespace bench
