#pragma once
// A generated machine for the disk pass: one coretemp device with a "Core N"
// input per core, SATA disks sda, sdb, ... (sdaa after sdz) each with its
// drivetemp sensor (disk d reads 20 + d/10 °C), linked as the kernel links
// them, below a private temporary root removed with the object.
#include <filesystem>
#include <string>

#include "sensors/system_root.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera::testing {

inline void WriteFileLine(const std::filesystem::path& path, const std::string& text) { WriteText(path, text + "\n"); }

inline std::string DiskName(int i) {
  std::string letters;
  for (int n = i + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('a' + (n - 1) % 26));
  return "sd" + letters;
}

// A machine with one coretemp device of `cores` inputs, `disks` SATA disks
// and one drivetemp sensor per disk, hwmon numbered after the CPU's.
class GeneratedMachine {
 public:
  static std::filesystem::path SensorInput(int disk) {
    return "sys/class/hwmon/hwmon" + std::to_string(disk + 1) + "/temp1_input";
  }

  GeneratedMachine(int cores, int disks) {
    const std::filesystem::path sys = root_ / "sys";
    const std::filesystem::path coretemp = sys / "devices/platform/coretemp.0/hwmon/hwmon0";
    WriteFileLine(coretemp / "name", "coretemp");
    for (int c = 0; c < cores; ++c) {
      WriteFileLine(coretemp / ("temp" + std::to_string(c + 2) + "_input"), "45000");
      WriteFileLine(coretemp / ("temp" + std::to_string(c + 2) + "_label"), "Core " + std::to_string(c));
      WriteFileLine(sys / ("devices/system/cpu/cpu" + std::to_string(c) + "/topology/core_id"), std::to_string(c));
    }
    std::filesystem::create_directories(sys / "class/hwmon");
    std::filesystem::create_directories(sys / "block");
    std::filesystem::create_directory_symlink(coretemp, sys / "class/hwmon/hwmon0");
    for (int d = 0; d < disks; ++d) AddDisk(d);
  }

  // SATA disk d (sda for 0) with its drivetemp sensor hwmon<d + 1>, as a
  // hot-plugged one appears.
  void AddDisk(int d) {
    const std::filesystem::path sys = root_ / "sys";
    const std::string name = DiskName(d), n = std::to_string(d);
    const std::filesystem::path device =
        sys / "devices/pci0000:00/0000:00:17.0" / ("ata" + n) / ("host" + n) / ("target" + n + ":0:0") / (n + ":0:0:0");
    WriteFileLine(device / "block" / name / "size", "1953525168");
    WriteFileLine(device / "block" / name / "removable", "0");
    WriteFileLine(device / "model", "DISK " + n);
    std::filesystem::create_directory_symlink("../../../" + device.filename().string(),
                                              device / "block" / name / "device");
    std::filesystem::create_directory_symlink(device / "block" / name, sys / "block" / name);
    const std::filesystem::path sensor = device / "hwmon" / ("hwmon" + std::to_string(d + 1));
    WriteFileLine(sensor / "name", "drivetemp");
    std::filesystem::create_directory_symlink("../../../" + device.filename().string(), sensor / "device");
    WriteFileLine(sensor / "temp1_input", std::to_string(20000 + 100 * d));
    std::filesystem::create_directory_symlink(sensor, sys / "class/hwmon" / ("hwmon" + std::to_string(d + 1)));
    WriteFileLine(root_ / "dev" / name, "");
  }

  SystemRoot root() const { return SystemRoot(root_.string()); }
  const std::filesystem::path& path() const { return root_; }

 private:
  TempFolder folder_;
  std::filesystem::path root_{folder_.path()};
};

}  // namespace caldera::testing
