/*
 * Finds hwmon devices in sysfs below the given root and reads their temperatures. Listing fills in
 * only a device's identity; the temperature functions later work from the path and indices stored
 * in that HwmonDevice, so a device must be listed before it is read, and read once before it can
 * be reread. The name filter sits between the two steps, which keeps the inputs of other devices
 * untouched.
 */
#include "sensors/hwmon/hwmon.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

// "temp12_input" -> 12; 0 when the name is not a temperature input.
int TemperatureInputIndex(std::string_view file) {
  constexpr std::string_view prefix = "temp", suffix = "_input";
  if (!file.starts_with(prefix) || !file.ends_with(suffix)) return 0;
  std::string_view digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
  int index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // Digits must fill the whole gap between prefix and suffix: "temp_input" has none and
  // "temp1_x_input" leaves "_x" over, so both give 0.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return index;
}

int HwmonNumber(std::string_view folder) {
  if (!folder.starts_with("hwmon")) return -1;
  int number = -1;
  auto [end, error] = std::from_chars(folder.data() + 5, folder.data() + folder.size(), number);
  // A bare "hwmon" or a name like "hwmon3x" gives -1, which ListHwmon skips.
  if (error != std::errc() || end != folder.data() + folder.size()) return -1;
  return number;
}

HwmonDevice ReadIdentity(const fs::path& folder, int number) {
  HwmonDevice device;
  device.number = number;
  device.path = folder.string();
  device.name = ReadSysfsAttribute(folder / "name").value_or("");
  std::error_code ec;
  // read_symlink returns the target as stored, without resolving it. The error_code overload does
  // not throw when the link is missing; both device fields then stay empty.
  const fs::path link = fs::read_symlink(folder / "device", ec);
  if (!ec) {
    device.deviceLink = link.string();
    device.deviceName = link.filename().string();
  }
  return device;
}

}  // namespace

std::vector<HwmonDevice> ListHwmon(const SystemRoot& root) {
  std::vector<HwmonDevice> devices;
  for (const auto& entry : ListDirectory(root.Path("/sys/class/hwmon"))) {
    const int number = HwmonNumber(entry.path().filename().string());
    if (number < 0) continue;
    devices.push_back(ReadIdentity(entry.path(), number));
  }
  // Sorted as numbers, so hwmon10 comes after hwmon2, which sorting by name would reverse.
  std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return devices;
}

void ReadHwmonTemperatures(HwmonDevice& device) {
  const fs::path folder = device.path;
  // Emptied first, so inputs that vanished since the last read do not linger.
  device.temperatures.clear();
  for (const auto& entry : ListDirectory(folder)) {
    const std::string file = entry.path().filename().string();
    const int index = TemperatureInputIndex(file);
    if (index == 0) continue;
    const auto text = ReadSysfsAttribute(entry.path());
    const auto celsius = text ? ParseMillidegrees(*text) : std::nullopt;
    // An input without a usable value is dropped before its label is read. A missing label, by
    // contrast, only leaves the label empty.
    if (!celsius) continue;
    const std::string stem = "temp" + std::to_string(index);
    device.temperatures.push_back({index, ReadSysfsAttribute(folder / (stem + "_label")).value_or(""), *celsius});
  }
  std::sort(device.temperatures.begin(), device.temperatures.end(),
            [](const auto& a, const auto& b) { return a.index < b.index; });
}

bool RereadHwmonTemperatures(HwmonDevice& device) {
  if (device.temperatures.empty()) return false;
  // New values are gathered apart and stored only after every read succeeded, so a failure halfway
  // never leaves old and new readings mixed. Both loops run in the same order, so values[i]
  // belongs to temperatures[i].
  std::vector<double> values;
  for (const HwmonTemperature& t : device.temperatures) {
    const auto text = ReadSysfsAttribute(fs::path(device.path) / ("temp" + std::to_string(t.index) + "_input"));
    const auto celsius = text ? ParseMillidegrees(*text) : std::nullopt;
    if (!celsius) return false;
    values.push_back(*celsius);
  }
  for (std::size_t i = 0; i < values.size(); ++i) device.temperatures[i].celsius = values[i];
  return true;
}

std::vector<HwmonDevice> ListHwmonByName(const SystemRoot& root, std::initializer_list<std::string_view> names) {
  std::vector<HwmonDevice> found;
  for (auto& device : ListHwmon(root)) {
    // Names must match exactly. Filtering keeps the order by number that ListHwmon set up.
    if (std::find(names.begin(), names.end(), device.name) != names.end()) found.push_back(std::move(device));
  }
  return found;
}

std::vector<HwmonDevice> FindHwmonByName(const SystemRoot& root, std::initializer_list<std::string_view> names) {
  std::vector<HwmonDevice> found = ListHwmonByName(root, names);
  for (auto& device : found) ReadHwmonTemperatures(device);
  return found;
}

}  // namespace caldera
