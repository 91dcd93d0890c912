// Costs of the platform services the game leans on every frame (random draws, string lookups) or at every loading
// step (one folder walk call per tick).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/core/TRandom.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/storage/TStringTable.h"

namespace {

// A private data and user folder for one benchmark, removed afterwards.
struct TempRoots {
  TempRoots() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    if (mkdtemp(&tmpl[0])) base = tmpl;
    lw::SetDataRoot((base / "data").string());
    lw::SetUserRoot((base / "user").string());
    std::filesystem::create_directories(base / "data");
  }
  ~TempRoots() {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  void Put(const std::string& rel, const std::string& text) const {
    std::filesystem::path p = base / "data" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::filesystem::path base;
};

void BM_RandRange(benchmark::State& state) {
  TRandom r;
  int sum = 0;
  for (auto _ : state) sum += r.RandRange(0, 999);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandRange);

// The loading screen's counting pass: walk a whole recursive package folder with GetNextFile.
void BM_GetNextFileWalk(benchmark::State& state) {
  TempRoots roots;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) roots.Put("package/sub" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".lua", "");
  for (auto _ : state) {
    str cursor;
    int count = 0;
    while (TFile::GetNextFile("package", cursor, true)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GetNextFileWalk)->Arg(50)->Arg(200);

void BM_StringTableGetString(benchmark::State& state) {
  TempRoots roots;
  std::string xml = "<strings lang=\"en\">";
  for (int i = 0; i < 2000; ++i) xml += "<s id=\"key" + std::to_string(i) + "\">Text %1 number %2</s>";
  xml += "</strings>";
  roots.Put("assets/strings_en.xml", xml);
  TStringTable table;
  if (!table.LoadStringTable("strings_en.xml")) state.SkipWithError("table did not load");
  for (auto _ : state) benchmark::DoNotOptimize(table.GetString("key1234", "Moss", "7"));
}
BENCHMARK(BM_StringTableGetString);

// The options sliders store a value on every change; each store is one atomic prefs save.
void BM_PrefsSetIntWithSave(benchmark::State& state) {
  TempRoots roots;
  TPrefs::ResetForTests();
  TPrefs prefs;
  for (int u = 0; u < 4; ++u) prefs.SetStr("name", "tribe" + std::to_string(u), u, false);
  int v = 0;
  for (auto _ : state) prefs.SetInt("soundlevel", ++v);
  TPrefs::ResetForTests();
}
BENCHMARK(BM_PrefsSetIntWithSave);

} // namespace
