/*
 * Builds the hwmon readings in two passes. The first collects every chip with its resolved device
 * path, because AssignHwmonChipIds works on the identities of all chips together; the second lists
 * each chip's inputs and appends one reading per input. nodes, identities and chips run in
 * parallel, so index i must mean the same chip in each. Where an input's values come from depends
 * on the chip: nowhere when it sleeps, the disk reader's map for a drive sensor, sysfs for the
 * rest.
 */
#include "sensors/inventory/hwmon_inventory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "sensors/hwmon/hwmon_attribute.h"
#include "sensors/hwmon/hwmon_chip_id.h"
#include "sensors/system_file.h"

namespace caldera {
namespace fs = std::filesystem;
namespace {

struct Node {
  HwmonDevice device;
  std::string resolvedDevice;  // real path of hwmonN/device; empty when it cannot be followed
};

// A missing or broken device link gives an empty path and no exception. DeviceAsleep then takes
// the chip as awake, and DriveSerial finds no serial for it.
std::string ResolvedDevice(const HwmonDevice& device) {
  if (device.deviceLink.empty()) return {};
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(device.path) / "device", ec);
  return ec ? std::string() : real.string();
}

// An absent status counts as awake, as does any state other than these two.
bool IsSuspendedState(const std::optional<std::string>& state) {
  return state && (*state == "suspended" || *state == "suspending");
}

// A device sleeps when it or any device above it is runtime-suspended (a
// request to the child would resume the parent first).
bool DeviceAsleep(const SystemRoot& root, const std::string& resolvedDevice) {
  if (resolvedDevice.empty()) return false;
  std::error_code ec;
  // top is resolved like the device path, so the prefix test still holds when root lies behind a
  // symlink. The added slash keeps a sibling folder whose name merely begins with "devices" from
  // matching.
  const fs::path top = fs::weakly_canonical(root.Path("/sys/devices"), ec);
  if (ec || !resolvedDevice.starts_with(top.string() + "/")) return false;
  // Checks the device first and stops before top: for pci0000:00/0000:00:1c.0/0000:01:00.0 below
  // it, three folders are looked at.
  for (fs::path folder = resolvedDevice; folder.has_relative_path() && folder != top; folder = folder.parent_path()) {
    if (IsSuspendedState(ReadSysfsAttribute((folder / "power/runtime_status").string()))) return true;
    if (folder.parent_path() == folder) break;
  }
  return false;
}

// The serial or WWN of the drive an NVMe or SCSI sensor belongs to, whose
// controller or target number can change between boots.
std::string DriveSerial(const HwmonDevice& device, const std::string& resolvedDevice) {
  if (resolvedDevice.empty()) return {};
  const fs::path folder = resolvedDevice;
  if (device.name == "drivetemp") return ReadSysfsAttribute((folder / "wwid").string()).value_or("");
  if (device.name != "nvme") return {};
  if (auto serial = ReadSysfsAttribute((folder / "serial").string())) return *serial;
  for (const auto& controller : ListDirectory(folder / "nvme")) {  // older kernels hang the sensor on the PCI function
    if (auto serial = ReadSysfsAttribute((controller.path() / "serial").string())) return *serial;
  }
  return {};
}

// One sensor of a chip, gathered from all files that share its type and number.
struct Input {
  HwmonAttributeName name;
  bool hasInput = false;
  std::vector<std::string> properties;  // the files the input has
};

std::vector<Input> ListInputs(const HwmonDevice& device) {
  std::vector<Input> inputs;
  for (const auto& entry : ListDirectory(device.path)) {
    const auto attribute = ParseHwmonAttributeName(entry.path().filename().string());
    if (!attribute) continue;
    // Files come in any order, so temp1_max may create the entry that temp1_input later completes.
    auto it = std::find_if(inputs.begin(), inputs.end(), [&](const Input& i) {
      return i.name.type == attribute->type && i.name.index == attribute->index;
    });
    if (it == inputs.end()) it = inputs.insert(inputs.end(), Input{*attribute, false, {}});
    if (attribute->property == "input") it->hasInput = true;
    it->properties.push_back(attribute->property);
  }
  // Can only be judged once the whole folder is listed: a sensor with limits or a label but no
  // input file is dropped here.
  std::erase_if(inputs, [](const Input& i) { return !i.hasInput; });
  // Orders by type, then by number and not by file name, so temp2 comes before temp10.
  std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) {
    return std::pair(int(a.name.type), a.name.index) < std::pair(int(b.name.type), b.name.index);
  });
  return inputs;
}

