/*
 * Looks up type names and units in one table, and finds readings by id or binding key with a
 * linear scan that returns the first match. A miss gives null. A returned pointer points into the
 * readings vector, so it must not outlive that inventory.
 */
#include "model/sensor_inventory.h"

namespace caldera {
namespace {

struct TypeText {
  ReadingType type;
  std::string_view name, unit;
};
constexpr TypeText kTypeTexts[] = {
    {ReadingType::kTemp, "temp", "°C"},  {ReadingType::kFan, "fan", "RPM"}, {ReadingType::kIn, "in", "V"},
    {ReadingType::kPower, "power", "W"}, {ReadingType::kCurr, "curr", "A"},
};

const TypeText& TextOf(ReadingType type) {
  for (const auto& text : kTypeTexts) {
    if (text.type == type) return text;
  }
  // A type without a row in the table falls back to temp and °C.
  return kTypeTexts[0];
}

}  // namespace

std::string_view ReadingTypeName(ReadingType type) { return TextOf(type).name; }
std::string_view ReadingTypeUnit(ReadingType type) { return TextOf(type).unit; }

const InventoryReading* SensorInventory::Find(std::string_view id) const {
  for (const auto& reading : readings) {
    // The length test comes first so that the slash index stays in range; "ab/temp1" needs 2 + 1 +
    // 5 = 8.
    if (reading.chip.size() + 1 + reading.sensor.size() == id.size() && id.starts_with(reading.chip) &&
        id[reading.chip.size()] == '/' && id.ends_with(reading.sensor)) {
      return &reading;
    }
  }
  return nullptr;
}

std::string InventoryReading::chipBindingKey() const { return serial.empty() ? chip : source + "@" + serial; }

std::string InventoryReading::bindingKey() const { return chipBindingKey() + "/" + sensor; }

const InventoryReading* SensorInventory::FindByBinding(std::string_view key) const {
  for (const auto& reading : readings) {
    if (reading.bindingKey() == key) return &reading;
  }
  return nullptr;
}

}  // namespace caldera
