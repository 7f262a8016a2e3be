// Cost of the disk part of one board-and-disk pass over generated machines
// (cores/disks): every disk probed, no SMART data, so each disk's drivetemp
// sensor is read. DiskPass is the steady state (the disks and their sensors
// as the last pass found them, /sys/block listed once); DiskPassAfterRescan
// enumerates the disks and resolves their sensors afresh every time. Both
// should grow with the number of disks and sensors, not with their product;
// per_disk is the time of a pass divided by its disks.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "sensors/disk/smart_reader.h"
#include "tests/support/generated_machine.h"

namespace {

using namespace caldera;

// A drive that answers the power check (active) and no SMART request.
class ActiveWithoutSmart final : public IAtaDevice {
 public:
  AtaResult Execute(const AtaCommand& command, std::span<uint8_t>) override {
    AtaResult result;
    if (command.registers.command == kCheckPowerMode.registers.command) {
      result.hasOutput = true;
      result.output.count = 0xFF;
    } else {
      result.error = DeviceError::kCommandFailed;
    }
    return result;
  }
};

class Opener final : public IDiskDeviceOpener {
 public:
  OpenedDevice<IAtaDevice> OpenAta(const std::string&) override { return {std::make_unique<ActiveWithoutSmart>()}; }
  OpenedDevice<INvmeDevice> OpenNvme(const std::string&) override { return {nullptr, DeviceError::kNoDevice}; }
};

void Pass(benchmark::State& state, bool rescan) {
  const int cores = int(state.range(0)), disks = int(state.range(1));
  caldera::testing::GeneratedMachine machine(cores, disks);
  SmartReader reader(machine.root(), std::make_unique<Opener>(), "");
  DiskTable first;
  int raw = 0;
  reader.ReadDiskTemperatures(first, raw);
  const auto readings = reader.ReadDiskTemperatureHwmon();
  for (int d = 0; d < disks && d < kMaxDisks; ++d) {
    if (readings.size() != std::size_t(disks) || readings[std::size_t(d)].celsius != 20 + 0.1 * d) {
      state.SkipWithError("the generated sensors are not matched to their disks");
      return;
    }
  }
  for (auto _ : state) {
    if (rescan) reader.ForgetLayout();
    DiskTable table;
    int lastRaw = 0;
    if (!reader.ReadDiskTemperatures(table, lastRaw)) benchmark::DoNotOptimize(reader.ReadDiskTemperatureHwmon());
  }
  state.SetItemsProcessed(state.iterations() * disks);  // disks per second: flat when the pass is linear
  state.counters["per_disk"] =
      benchmark::Counter(double(state.iterations()) * disks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DiskPass(benchmark::State& state) { Pass(state, false); }
void DiskPassAfterRescan(benchmark::State& state) { Pass(state, true); }

BENCHMARK(DiskPass)
    ->ArgNames({"cores", "disks"})
    ->Args({4, 4})
    ->Args({64, 16})
    ->Args({4, 64})
    ->Args({4, 256})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DiskPassAfterRescan)
    ->ArgNames({"cores", "disks"})
    ->Args({4, 4})
    ->Args({4, 64})
    ->Args({4, 256})
    ->Unit(benchmark::kMillisecond);

}  // namespace
