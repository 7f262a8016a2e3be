// Cost of the metrics endpoint. A scrape's own work in the program: the
// published snapshot turned into prometheus-cpp's families and written as
// text by its serialiser, as its web handler does, over the largest recorded machine and over a generated 64-chip one
// (six temperatures, three fans and four voltages each, labelled). Beside it
// the snapshot timer 8 builds every two seconds while the endpoint listens,
// and a whole scrape over a loopback socket (the web server and the kernel
// included, the client's reading too).
#include <benchmark/benchmark.h>
#include <prometheus/text_serializer.h>

#include <sstream>
#include <string>

#include "sensors/system_sensors_linux.h"
#include "services/listen_address.h"
#include "services/metrics_endpoint_linux.h"
#include "services/metrics_from_records.h"
#include "services/metrics_text_linux.h"
#include "tests/support/http_client.h"

namespace {

using namespace caldera;

InventoryReading Reading(const std::string& chip, std::string sensor, ReadingType type, double value,
                         std::string label) {
  InventoryReading r;
  r.chip = chip;
  r.sensor = std::move(sensor);
  r.type = type;
  r.value = value;
  r.unit = std::string(ReadingTypeUnit(type));
  r.chipName = "nct6798";
  r.source = "hwmon";
  r.label = std::move(label);
  return r;
}

SensorInventory GeneratedInventory(int chips) {
  SensorInventory inventory;
  for (int c = 0; c < chips; ++c) {
    const std::string chip = "platform_nct6775_" + std::to_string(656 + c);
    for (int t = 1; t <= 6; ++t) {
      inventory.readings.push_back(
          Reading(chip, "temp" + std::to_string(t), ReadingType::kTemp, 30 + 0.5 * t, "AUXTIN" + std::to_string(t)));
    }
    for (int f = 1; f <= 3; ++f) {
      inventory.readings.push_back(Reading(chip, "fan" + std::to_string(f), ReadingType::kFan, 700.0 * f, ""));
    }
    for (int v = 0; v < 4; ++v) {
      inventory.readings.push_back(
          Reading(chip, "in" + std::to_string(v), ReadingType::kIn, 1.0 + 0.001 * v, v == 0 ? "Vcore" : ""));
    }
  }
  return inventory;
}

// The readings of a machine as the program holds them after its first passes.
struct Machine {
  SensorRecords records;
  std::unique_ptr<SystemSensors> sensors;
};

void ReadRecordedMachine(Machine& machine) {
  machine.sensors =
      std::make_unique<SystemSensors>(SystemRoot(CALDERA_FIXTURES "/inventory/desktop-board"), machine.records,
                                      [](std::string_view, std::string_view, MessageIcon) {});
  DiskTable disks;
  machine.sensors->ReadDiskTemperatures(disks);
  machine.sensors->DetectBoardChip();
  machine.records.inventory.set(machine.sensors->ReadInventory());
}

// range(0): 0 for the recorded machine, else the generated machine's chips.
void LoadMachine(Machine& machine, int64_t chips) {
  if (chips == 0) {
    ReadRecordedMachine(machine);
  } else {
    machine.records.inventory.set(GeneratedInventory(int(chips)));
  }
}

const char* MachineName(int64_t chips) { return chips == 0 ? "desktop-board" : "generated"; }

void BM_ScrapeSerialise(benchmark::State& state) {
  Machine machine;
  LoadMachine(machine, state.range(0));
  const MetricsSnapshot snapshot = BuildRecordMetrics({machine.records, false, "1.0.0"});
  const prometheus::TextSerializer serializer;
  std::size_t bytes = 0, samples = 0;
  for (const auto& family : snapshot) samples += family.samples.size();
  for (auto _ : state) {
    std::ostringstream text;
    serializer.Serialize(text, ToPrometheusFamilies(snapshot));
    bytes = std::size_t(text.tellp());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetLabel(MachineName(state.range(0)));
  state.counters["samples"] = double(samples);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ScrapeSerialise)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

// The first half of a scrape alone: the snapshot as prometheus-cpp's families.
void BM_ScrapeFamilies(benchmark::State& state) {
  Machine machine;
  LoadMachine(machine, state.range(0));
  const MetricsSnapshot snapshot = BuildRecordMetrics({machine.records, false, "1.0.0"});
  for (auto _ : state) {
    const auto families = ToPrometheusFamilies(snapshot);
    benchmark::DoNotOptimize(families.data());
  }
  state.SetLabel(MachineName(state.range(0)));
}
BENCHMARK(BM_ScrapeFamilies)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SnapshotBuild(benchmark::State& state) {
  Machine machine;
  LoadMachine(machine, state.range(0));
  for (auto _ : state) {
    const MetricsSnapshot snapshot = BuildRecordMetrics({machine.records, false, "1.0.0"});
    benchmark::DoNotOptimize(snapshot.data());
  }
  state.SetLabel(MachineName(state.range(0)));
}
BENCHMARK(BM_SnapshotBuild)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_ScrapeOverLoopback(benchmark::State& state) {
  Machine machine;
  LoadMachine(machine, state.range(0));
  PublishedMetrics published;
  published.Publish(BuildRecordMetrics({machine.records, false, "1.0.0"}));
  std::string error;
  const auto endpoint = MetricsEndpoint::Start(*ParseListenAddress("127.0.0.1:0"), published, error);
  if (!endpoint) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto reply = caldera::testing::Get(endpoint->port(), "/metrics");
    if (reply.status != 200) {
      state.SkipWithError("the scrape was not answered");
      break;
    }
    bytes = reply.body.size();
  }
  state.SetLabel(MachineName(state.range(0)));
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ScrapeOverLoopback)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
