// Cost of one full discovery (the sensor parts built over a fixture machine,
// then every kind found and read once) and of one board-and-disk pass on the
// same machine; cost of building and sending one feed record to a
// subscriber; and the memory the shared records hold once the history is
// full (148 samples).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "model/sensor_feed_record.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_sensors_linux.h"
#include "services/feed_sender_linux.h"
#include "tests/support/generated_machine.h"

namespace {

// Live heap bytes, for the memory figure: every allocation of this binary
// goes through here.
std::atomic<long long> liveBytes{0};

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  liveBytes += static_cast<long long>(size);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - 16;
  liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace caldera;

const char* const kFixtures[] = {"identity/desktop-i7-4c8t", "cpu/amd-zen2", "cpu/intel-2socket", "disk/desktop"};

void Quiet(std::string_view, std::string_view, MessageIcon) {}

std::string FixtureRoot(int index) { return std::string(CALDERA_FIXTURES) + "/" + kFixtures[index]; }

void FullDiscovery(benchmark::State& state) {
  const std::string root = FixtureRoot(int(state.range(0)));
  state.SetLabel(kFixtures[state.range(0)]);
  for (auto _ : state) {
    SensorRecords records;
    RunState run;
    SystemSensors sensors(SystemRoot(root), records, Quiet);
    DiscoverSensors(records, run, sensors, sensors);
    benchmark::DoNotOptimize(records.flags.sensorKindCount.get());
  }
}
BENCHMARK(FullDiscovery)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BoardAndDiskPass(benchmark::State& state) {
  const std::string root = FixtureRoot(int(state.range(0)));
  state.SetLabel(kFixtures[state.range(0)]);
  SensorRecords records;
  RunState run;
  SystemSensors sensors(SystemRoot(root), records, Quiet);
  DiscoverSensors(records, run, sensors, sensors);
  for (auto _ : state) SampleBoardAndDisks(records, sensors);
}
BENCHMARK(BoardAndDiskPass)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A generated machine with many disks and their drivetemp sensors.
void BoardAndDiskPassGenerated(benchmark::State& state) {
  caldera::testing::GeneratedMachine machine(int(state.range(0)), int(state.range(1)));
  SensorRecords records;
  RunState run;
  SystemSensors sensors(machine.root(), records, Quiet);
  DiscoverSensors(records, run, sensors, sensors);
  for (auto _ : state) SampleBoardAndDisks(records, sensors);
}
BENCHMARK(BoardAndDiskPassGenerated)->Args({8, 4})->Args({8, 10})->Unit(benchmark::kMicrosecond);

SensorRecords& FilledRecords() {
  static SensorRecords records;
  if (records.cores.empty()) {
    for (int i = 0; i < 8; ++i) {
      records.cores.push_back(std::make_unique<CoreRecord>());
      records.cores.back()->current = 50.9f + float(i);
    }
    records.board.current = 38.5f;
    records.disks.current[0] = 33.0f;
  }
  return records;
}

void BuildFeedFrame(benchmark::State& state) {
  FeedSubscription none;
  FeedSender sender(FilledRecords(), none, 1);
  for (auto _ : state) benchmark::DoNotOptimize(sender.BuildFrame());
}
BENCHMARK(BuildFeedFrame);

// Build, send, and the subscriber's read of the frame (so the socket never fills).
void BuildAndSendFeedRecord(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  FeedSubscription subscription;
  subscription.Replace(pair[0]);
  FeedSender sender(FilledRecords(), subscription, 1);
  uint8_t frame[512];
  for (auto _ : state) {
    sender.SendSensorFeed();
    benchmark::DoNotOptimize(recv(pair[1], frame, sizeof(frame), MSG_DONTWAIT));
  }
  if (sender.lastResult() != FeedSubscription::SendResult::kSent) state.SkipWithError("a frame was not sent");
  close(pair[1]);
}
BENCHMARK(BuildAndSendFeedRecord);

// The heap the records hold after discovery on the desktop fixture and a full
// history, plus the records' own size: reported as counters.
void RecordsMemoryWithFullHistory(benchmark::State& state) {
  for (auto _ : state) {
    const long long before = liveBytes.load();
    auto records = std::make_unique<SensorRecords>();
    const long long empty = liveBytes.load();
    {
      RunState run;
      SystemSensors sensors(SystemRoot(FixtureRoot(0)), *records, Quiet);
      const long long withSensors = liveBytes.load();
      DiscoverSensors(*records, run, sensors, sensors);
      const long long afterDiscovery = liveBytes.load();
      state.counters["discovery_bytes"] = double(afterDiscovery - withSensors);
    }
    const long long beforeHistory = liveBytes.load();
    for (std::size_t i = 0; i < kHistoryCapacity; ++i) AppendHistory(records->history, MakeHistorySample(*records));
    const long long full = liveBytes.load();
    for (int i = 0; i < 1000; ++i) AppendHistory(records->history, MakeHistorySample(*records));
    state.counters["records_struct_bytes"] = double(empty - before);
    state.counters["history_148_bytes"] = double(full - beforeHistory);
    state.counters["records_total_bytes"] = double(liveBytes.load() - before);
    state.counters["history_after_1148_bytes"] = double(liveBytes.load() - beforeHistory);
    state.counters["cores"] = double(records->cores.size());
  }
}
BENCHMARK(RecordsMemoryWithFullHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
