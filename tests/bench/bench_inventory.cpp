// Cost of one inventory pass: every hwmon input of every chip listed, each
// device's power state checked, every awake input read. Over the largest
// recorded machine through the whole SystemSensors pass, and over generated
// machines of 8 to 64 chips (six temperatures, three fans and four voltages
// each, with limits), where it should grow linearly with the chips.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sensors/inventory/hwmon_inventory.h"
#include "sensors/system_sensors_linux.h"

namespace {

using namespace caldera;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text << '\n'; }

// chips monitor chips on platform devices, linked as the kernel links them.
class GeneratedChips {
 public:
  explicit GeneratedChips(int chips) {
    std::string pattern = (fs::temp_directory_path() / "caldera-bench-inventory-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    const fs::path classDir = dir_ / "sys/class/hwmon";
    fs::create_directories(classDir);
    for (int c = 0; c < chips; ++c) {
      const fs::path device = dir_ / "sys/devices/platform" / ("nct6775." + std::to_string(656 + c));
      const fs::path node = device / "hwmon" / ("hwmon" + std::to_string(c));
      fs::create_directories(node);
      Write(node / "name", "nct6798");
      fs::create_directory_symlink("../../../" + device.filename().string(), node / "device");
      for (int t = 1; t <= 6; ++t) {
        const std::string stem = node / ("temp" + std::to_string(t));
        Write(stem + "_input", std::to_string(30000 + 500 * t));
        Write(stem + "_label", "AUXTIN" + std::to_string(t));
        Write(stem + "_max", "80000");
      }
      for (int f = 1; f <= 3; ++f) Write(node / ("fan" + std::to_string(f) + "_input"), std::to_string(700 * f));
      for (int v = 0; v < 4; ++v) {
        Write(node / ("in" + std::to_string(v) + "_input"), std::to_string(1000 + v));
        Write(node / ("in" + std::to_string(v) + "_min"), "0");
      }
      fs::create_directory_symlink(fs::relative(node, classDir), classDir / ("hwmon" + std::to_string(c)));
    }
  }
  ~GeneratedChips() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SystemRoot root() const { return SystemRoot(dir_.string()); }

 private:
  fs::path dir_;
};

void BM_HwmonInventoryGeneratedChips(benchmark::State& state) {
  const GeneratedChips machine(int(state.range(0)));
  std::size_t readings = 0;
  for (auto _ : state) {
    const auto inventory = ReadHwmonInventory(machine.root(), {});
    readings = inventory.size();
    benchmark::DoNotOptimize(inventory.data());
  }
  state.counters["readings"] = double(readings);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HwmonInventoryGeneratedChips)->RangeMultiplier(2)->Range(8, 64)->Complexity(benchmark::oN);

// The whole inventory of the largest recorded machine after its disk and
// board pass, as the board-and-disk worker takes it.
void BM_InventoryRecordedMachine(benchmark::State& state) {
  SensorRecords records;
  SystemSensors sensors(SystemRoot(CALDERA_FIXTURES "/inventory/desktop-board"), records,
                        [](std::string_view, std::string_view, MessageIcon) {});
  DiskTable disks;
  sensors.ReadDiskTemperatures(disks);
  sensors.DetectBoardChip();
  std::size_t readings = 0;
  for (auto _ : state) {
    const SensorInventory inventory = sensors.ReadInventory();
    readings = inventory.readings.size();
    benchmark::DoNotOptimize(inventory.readings.data());
  }
  state.counters["readings"] = double(readings);
}
BENCHMARK(BM_InventoryRecordedMachine);

}  // namespace
