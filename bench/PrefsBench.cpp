// The cost of a durable save (WAL, synchronous=FULL): one key per save against twenty keys per
// save, with the memory store as the floor. Compare the figures as ratios within one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory for each benchmark run, so no saved values carry over from an earlier one.
// Declare it before opening the store: its destructor also runs on the early error return.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cascade-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the X's in place, so it needs a writable, null-terminated
    // copy. If it fails, `path` stays empty.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path = buffer.data();
  }
  ~TempDir() {
    // The store is shared by the whole process, so it is switched to memory before its directory
    // is deleted.
    cascade::PlayerPrefs::UseMemory();
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void BM_PrefsSetIntSave(benchmark::State& state) {
  TempDir dir;
  if (!cascade::PlayerPrefs::Open(dir.path)) {
    state.SkipWithError(cascade::PlayerPrefs::LastError().c_str());
    return;
  }
  int value = 0;
  for (auto _ : state) {
    // The value changes each time, so every save has something new to write.
    cascade::PlayerPrefs::SetInt("Lifes", ++value);
    benchmark::DoNotOptimize(cascade::PlayerPrefs::Save());
  }
}
BENCHMARK(BM_PrefsSetIntSave)->Unit(benchmark::kMicrosecond);

void BM_PrefsBatch20Save(benchmark::State& state) {
  TempDir dir;
  if (!cascade::PlayerPrefs::Open(dir.path)) {
    state.SkipWithError(cascade::PlayerPrefs::LastError().c_str());
    return;
  }
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back("Level." + std::to_string(i) + ".StarsCount");
  int value = 0;
  for (auto _ : state) {
    ++value;
    for (const auto& key : keys) cascade::PlayerPrefs::SetInt(key, value);
    benchmark::DoNotOptimize(cascade::PlayerPrefs::Save());
  }
  // Counts keys rather than saves, so the rate shows what batching gains per key.
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_PrefsBatch20Save)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetIntMemory(benchmark::State& state) {
  cascade::PlayerPrefs::UseMemory();
  int value = 0;
  for (auto _ : state) {
    cascade::PlayerPrefs::SetInt("Lifes", ++value);
    benchmark::DoNotOptimize(cascade::PlayerPrefs::Save());
  }
}
BENCHMARK(BM_PrefsSetIntMemory);

}  // namespace
