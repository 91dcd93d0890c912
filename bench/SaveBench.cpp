// The save game of the sample village grown to 254 villagers, 18 of them at work: the writer's time and allocations
// for one save beside the time of writing the same bytes through the platform's file (temporary file, sync, rename)
// in the same folder, and the rotation of the backups. Then what "Continue" does with it:
//
//   BM_Save                              the save made on the way out of a game (MGSaveWriter::Save): the save and
//                                        the scoring file built, each written, synced and renamed over the old
//                                        one, the folder synced; goal at most 5 ms, and at most twice the floor.
//   BM_SaveAndScoringBytesThroughTFile   the floor: the same two files' bytes, already made, written the same way
//                                        (temporary file, one write, sync, rename, folder sync) in the same folder.
//   BM_SaveBytesThroughTFile             the same for the save file alone.
//   BM_SaveRotatingBackups               the autosave: BM_Save's work, then the backups turn (a few renames).
//   BM_BackupSaveFiles                   the turn of the backups alone, as the autosave once did it before saving.
//
// The syncs make the real time that of the disk, shared with whatever else the machine writes: the writer is
// compared with its floor on CPU time.
//
//   BM_SaveRun    the save run in its own environment: the continued level's stage 3 (MGGame::Init: the save-state
//                 bindings, MGGame::Load through the program's save runner, the linking of what it built), before
//                 the time away: goal at most 0.5 s.
//   BM_AwayDay    a day away played on that village (MGGame::Simulate, 1954 steps): goal at most 1 s. Counters:
//                 allocations per step (a counting operator new and the game script's blocks), steps.
#include <benchmark/benchmark.h>

#include <array>
#include <utility>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/script/MGSaveWriter.h"
#include "sdk/script/TScript.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/storage/TFile.h"

namespace {

const int kVillagers = 254;

// The village of the bench, played for a few seconds so that the jobs have started. False (the bench skipped) when
// it could not be set up. A new game opens on the faery's lessons, during which nothing is saved: the village has
// left them, as a player's village has by its first save.
bool SetUpVillage(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) return bench::SkipLevel(state, sWhy);
  bench::RemoveVillagers();
  if (!bench::AddVillagersOnTheGreen(kVillagers)) return bench::SkipLevel(state, "a villager could not be made");
  if (!bench::GiveJobs(kVillagers)) return bench::SkipLevel(state, "the jobs could not be given");
  MGGame* pGame = MGGame::GetInstance();
  pGame->SetInLinearTutorial(false);
  for (int i = 0; i < 3000 / 33; ++i) {
    bench::Program().Backend()->Advance(33);
    if (pGame->Update() != 0) return bench::SkipLevel(state, "a frame failed");
  }
  return true;
}

// The bytes of a file the save wrote; false when there are none (a save that wrote nothing measures nothing).
bool ReadWritten(const str& sPath, str& sBytes) { return TFile::ReadAll(sPath, sBytes) && !sBytes.empty(); }

