#include "services/metrics_from_inventory.h"

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "base/utf8_decode.h"
#include "sensors/inventory/inventory_kind.h"

namespace caldera {
namespace {

struct ValueFamily {
  ReadingType type;
  const char* name;
  const char* help;
};
constexpr ValueFamily kValueFamilies[] = {
    {ReadingType::kTemp, "caldera_temp_celsius", "Temperature as the chip reports it, in degrees Celsius."},
    {ReadingType::kFan, "caldera_fan_rpm", "Fan speed as the chip reports it, in revolutions per minute."},
    {ReadingType::kIn, "caldera_in_volts", "Voltage as the chip reports it, in volts."},
    {ReadingType::kPower, "caldera_power_watts", "Power as the chip reports it, in watts."},
};

// The inventory's "sensor" (a chip of no report kind) is "other" here.
std::string KindLabel(const InventoryReading& reading) {
  const std::string_view kind = InventoryKind(reading);
  return kind == "sensor" ? "other" : std::string(kind);
}

// Label values must be UTF-8; a chip's label is whatever bytes its driver
// gives, so each malformed byte becomes U+FFFD.
std::string Utf8LabelValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    uint32_t point = 0;
    if (DecodeUtf8Char(text, i, point)) {
      out.append(text.substr(start, i - start));
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// A reading served as a value: one the chip gave, in the family's own unit
// (an NVML fan in percent is no RPM).
bool Served(const InventoryReading& reading) {
  return !reading.asleep && reading.value && reading.unit == ReadingTypeUnit(reading.type);
}

MetricFamilyValues ValueFamilyOf(const ValueFamily& family, const std::vector<const InventoryReading*>& readings) {
  MetricFamilyValues values{family.name, family.help, {}};
  for (const InventoryReading* r : readings) {
    if (r->type != family.type || !Served(*r)) continue;
    values.samples.push_back(
        {{{"chip", Utf8LabelValue(r->chip)}, {"sensor", Utf8LabelValue(r->sensor)}, {"kind", KindLabel(*r)}},
         *r->value});
  }
  return values;
}

bool UserNamed(const std::map<std::string, std::string>& names, const std::string& key) {
  const auto named = names.find(key);
  return named != names.end() && !named->second.empty();
}

// A sensor the chip labels or the user named; "label" as the chip gives it
// (left out where it gives none), "name" what the program calls the sensor.
MetricFamilyValues LabelFamily(const std::vector<const InventoryReading*>& readings, const SensorChoices& choices) {
  MetricFamilyValues values{"caldera_sensor_label",
                            "The chip's label for a sensor, and the name the program shows for it: the user's "
                            "name where one is given, else the chip's label.",
                            {}};
  for (const InventoryReading* r : readings) {
    if (r->label.empty() && !UserNamed(choices.readingNames, r->bindingKey())) continue;
    MetricSample sample{{{"chip", Utf8LabelValue(r->chip)}, {"sensor", Utf8LabelValue(r->sensor)}}, 1};
    if (!r->label.empty()) sample.labels.emplace_back("label", Utf8LabelValue(r->label));
    sample.labels.emplace_back("name", Utf8LabelValue(DisplayName(*r, choices)));
    values.samples.push_back(std::move(sample));
  }
  return values;
}

struct ChipFamilies {
  MetricFamilyValues names{"caldera_chip_name",
                           "The driver's or source's name of a chip, and the name the program shows for it: the "
                           "user's name where one is given, else the driver's.",
                           {}};
  MetricFamilyValues asleep{"caldera_device_asleep",
                            "1 while the chip's device is suspended; its readings are then left out, never woken.",
                            {}};
};

// One sample per chip, in the order the chips first appear.
ChipFamilies ChipFamiliesOf(const std::vector<const InventoryReading*>& readings, const SensorChoices& choices) {
  ChipFamilies families;
  std::set<std::string_view> seen;
  for (const InventoryReading* r : readings) {
    if (!seen.insert(r->chip).second) continue;
    const std::string chip = Utf8LabelValue(r->chip);
    families.names.samples.push_back({{{"chip", chip},
                                       {"chip_name", Utf8LabelValue(r->chipName)},
                                       {"name", Utf8LabelValue(DisplayChipName(*r, choices))}},
                                      1});
    families.asleep.samples.push_back({{{"chip", chip}}, r->asleep ? 1.0 : 0.0});
  }
  return families;
}

// The readings with a chip and sensor, each id once (a second reading under
// the same id would make the scrape invalid).
std::vector<const InventoryReading*> DistinctReadings(const SensorInventory& inventory) {
  std::vector<const InventoryReading*> readings;
  std::set<std::string> seenIds;
  for (const InventoryReading& r : inventory.readings) {
    if (r.chip.empty() || r.sensor.empty() || !seenIds.insert(r.id()).second) continue;
    readings.push_back(&r);
  }
  return readings;
}

}  // namespace

void AppendInventoryMetrics(const SensorInventory& inventory, const SensorChoices& choices, MetricsSnapshot& snapshot) {
  const std::vector<const InventoryReading*> readings = DistinctReadings(inventory);
  for (const ValueFamily& family : kValueFamilies) snapshot.push_back(ValueFamilyOf(family, readings));
  snapshot.push_back(LabelFamily(readings, choices));
  ChipFamilies chips = ChipFamiliesOf(readings, choices);
  snapshot.push_back(std::move(chips.names));
  snapshot.push_back(std::move(chips.asleep));
}

}  // namespace caldera
