// The hwmon part of the inventory over recorded machines: ids, labels, values
// and units, what a sleeping device shows, and ids that survive renumbering.
#include "sensors/inventory/hwmon_inventory.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "model/sensor_choices.h"
#include "tests/sensors/inventory/inventory_test_support.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using testing::CopiedTree;
using testing::InventoryFixture;

struct Expected {
  // The chip's part before the slash comes from the device it hangs on, not from its hwmon number,
  // which changes with the order in which drivers load. A second chip with the same name gets
  // "_2", as the two lm75 do. Where no device link can be followed, the driver's name stands
  // alone, as in "coretemp" and "coretemp_2".
  const char* id;
  const char* label;
  // In the unit shown to the user, not the kernel's. The hwmon files hold millidegrees,
  // millivolts, milliamperes and microwatts, so 45.125 °C is 45125 in its file and 12.072 W is
  // 12072000. Fan speeds are not scaled.
  double value;
  const char* unit;
};

struct MachineCase {
  const char* fixture;
  std::size_t readings;  // how many the inventory lists in all
  // A selection that is compared field by field. The total above catches a reading that is lost or
  // added outside it.
  std::vector<Expected> expected;
};

std::string Describe(const InventoryReading& r) {
  return r.id() + " '" + r.label + "' " + (r.value ? std::to_string(*r.value) : "none") + " " + r.unit;
}

// Implausible values are expected as they stand, such as -128 °C on AUXTIN2 or a fan at 0 RPM: the
// inventory lists what the chip reports and leaves the judging to its users.
const std::vector<MachineCase>& Machines() {
  static const std::vector<MachineCase> machines = {
      {"inventory/desktop-board",
       29,
       {{"nvme_nvme0/temp1", "Composite", 38.85, "°C"},
        {"nvme_nvme0/temp2", "Sensor 1", 38.85, "°C"},
        {"nvme_nvme0/temp3", "Sensor 2", 44.85, "°C"},
        {"pci0000:00_0000:00:18_3/temp1", "Tctl", 45.125, "°C"},
        {"pci0000:00_0000:00:18_3/temp2", "Tdie", 35.125, "°C"},
        {"pci0000:00_0000:00:18_3/temp3", "Tccd1", 43.25, "°C"},
        {"pci0000:00_0000:00:18_3/temp4", "Tccd2", 41, "°C"},
        {"platform_nct6775_656/temp3", "AUXTIN0", 115, "°C"},
        {"platform_nct6775_656/temp4", "AUXTIN1", -62, "°C"},
        {"platform_nct6775_656/temp5", "AUXTIN2", -128, "°C"},
        {"platform_nct6775_656/fan1", "", 1045, "RPM"},
        {"platform_nct6775_656/fan2", "", 0, "RPM"},
        {"platform_nct6775_656/in0", "", 1.224, "V"},
        {"platform_nct6775_656/in2", "", 3.392, "V"},
        {"acpitz/temp1", "", 27.8, "°C"},
        {"platform_dual_sensor_0_lm75/temp1", "", 30.5, "°C"},
        {"platform_dual_sensor_0_lm75_2/temp1", "", 31.5, "°C"},
        {"i2c_1_1_0040/in1", "", 12.048, "V"},
        {"i2c_1_1_0040/power1", "", 12.072, "W"},
        {"i2c_1_1_0040/curr1", "", 1.002, "A"}}},
      {"gpu/amd_desktop",
       7,
       {{"platform_coretemp_0/temp1", "Package id 0", 61, "°C"},
        {"0000:00:01_0_0000:03:00_0/temp1", "edge", 49, "°C"},
        {"0000:00:01_0_0000:03:00_0/temp2", "junction", 55, "°C"},
        {"0000:00:01_0_0000:03:00_0/temp3", "mem", 62, "°C"},
        {"0000:00:03_0_0000:0a:00_0/temp3", "mem", 70, "°C"}}},
      {"superio/nct6798",
       7,
       {{"nct6798/temp3", "AUXTIN0", 127, "°C"},  // the device link of this recording cannot be followed
        {"nct6798/temp4", "AUXTIN1", -62, "°C"},
        {"acpitz/temp1", "", 27.8, "°C"}}},
      {"cpu/intel-2socket",
       9,
       {{"coretemp/temp1", "Package id 1", 50, "°C"},  // two coretemp nodes, no followable link
        {"coretemp_2/temp1", "Package id 0", 40, "°C"},
        {"coretemp_2/temp4", "Core 8", 43, "°C"}}},
  };
  return machines;
}

