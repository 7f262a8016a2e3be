#pragma once
// The names and values of hwmon attribute files ("temp2_input", "fan1_min",
// "in0_input" holding "1224"), as the kernel's sysfs interface defines them.
#include <optional>
#include <string>
#include <string_view>

#include "model/sensor_inventory.h"

namespace caldera {

struct HwmonAttributeName {
  ReadingType type = ReadingType::kTemp;
  int index = 0;         // N of tempN, fanN, inN (in0 exists, temp0 does not)
  std::string property;  // "input", "label", "min", "max", "crit"
  std::string sensor() const { return std::string(ReadingTypeName(type)) + std::to_string(index); }
};

// The attribute a file name stands for; nullopt for files of other types
// ("pwm1", "name", "uevent") and malformed names.
std::optional<HwmonAttributeName> ParseHwmonAttributeName(std::string_view file);

// An attribute's text in the reading's unit: millidegrees, millivolts and
// milliamperes to °C, V and A, microwatts to W, RPM as it is. Any integer the
// chip gives is taken (an unconnected input's -62 °C too); nullopt for text
// that is not one.
std::optional<double> ParseHwmonValue(ReadingType type, std::string_view text);

}  // namespace caldera
