// Cost of the disk part of one board-and-disk pass over generated machines
// (cores/disks): every disk enumerated and probed, no SMART data, so each
// disk's drivetemp sensor is matched and read. The pass should grow with the
// number of disks and sensors, not with their product.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "sensors/disk/smart_reader.h"

namespace {

using namespace caldera;
namespace fs = std::filesystem;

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

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text << '\n';
}

std::string DiskName(int i) {
  std::string letters;
  for (int n = i + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('a' + (n - 1) % 26));
  return "sd" + letters;
}

// A machine with one coretemp device of `cores` inputs, `disks` SATA disks
// and one drivetemp sensor per disk, hwmon numbered after the CPU's.
class GeneratedMachine {
 public:
  GeneratedMachine(int cores, int disks) {
    std::string pattern = (fs::temp_directory_path() / "caldera-bench-disks-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    const fs::path sys = root_ / "sys";
    const fs::path coretemp = sys / "devices/platform/coretemp.0/hwmon/hwmon0";
    Write(coretemp / "name", "coretemp");
    for (int c = 0; c < cores; ++c) {
      Write(coretemp / ("temp" + std::to_string(c + 2) + "_input"), "45000");
      Write(coretemp / ("temp" + std::to_string(c + 2) + "_label"), "Core " + std::to_string(c));
      Write(sys / ("devices/system/cpu/cpu" + std::to_string(c) + "/topology/core_id"), std::to_string(c));
    }
    fs::create_directories(sys / "class/hwmon");
    fs::create_directories(sys / "block");
    fs::create_directory_symlink(coretemp, sys / "class/hwmon/hwmon0");
    for (int d = 0; d < disks; ++d) {
      const std::string name = DiskName(d), n = std::to_string(d);
      const fs::path device = sys / "devices/pci0000:00/0000:00:17.0" / ("ata" + n) / ("host" + n) /
                              ("target" + n + ":0:0") / (n + ":0:0:0");
      Write(device / "block" / name / "size", "1953525168");
      Write(device / "block" / name / "removable", "0");
      Write(device / "model", "DISK " + n);
      fs::create_directory_symlink("../../../" + device.filename().string(), device / "block" / name / "device");
      fs::create_directory_symlink(device / "block" / name, sys / "block" / name);
      const fs::path sensor = device / "hwmon" / ("hwmon" + std::to_string(d + 1));
      Write(sensor / "name", "drivetemp");
      fs::create_directory_symlink("../../../" + device.filename().string(), sensor / "device");
      Write(sensor / "temp1_input", std::to_string(20000 + 100 * d));
      fs::create_directory_symlink(sensor, sys / "class/hwmon" / ("hwmon" + std::to_string(d + 1)));
      Write(root_ / "dev" / name, "");
    }
  }
  ~GeneratedMachine() { fs::remove_all(root_); }
  SystemRoot root() const { return SystemRoot(root_.string()); }

 private:
  fs::path root_;
};

void DiskPass(benchmark::State& state) {
  const int cores = int(state.range(0)), disks = int(state.range(1));
  GeneratedMachine machine(cores, disks);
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
    DiskTable table;
    int lastRaw = 0;
    if (!reader.ReadDiskTemperatures(table, lastRaw)) benchmark::DoNotOptimize(reader.ReadDiskTemperatureHwmon());
  }
  state.SetItemsProcessed(state.iterations() * disks);  // disks per second: flat when the pass is linear
}
BENCHMARK(DiskPass)->ArgNames({"cores", "disks"})->Args({4, 4})->Args({64, 16})->Args({4, 64})->Args({4, 256})
    ->Unit(benchmark::kMillisecond);

}  // namespace