TEST(HwmonInventory, RecordedMachinesGiveTheirIdsLabelsValuesAndUnits) {
  for (const auto& machine : Machines()) {
    SCOPED_TRACE(machine.fixture);
    const auto readings = ReadHwmonInventory(SystemRoot(InventoryFixture(machine.fixture)), {});
    std::string all;
    for (const auto& r : readings) all += Describe(r) + "\n";
    EXPECT_EQ(readings.size(), machine.readings) << all;
    for (const auto& e : machine.expected) {
      const auto found = std::find_if(readings.begin(), readings.end(), [&](const auto& r) { return r.id() == e.id; });
      // Stops the whole test, later machines included, because found cannot be dereferenced when
      // it is the end iterator.
      ASSERT_NE(found, readings.end()) << e.id << " missing from\n" << all;
      EXPECT_EQ(found->label, e.label) << e.id;
      ASSERT_TRUE(found->value.has_value()) << e.id;
      // Scaled values such as 38.85 have no exact binary form, so the comparison needs a small
      // tolerance.
      EXPECT_NEAR(*found->value, e.value, 1e-9) << e.id;
      EXPECT_EQ(found->unit, e.unit) << e.id;
      EXPECT_FALSE(found->asleep) << e.id;
    }
    // Sorting a copy brings equal ids side by side, the only place where adjacent_find sees them.
    // An id given twice would leave open which reading it means.
    std::vector<std::string> ids;
    for (const auto& r : readings) ids.push_back(r.id());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id is given twice:\n" << all;
  }
}

TEST(HwmonInventory, LimitsAndTheDrivesSerialComeWithTheReading) {
  const auto readings = ReadHwmonInventory(SystemRoot(InventoryFixture("inventory/desktop-board")), {});
  const auto find = [&](std::string_view id) {
    return *std::find_if(readings.begin(), readings.end(), [&](const auto& r) { return r.id() == id; });
  };
  const InventoryReading composite = find("nvme_nvme0/temp1");
  // Limits are scaled like readings and passed on even when they say little: -273.15 °C is just
  // absolute zero.
  EXPECT_DOUBLE_EQ(*composite.minimum, -273.15);
  EXPECT_DOUBLE_EQ(*composite.maximum, 84.85);
  EXPECT_DOUBLE_EQ(*composite.critical, 84.85);
  EXPECT_EQ(composite.serial, "S4EWNX0R123456");
  const InventoryReading in0 = find("platform_nct6775_656/in0");
  EXPECT_DOUBLE_EQ(*in0.minimum, 0.0);
  EXPECT_DOUBLE_EQ(*in0.maximum, 1.744);
  // A missing limit stays without a value, since 0 would pass for a real one, like the minimum of
  // 0 V above.
  EXPECT_FALSE(in0.critical);
  EXPECT_EQ(find("platform_nct6775_656/fan1").minimum, 300.0);
  EXPECT_EQ(find("platform_nct6775_656/temp1").serial, "");
}