void BM_Save(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  uint64_t uAllocations = 0;
  uint64_t uSaves = 0;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    if (MGSaveWriter::Get().Save() != 0) {
      state.SkipWithError("the save failed");
      break;
    }
    uAllocations += bench::AllocationCount() - uBefore;
    ++uSaves;
  }
  str sSave;
  if (!ReadWritten(MGSettings::GetInstance()->GetSaveFileName(), sSave)) state.SkipWithError("the save wrote nothing");
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  state.counters["bytes"] = static_cast<double>(sSave.size());
  state.counters["allocs_per_save"] = uSaves ? static_cast<double>(uAllocations) / static_cast<double>(uSaves) : 0.0;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveRotatingBackups(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  for (auto _ : state) {
    if (MGSaveWriter::Get().SaveRotatingBackups() != 0) {
      state.SkipWithError("the autosave failed");
      break;
    }
  }
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SaveRotatingBackups)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor the writer is held to: the bytes of the same save, written at once through the platform's file.
void BM_SaveBytesThroughTFile(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  if (MGSaveWriter::Get().Save() != 0) {
    bench::SkipLevel(state, "the save failed");
    return;
  }
  str sSave;
  if (!ReadWritten(MGSettings::GetInstance()->GetSaveFileName(), sSave)) {
    bench::SkipLevel(state, "the save wrote nothing");
    return;
  }
  for (auto _ : state) {
    TFile file;
    if (!file.Open("user:bench-copy.mgsav", TFile::kWriteText) ||
        file.Write(sSave.data(), static_cast<long>(sSave.size())) != static_cast<long>(sSave.size()) ||
        !file.Close()) {
      state.SkipWithError("the copy could not be written");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(sSave.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SaveBytesThroughTFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same floor for both files the save writes: the save's bytes and the scoring file's, each through its own
// temporary file, sync and rename, as the writer puts them in place.
void BM_SaveAndScoringBytesThroughTFile(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  if (MGSaveWriter::Get().Save() != 0) {
    bench::SkipLevel(state, "the save failed");
    return;
  }
  str sSave, sScoring;
  if (!ReadWritten(MGSettings::GetInstance()->GetSaveFileName(), sSave) ||
      !ReadWritten(MGSettings::GetInstance()->GetScoringFileName(), sScoring)) {
    bench::SkipLevel(state, "the save wrote nothing");
    return;
  }
  for (auto _ : state) {
    for (const auto& copy : {std::make_pair("user:bench-copy.mgsav", &sSave),
                             std::make_pair("user:bench-score.mgsav", &sScoring)}) {
      TFile file;
      const long lSize = static_cast<long>(copy.second->size());
      if (!file.Open(copy.first, TFile::kWriteText) || file.Write(copy.second->data(), lSize) != lSize ||
          !file.Close()) {
        state.SkipWithError("the copy could not be written");
        break;
      }
    }
  }
  state.counters["bytes"] = static_cast<double>(sSave.size() + sScoring.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SaveAndScoringBytesThroughTFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BackupSaveFiles(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  if (MGSaveWriter::Get().Save() != 0) {
    bench::SkipLevel(state, "the save failed");
    return;
  }
  for (auto _ : state) {
    if (MGSaveWriter::Get().BackupSaveFiles() != 0) {
      state.SkipWithError("the rotation failed");
      break;
    }
  }
  MGGame::DestroyInstance();
}
BENCHMARK(BM_BackupSaveFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// Reaches the time away, which only a save's record sets.
struct AwayAccess : MGGame {
  using MGGame::m_dTimeAway;
};

void BM_SaveRun(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  if (MGSaveWriter::Get().Save() != 0) {
    bench::SkipLevel(state, "the save failed");
    return;
  }
  MGGame::DestroyInstance();
  // Each run loads the level as "Continue" does; the time is that of its stage 3 alone (the save-state bindings,
  // the save run, the linking of what it built), the other stages left out.
  g_bContinue = true;
  double dLastRun = 0.0;
  for (auto _ : state) {
    std::array<double, bench::kLevelStages> times{};
    const str sWhy = bench::LoadSampleLevel(times);
    if (!sWhy.empty()) {
      state.SkipWithError(("the saved village could not be continued: " + sWhy).c_str());
      break;
    }
    dLastRun = times[3];
    state.SetIterationTime(times[3]);
    if (HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER) != static_cast<size_t>(kVillagers)) {
      state.SkipWithError("the save did not bring every villager back");
      break;
    }
    MGGame::DestroyInstance();
  }
  g_bContinue = false;
  state.counters["last_run_s"] = dLastRun;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SaveRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_AwayDay(benchmark::State& state) {
  if (!SetUpVillage(state)) return;
  MGGame* pGame = MGGame::GetInstance();
  const MGGame::AwaySteps steps = MGGame::ComputeAwaySteps(86400.0, 1.f);
  uint64_t uAllocations = 0, uSteps = 0;
  bench::ScriptAllocationCounter luaCounter;
  for (auto _ : state) {
    pGame->*(&AwayAccess::m_dTimeAway) = 86400.0;
    luaCounter.Start(bench::Program().Script()->GetState());
    const uint64_t uBefore = bench::AllocationCount();
    const ErrorCodeID result = pGame->Simulate();
    luaCounter.Stop();
    uAllocations += bench::AllocationCount() - uBefore + luaCounter.Count();
    uSteps += static_cast<uint64_t>(steps.m_iSteps);
    if (result != 0) {
      state.SkipWithError("the time away failed");
      break;
    }
  }
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  state.counters["steps"] = static_cast<double>(steps.m_iSteps);
  state.counters["allocs_per_step"] = uSteps ? static_cast<double>(uAllocations) / static_cast<double>(uSteps) : 0.0;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_AwayDay)->Unit(benchmark::kMillisecond)->Iterations(3);
