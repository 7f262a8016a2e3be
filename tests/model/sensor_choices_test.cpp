// Which inventory reading stands in for a panel, and what the user's names
// replace.
#include "model/sensor_choices.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

// Checks how stored choices act on a small made-up inventory: which reading replaces a panel's
// automatic one, which name is shown for a sensor or chip, and when an applied choice counts as a
// change. Temperature fills in one reading and Machine collects six, changing some into a fan, a
// sleeping sensor or a chip with a serial. Choices refer to readings by key: chip/sensor, or
// hwmon@serial/sensor when the reading has a serial.
InventoryReading Temperature(std::string chip, std::string sensor, std::optional<double> value) {
  InventoryReading reading;
  reading.chip = std::move(chip);
  reading.sensor = std::move(sensor);
  reading.value = value;
  reading.unit = "°C";
  reading.source = "hwmon";
  return reading;
}

// The order matters: later tests take readings 0, 4 and 5 by index, so a new reading belongs at
// the end.
SensorInventory Machine() {
  SensorInventory inventory;
  inventory.readings.push_back(Temperature("pci0000:00_0000:00:18_3", "temp1", 61.5));
  inventory.readings.back().label = "Tctl";
  auto asleep = Temperature("0000:00:01_0_0000:01:00_0", "temp1", std::nullopt);
  asleep.asleep = true;
  inventory.readings.push_back(asleep);
  auto fan = Temperature("platform_nct6775_656", "fan1", 1200);
  fan.type = ReadingType::kFan;
  inventory.readings.push_back(fan);
  inventory.readings.push_back(Temperature("platform_nct6775_656", "temp3", -62));
  inventory.readings.push_back(Temperature("platform_nct6775_656", "temp1", 100));
  auto nvme = Temperature("nvme_nvme1", "temp1", 41);
  nvme.serial = "S4EWNX0R123456";
  inventory.readings.push_back(nvme);
  return inventory;
}

TEST(PickChosenReading, StandsInOnlyForAnAwakeTemperatureInThePanelsRange) {
  struct Case {
    const char* name;
    SensorPanel panel;
    std::string key;
    std::optional<float> want;  // none: the automatic rules decide
  };
  // The same board input at 100 is accepted for the board and refused for the disk, so the range
  // depends on the panel. The reading with a serial answers to its serial key only; its chip id
  // does not match.
  const Case cases[] = {
      {"automatic", SensorPanel::kCpu, "", std::nullopt},
      {"chosen_present", SensorPanel::kCpu, "pci0000:00_0000:00:18_3/temp1", 61.5f},
      {"chosen_missing", SensorPanel::kCpu, "pci0000:00_0000:00:18_3/temp9", std::nullopt},
      {"chosen_asleep", SensorPanel::kGpu, "0000:00:01_0_0000:01:00_0/temp1", std::nullopt},
      {"a_fan_is_no_temperature", SensorPanel::kBoard, "platform_nct6775_656/fan1", std::nullopt},
      {"unconnected_input", SensorPanel::kBoard, "platform_nct6775_656/temp3", std::nullopt},
      {"board_takes_100", SensorPanel::kBoard, "platform_nct6775_656/temp1", 100.0f},
      {"disk_stops_below_100", SensorPanel::kDisk, "platform_nct6775_656/temp1", std::nullopt},
      {"bound_to_the_serial", SensorPanel::kDisk, "hwmon@S4EWNX0R123456/temp1", 41.0f},
      {"not_by_its_movable_id", SensorPanel::kDisk, "nvme_nvme1/temp1", std::nullopt},
  };
  const SensorInventory inventory = Machine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SensorChoices choices;
    choices.source[std::size_t(c.panel)] = c.key;
    const auto chosen = PickChosenReading(inventory, choices, c.panel);
    // Stops the test on a mismatch, so *c.want below is read only when it holds a value.
    ASSERT_EQ(chosen.has_value(), c.want.has_value());
    if (chosen) {
      EXPECT_FLOAT_EQ(chosen->celsius, *c.want);
      EXPECT_EQ(chosen->key, c.key);
    }
  }
}

TEST(DisplayName, TheUsersNameThenTheLabelThenTheSysfsName) {
  SensorChoices choices;
  const SensorInventory inventory = Machine();
  const InventoryReading& tctl = inventory.readings[0];
  // Has no label, so the sysfs name temp1 is what remains.
  const InventoryReading& board = inventory.readings[4];
  EXPECT_EQ(DisplayName(tctl, choices), "Tctl");
  EXPECT_EQ(DisplayName(board, choices), "temp1");
  choices.readingNames[tctl.bindingKey()] = "处理器";
  choices.readingNames[board.bindingKey()] = "";  // an emptied name is no name
  EXPECT_EQ(DisplayName(tctl, choices), "处理器");
  EXPECT_EQ(DisplayName(board, choices), "temp1");

  SensorChoices chosen;
  chosen.source[std::size_t(SensorPanel::kCpu)] = tctl.bindingKey();
  chosen.readingNames[tctl.bindingKey()] = "插槽";
  // The picked reading carries the user's name, not the label Tctl.
  EXPECT_EQ(PickChosenReading(inventory, chosen, SensorPanel::kCpu)->name, "插槽");
}

TEST(DisplayChipName, TheUsersNameThenTheDriverThenTheId) {
  SensorInventory inventory = Machine();
  InventoryReading& nvme = inventory.readings[5];
  SensorChoices choices;
  EXPECT_EQ(DisplayChipName(nvme, choices), "nvme_nvme1");
  nvme.chipName = "nvme";
  EXPECT_EQ(DisplayChipName(nvme, choices), "nvme");
  // The key is the serial form without /temp1, as the name belongs to the chip and not to one
  // sensor.
  choices.chipNames["hwmon@S4EWNX0R123456"] = "系统盘";
  EXPECT_EQ(DisplayChipName(nvme, choices), "系统盘");
}

// Apply compares with what was last applied to that panel: setting tctl gives true, repeating it
// false, and going back to automatic true again. A choice for the CPU leaves the GPU empty.
TEST(SharedSensorChoices, ApplyTellsWhenTheKindsSensorChanged) {
  SharedSensorChoices shared;
  const ChosenReading tctl{61, "a/temp1", "Tctl"};
  EXPECT_FALSE(shared.Apply(SensorPanel::kCpu, std::nullopt));  // automatic from the start
  EXPECT_TRUE(shared.Apply(SensorPanel::kCpu, tctl));
  EXPECT_EQ(shared.applied(SensorPanel::kCpu)->name, "Tctl");
  EXPECT_FALSE(shared.Apply(SensorPanel::kCpu, tctl));
  EXPECT_FALSE(shared.applied(SensorPanel::kGpu).has_value());
  EXPECT_TRUE(shared.Apply(SensorPanel::kCpu, std::nullopt));
  EXPECT_FALSE(shared.applied(SensorPanel::kCpu).has_value());
}

}  // namespace
}  // namespace caldera
