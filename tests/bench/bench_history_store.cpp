// Cost of the history store: one minute's write (30 samples in one
// transaction with its minute refreshed and the old rows dropped) on a store
// that already holds a day of samples and a month of minutes, and the
// queries the long views and the exports make.
#include <benchmark/benchmark.h>

#include <string>

#include "services/history_store_linux.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace caldera;

constexpr int64_t kNow = 1'700'000'000;

std::vector<TimedReading> Minute(int64_t from, int64_t step = 2, int count = 30) {
  std::vector<TimedReading> readings;
  for (int i = 0; i < count; ++i) {
    TimedReading& r = readings.emplace_back();
    r.time = from + step * i;
    for (int k = 0; k < kHistoryKindCount; ++k) r.values[std::size_t(k)] = float(40 + (i + k) % 20) + 0.3f;
  }
  return readings;
}

// A day of two-second samples after a month of one sample a minute.
std::unique_ptr<SqliteHistoryStore> FullStore(const std::string& path) {
  auto store = SqliteHistoryStore::OpenForWriting(path, [](const std::string&) {});
  for (int64_t t = kNow - 31 * 86400; t < kNow - 86400; t += 3600) store->Append(Minute(t, 60, 60), t + 3600);
  for (int64_t t = kNow - 86400; t < kNow; t += 60) store->Append(Minute(t), t + 60);
  return store;
}

void OneMinuteWrite(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  auto store = FullStore(temp.File("history.sqlite"));
  int64_t t = kNow;
  for (auto _ : state) {
    store->Append(Minute(t), t + 60);
    t += 60;
  }
}
BENCHMARK(OneMinuteWrite)->Unit(benchmark::kMillisecond);

void ThirtyDayQuery(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  const std::string path = temp.File("history.sqlite");
  FullStore(path).reset();
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  for (auto _ : state) benchmark::DoNotOptimize(reader->Minutes(kNow - 30 * 86400, kNow));
}
BENCHMARK(ThirtyDayQuery)->Unit(benchmark::kMillisecond);

void DayOfSamplesQuery(benchmark::State& state) {
  const caldera::testing::TempFolder temp;
  const std::string path = temp.File("history.sqlite");
  FullStore(path).reset();
  const auto reader = SqliteHistoryStore::OpenForReading(path);
  for (auto _ : state) benchmark::DoNotOptimize(reader->Samples(kNow - 86400, kNow));
}
BENCHMARK(DayOfSamplesQuery)->Unit(benchmark::kMillisecond);

}  // namespace