std::optional<double> ReadValue(const HwmonDevice& device, const Input& input, std::string_view property) {
  // Consulting the listed names first spares an attempt to open a limit file the input does not
  // have.
  if (std::find(input.properties.begin(), input.properties.end(), property) == input.properties.end()) {
    return std::nullopt;
  }
  const auto text = ReadSysfsAttribute(device.path + "/" + input.name.sensor() + "_" + std::string(property));
  return text ? ParseHwmonValue(input.name.type, *text) : std::nullopt;
}

// reading.sensor must be filled in beforehand, since the label's path is built from it.
void ReadInput(const HwmonDevice& device, const Input& input, InventoryReading& reading) {
  reading.label = ReadSysfsAttribute(device.path + "/" + reading.sensor + "_label").value_or("");
  reading.value = ReadValue(device, input, "input");
  reading.minimum = ReadValue(device, input, "min");
  reading.maximum = ReadValue(device, input, "max");
  reading.critical = ReadValue(device, input, "crit");
}

// A drive sensor's temperatures come from the disk reader; its limits are
// not read, since the driver asks the drive for those too.
void TakeDriveValue(const DriveSensorValues& drives, const HwmonDevice& device, InventoryReading& reading, int index) {
  // The lookup succeeds only when the map was keyed with the same path string as device.path. A
  // drive without an entry is reported as asleep, not read here.
  const auto found = drives.find(device.path);
  if (found == drives.end()) {
    reading.asleep = true;
    return;
  }
  for (const auto& t : found->second) {
    // When the drive has an entry but not this index, the value stays unset and the reading is not
    // marked asleep.
    if (t.index != index) continue;
    reading.label = t.label;
    reading.value = t.celsius;
  }
}

// The descriptive fields are filled in for each input whatever the chip's state, so an input
// without a value still appears in the inventory.
void AppendChip(const SystemRoot& root, const Node& node, const std::string& chip, const DriveSensorValues& drives,
                std::vector<InventoryReading>& out) {
  const bool asleep = DeviceAsleep(root, node.resolvedDevice);
  const std::string serial = DriveSerial(node.device, node.resolvedDevice);
  for (const Input& input : ListInputs(node.device)) {
    InventoryReading reading;
    reading.chip = chip;
    reading.sensor = input.name.sensor();
    reading.type = input.name.type;
    reading.unit = std::string(ReadingTypeUnit(input.name.type));
    reading.chipName = node.device.name;
    reading.source = "hwmon";
    reading.serial = serial;
    reading.asleep = asleep;
    if (asleep) {
      // Listed from the folder only: any attribute read could resume the device.
    } else if (AsksTheDrive(node.device.name)) {
      // Inputs of other types on such a chip are listed without a value.
      if (input.name.type == ReadingType::kTemp) TakeDriveValue(drives, node.device, reading, input.name.index);
    } else {
      ReadInput(node.device, input, reading);
    }
    out.push_back(std::move(reading));
  }
}

}  // namespace

bool AsksTheDrive(std::string_view hwmonName) { return hwmonName == "drivetemp"; }

std::vector<InventoryReading> ReadHwmonInventory(const SystemRoot& root, const DriveSensorValues& driveSensors) {
  std::vector<Node> nodes;
  std::vector<HwmonNodeIdentity> identities;
  for (auto& device : ListHwmon(root)) {
    Node node{std::move(device), {}};
    node.resolvedDevice = ResolvedDevice(node.device);
    // device was moved from above, so its fields have to come from node.device, and before node is
    // moved in turn.
    identities.push_back({node.resolvedDevice, node.device.name, node.device.number});
    nodes.push_back(std::move(node));
  }
  const std::vector<std::string> chips = AssignHwmonChipIds(identities);
  std::vector<InventoryReading> readings;
  for (std::size_t i = 0; i < nodes.size(); ++i) AppendChip(root, nodes[i], chips[i], driveSensors, readings);
  return readings;
}

}  // namespace caldera