// The files of a folder something opened while watched (inotify), by name.
std::vector<std::string> OpenedFiles(int inotify) {
  std::vector<std::string> names;
  // Events are read in place through a cast, so the buffer needs the alignment of inotify_event.
  alignas(inotify_event) char buffer[8192];
  // Relies on a non-blocking descriptor: once the queue is empty, read returns -1 and the loop
  // ends. A blocking one would hang the test here.
  for (ssize_t n; (n = read(inotify, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      // An open of the watched folder itself carries no name and is left out.
      if (event->len > 0) names.emplace_back(event->name);
      // The name's length, padding included, varies between events, so the step has to be worked
      // out from each one.
      p += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

TEST(HwmonInventory, ASuspendedDeviceIsListedAsleepAndNotRead) {
  // A copy of its own: other tests read the recorded tree meanwhile, and the
  // watch must see this pass's opens only.
  const caldera::testing::TempFolder copy(InventoryFixture("inventory/desktop-board"));
  const std::string fixture = copy.path();
  const std::string gpu = fixture + "/sys/devices/pci0000:00/0000:00:01.0/0000:01:00.0/hwmon/hwmon2";
  const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify, 0);
  // Has to be in place before the inventory pass, because inotify reports nothing that happened
  // earlier. It watches the folder itself and not a path, so opens that arrive through a symbolic
  // link are seen too.
  ASSERT_GE(inotify_add_watch(inotify, gpu.c_str(), IN_OPEN), 0);
  const auto readings = ReadHwmonInventory(SystemRoot(fixture), {});
  const std::vector<std::string> opened = OpenedFiles(inotify);
  close(inotify);
  // Reading a value file can wake a suspended device, so the chip's name is the one file the pass
  // may open here. An empty list passes as well.
  EXPECT_TRUE(std::all_of(opened.begin(), opened.end(), [](const std::string& f) { return f == "name"; }))
      << "opened " << opened.size() << " files, e.g. " << (opened.empty() ? "" : opened.back());
  std::vector<std::string> asleep;
  for (const auto& r : readings) {
    if (!r.asleep) continue;
    asleep.push_back(r.id());
    EXPECT_FALSE(r.value.has_value()) << r.id();
  }
  // Compared as a sequence, so it also fixes the order of the three sensors and shows that no
  // other device of this machine is listed as asleep.
  EXPECT_EQ(asleep, (std::vector<std::string>{"0000:00:01_0_0000:01:00_0/temp1", "0000:00:01_0_0000:01:00_0/fan1",
                                              "0000:00:01_0_0000:01:00_0/in0"}));
}

TEST(HwmonInventory, ADriveSensorShowsOnlyWhatTheDiskReaderTook) {
  const SystemRoot root(InventoryFixture("disk/desktop"));
  const std::string sda = InventoryFixture("disk/desktop") + "/sys/class/hwmon/hwmon1";
  // The second argument hands over what the disk reader measured, keyed by the hwmon folder of the
  // drive. The 37 differs from the recorded file on purpose, so the result shows which source was
  // used.
  const auto readings = ReadHwmonInventory(root, {{sda, {{1, "", 37.0}}}});
  const auto find = [&](std::string_view id) {
    return *std::find_if(readings.begin(), readings.end(), [&](const auto& r) { return r.id() == id; });
  };
  EXPECT_EQ(find("target0:0:0_0:0:0:0/temp1").value, 37.0);  // the disk reader's value, not the file's 36
  // This drive is missing from the list passed in. It keeps its place in the inventory but counts
  // as asleep and gets no value.
  EXPECT_FALSE(find("target2:0:0_2:0:0:0/temp1").value.has_value());
  EXPECT_TRUE(find("target2:0:0_2:0:0:0/temp1").asleep);
}

// A map drops the order of the readings, which may change with the node numbers. A reading without
// a value is stored as -1000, so losing or gaining a value also shows up as a difference.
std::map<std::string, double> ValuesById(const std::string& root) {
  std::map<std::string, double> values;
  for (const auto& r : ReadHwmonInventory(SystemRoot(root), {})) values[r.id()] = r.value.value_or(-1000);
  return values;
}

TEST(HwmonInventory, RenumberedNodesKeepEveryId) {
  struct Renumbering {
    const char* fixture;
    // From the old hwmon number to the new one. The first case leaves gaps and reaches 11, so the
    // ids may not rely on numbers that are consecutive or have a single digit.
    std::map<int, int> numbers;
  };
  // The two identical chips of one device keep their order, as the kernel
  // registers one device's nodes in sequence.
  const Renumbering cases[] = {
      {"inventory/desktop-board", {{0, 11}, {1, 4}, {2, 0}, {3, 7}, {4, 2}, {5, 5}, {6, 9}, {7, 1}}},
      {"inventory/desktop-board", {{0, 7}, {1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 1}, {6, 2}, {7, 0}}},
      {"disk/desktop", {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}}},
      {"gpu/amd_desktop", {{0, 2}, {1, 0}, {2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    CopiedTree tree(InventoryFixture(c.fixture));
    const auto before = ValuesById(tree.path());
    tree.Renumber(c.numbers);
    EXPECT_EQ(ValuesById(tree.path()), before);
  }
}

// Choices and names made on one boot find the same readings after the
// drivers load in another order.
TEST(HwmonInventory, ChoicesAndNamesSurviveRenumbering) {
  CopiedTree tree(InventoryFixture("inventory/desktop-board"));
  SensorInventory before{ReadHwmonInventory(SystemRoot(tree.path()), {})};
  SensorChoices choices;
  std::map<std::string, double> chosenValues;
  for (const auto& r : before.readings) {
    // Keeps temperatures strictly between 0 and 100 °C. On this machine that drops AUXTIN0 at 115
    // and AUXTIN2 at -128, along with sleeping sensors, which have no value to compare later.
    if (r.type != ReadingType::kTemp || !r.value || *r.value <= 0 || *r.value >= 100) continue;
    // Names are stored under binding keys but contain the id, so the check after renumbering
    // covers both the lookup and the id.
    choices.readingNames[r.bindingKey()] = "名 " + r.id();
    choices.chipNames[r.chipBindingKey()] = "芯片 " + r.chip;
    chosenValues[r.bindingKey()] = *r.value;
  }
  // Without this a filter that lets nothing through would leave the loop below with nothing to
  // check, and the test would pass.
  ASSERT_GE(chosenValues.size(), 4u);
  tree.Renumber({{0, 7}, {1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 1}, {6, 2}, {7, 0}});
  const SensorInventory after{ReadHwmonInventory(SystemRoot(tree.path()), {})};
  for (const auto& [key, value] : chosenValues) {
    SCOPED_TRACE(key);
    // Each round overwrites the board panel's choice, so all the keys are tried through the same
    // panel in turn.
    choices.source[std::size_t(SensorPanel::kBoard)] = key;
    const auto chosen = PickChosenReading(after, choices, SensorPanel::kBoard);
    ASSERT_TRUE(chosen.has_value());
    // The expected value is narrowed to float first: 38.85 as a float and as a double differ by
    // more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(chosen->celsius, float(value));
    const InventoryReading& reading = *after.FindByBinding(key);
    EXPECT_EQ(DisplayName(reading, choices), "名 " + reading.id());
    EXPECT_EQ(DisplayChipName(reading, choices), "芯片 " + reading.chip);
  }
  // The NVMe chip's own id can move between boots; its choices follow the serial.
  const auto nvme = std::find_if(after.readings.begin(), after.readings.end(),
                                 [](const auto& r) { return r.chip.starts_with("nvme_"); });
  ASSERT_NE(nvme, after.readings.end());
  EXPECT_FALSE(nvme->serial.empty());
  // For sensor temp1 and serial S4EWNX0R123456 the key is "hwmon@S4EWNX0R123456/temp1". The chip's
  // id is no part of it, so a drive that gets another nvme number keeps its name and its choice.
  EXPECT_EQ(nvme->bindingKey(), "hwmon@" + nvme->serial + "/" + nvme->sensor);
}

}  // namespace
}  // namespace caldera
