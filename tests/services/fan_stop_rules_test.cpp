// When the "fan stopped" alarm raises and clears a marked fan: RPM sequences,
// two seconds apart, against a hold time, through the inventory as the
// passes leave it (a reading gone, a device asleep, the mark taken away).
#include "services/fan_stop_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace caldera {
namespace {

constexpr double kGone = -1;    // not in the inventory
constexpr double kAsleep = -2;  // listed, its device runtime-suspended
const std::string kFan = "platform_nct6775_656/fan2";
const std::string kOtherFan = "platform_nct6775_656/fan1";

InventoryReading Fan(const std::string& sensor, double rpm) {
  InventoryReading reading;
  reading.chip = "platform_nct6775_656";
  reading.sensor = sensor;
  reading.type = ReadingType::kFan;
  reading.unit = "RPM";
  reading.chipName = "nct6798";
  reading.source = "hwmon";
  if (rpm == kAsleep) {
    reading.asleep = true;
  } else {
    reading.value = rpm;
  }
  return reading;
}

// The marked fan at rpm beside another marked fan that always turns.
SensorInventory Machine(double rpm) {
  SensorInventory inventory;
  inventory.readings.push_back(Fan("fan1", 900));
  if (rpm != kGone) inventory.readings.push_back(Fan("fan2", rpm));
  return inventory;
}

struct FanCase {
  const char* name;
  int holdSeconds;
  std::vector<double> rpm;  // one reading per tick
  std::string raised;       // per tick: 1 raised, 0 not
  std::string marked = {};  // per tick, 1 marked, 0 not; empty: always marked
};

void PrintTo(const FanCase& c, std::ostream* out) { *out << c.name; }

class FanStopRulesTest : public ::testing::TestWithParam<FanCase> {};

TEST_P(FanStopRulesTest, RaisesAndClearsAtTheseTicks) {
  const FanCase& c = GetParam();
  FanStopStates states;
  std::string raised;
  for (size_t i = 0; i < c.rpm.size(); ++i) {
    std::set<std::string> marked{kOtherFan};
    if (c.marked.empty() || c.marked[i] == '1') marked.insert(kFan);
    states = StepFanStopRules(states, marked, Machine(c.rpm[i]), int64_t(c.holdSeconds) * 1000, int64_t(i) * 2000);
    raised += states.contains(kFan) && states.at(kFan).raised ? '1' : '0';
    EXPECT_FALSE(states.at(kOtherFan).raised) << "a turning fan is never raised";
  }
  EXPECT_EQ(raised, c.raised);
  EXPECT_EQ(AnyFanRaised(states), raised.back() == '1');
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, FanStopRulesTest,
    ::testing::Values(
        FanCase{"StoppedAfterTurningRaisesAtOnceWithoutHold", 0, {1200, 1100, 0, 0, 900}, "00110"},
        FanCase{"StoppedAfterTurningRaisesAfterTheHold", 4, {1200, 0, 0, 0, 0}, "00011"},
        FanCase{"NeverTurningNeverRaises", 0, {0, 0, 0, 0}, "0000"},
        FanCase{"ZeroSpikeShorterThanTheHoldNeverRaises", 4, {1000, 0, 1000, 0, 0, 1000, 0}, "0000000"},
        FanCase{"TurningAgainClearsAtOnceWithAHold", 4, {1000, 0, 0, 0, 12, 0}, "000100"},
        FanCase{"VanishingWhileRaisedClearsAndMustTurnAgain", 0, {1000, 0, kGone, 0, 0, 700, 0}, "0100001"},
        FanCase{"FallingAsleepWhileRaisedClearsAndMustTurnAgain", 0, {1000, 0, kAsleep, 0, 800, 0}, "010001"},
        FanCase{"GoneBeforeTheHoldIsOverNeverRaises", 4, {1000, 0, kGone, 0, 0, 0}, "000000"},
        FanCase{"AnUnmarkedFanNeverRaises", 0, {1000, 0, 0}, "000", "000"},
        FanCase{"UnmarkingWhileRaisedClearsAndMarkingAgainWaitsForTurning",
                0,
                {1000, 0, 0, 0, 900, 0},
                "010001",
                "110111"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a fan's own number counts: a temperature is no fan, and a fan the
// chip gives no number for has no RPM, so it is never stopped.
TEST(FanStopRules, OnlyAFanWithANumberHasAnRpm) {
  SensorInventory inventory = Machine(0);
  InventoryReading temperature = Fan("temp2", 0);
  temperature.type = ReadingType::kTemp;
  inventory.readings.push_back(temperature);
  InventoryReading unreadable = Fan("fan3", 0);
  unreadable.value.reset();
  inventory.readings.push_back(unreadable);
  EXPECT_EQ(FanRpm(inventory, kFan), 0.0);
  EXPECT_FALSE(FanRpm(inventory, "platform_nct6775_656/temp2").has_value());
  EXPECT_FALSE(FanRpm(inventory, "platform_nct6775_656/fan3").has_value());
  EXPECT_FALSE(FanRpm(inventory, "platform_nct6775_656/fan9").has_value());
}

}  // namespace
}  // namespace caldera
