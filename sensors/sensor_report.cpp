/*
 * Renders a finished SensorReport as tab-separated text or as JSON, without reading any sensor
 * itself. Both forms take the plain readings first, then the inventory, then the notes and last
 * the hint. The small helpers in the unnamed namespace format one number, string or inventory
 * reading, and the public functions join their results. The user's names are looked up in
 * SensorChoices by binding key as each inventory reading is printed, so the readings themselves
 * stay unchanged.
 */
#include "sensors/sensor_report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "sensors/inventory/inventory_kind.h"

namespace caldera {
namespace {

std::string FormatValue(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

// As many digits as the chip's integer gives ("47.85", "1224", "0.912").
std::string FormatExact(double value) {
  char buffer[32];
  // Ten significant digits hide the binary remainder of a value such as 47.85, and %g drops
  // trailing zeros, so 1224 prints without a decimal point.
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

std::string JsonNumber(const std::optional<double>& value) { return value ? FormatExact(*value) : "null"; }

std::string InventoryLimits(const InventoryReading& r) {
  std::string out;
  // The text is still empty at the first limit that is present, so the separator goes only between
  // limits: a minimum of 5 and a critical value of 100 with no maximum give "min 5 °C, crit 100
  // °C".
  const auto add = [&out, &r](const char* name, const std::optional<double>& value) {
    if (value) out += std::string(out.empty() ? "" : ", ") + name + " " + FormatExact(*value) + " " + r.unit;
  };
  add("min", r.minimum);
  add("max", r.maximum);
  add("crit", r.critical);
  return out;
}

// The user's name for a reading or chip, or empty.
std::string UserName(const std::map<std::string, std::string>& names, const std::string& key) {
  const auto found = names.find(key);
  return found == names.end() ? std::string() : found->second;
}

// "name (label)" for a named reading, the label alone otherwise.
std::string Named(const std::string& name, const std::string& own) {
  // A reading without a label shows "-", so the column is not blank; with the user's name "Pump"
  // it becomes "Pump (-)".
  const std::string shown = own.empty() ? "-" : own;
  return name.empty() ? shown : name + " (" + shown + ")";
}

std::string InventoryLine(const InventoryReading& r, const SensorChoices& choices) {
  // The asleep state wins over a value, so a number still held for a sleeping device is not
  // printed as current.
  std::string value = r.asleep ? "asleep" : r.value ? FormatExact(*r.value) + " " + r.unit : "no reading";
  std::string line = r.id() + "\t" + Named(UserName(choices.readingNames, r.bindingKey()), r.label) + "\t" + value;
  // The limits column is left out when there are none, so the chip column has no fixed position;
  // it is the last one, in brackets.
  if (const std::string limits = InventoryLimits(r); !limits.empty()) line += "\t(" + limits + ")";
  const std::string chip = r.chipName + (r.serial.empty() ? "" : " " + r.serial);
  const std::string chipName = UserName(choices.chipNames, r.chipBindingKey());
  line += "\t[" + (chipName.empty() ? chip : chipName + ": " + chip) + "]";
  return line + "\n";
}

std::string InventoryJson(const InventoryReading& r, const SensorChoices& choices) {
  // The first five keys match those of a plain reading in FormatReportJson, so a consumer can
  // treat both kinds in the "readings" array alike. Absent numbers are written as null, not left
  // out.
  return "{\"kind\": " + JsonString(std::string(InventoryKind(r))) + ", \"label\": " + JsonString(r.label) +
         ", \"value\": " + JsonNumber(r.value) + ", \"unit\": " + JsonString(r.unit) +
         ", \"source\": " + JsonString(r.source) + ", \"id\": " + JsonString(r.id()) +
         ", \"chip\": " + JsonString(r.chip) + ", \"sensor\": " + JsonString(r.sensor) +
         ", \"type\": " + JsonString(std::string(ReadingTypeName(r.type))) + ", \"min\": " + JsonNumber(r.minimum) +
         ", \"max\": " + JsonNumber(r.maximum) + ", \"crit\": " + JsonNumber(r.critical) +
         ", \"chip_name\": " + JsonString(r.chipName) + ", \"serial\": " + JsonString(r.serial) +
         ", \"asleep\": " + (r.asleep ? "true" : "false") +
         ", \"name\": " + JsonString(UserName(choices.readingNames, r.bindingKey())) +
         ", \"chip_label\": " + JsonString(UserName(choices.chipNames, r.chipBindingKey())) + "}";
}

}  // namespace

// Decides by the unit string alone, so a reader must use exactly kCelsiusUnit to be counted.
// Temperatures found only in the inventory do not count.
bool HasTemperatureReading(const SensorReport& report) {
  return std::any_of(report.readings.begin(), report.readings.end(),
                     [](const SensorReading& reading) { return reading.unit == kCelsiusUnit; });
}

std::string FormatReportText(const SensorReport& report) {
  std::string out;
  for (const auto& r : report.readings) {
    out += r.kind + "\t" + r.label + "\t" + FormatValue(r.value) + " " + r.unit + "\t(" + r.source + ")\n";
  }
  // Tests the plain readings only, so this line can still be followed by inventory lines.
  if (report.readings.empty()) out += "no sensors found\n";
  out += FormatInventoryText(report.inventory, report.choices);
  for (const auto& note : report.notes) out += "note: " + note + "\n";
  if (!report.hint.empty()) out += "\n" + report.hint;
  return out;
}

std::string FormatInventoryText(const SensorInventory& inventory, const SensorChoices& choices) {
  std::string out = inventory.readings.empty() ? "" : "inventory:\n";
  for (const auto& r : inventory.readings) out += InventoryLine(r, choices);
  return out;
}

std::string FormatReportJson(const SensorReport& report) {
  std::string out = "{\n  \"readings\": [";
  for (std::size_t i = 0; i < report.readings.size(); ++i) {
    const auto& r = report.readings[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"kind\": " + JsonString(r.kind) + ", \"label\": " + JsonString(r.label) +
           ", \"value\": " + FormatValue(r.value) + ", \"unit\": " + JsonString(r.unit) +
           ", \"source\": " + JsonString(r.source) + "}";
  }
  for (std::size_t i = 0; i < report.inventory.readings.size(); ++i) {
    // Both loops write into one array, so the first inventory object needs a leading comma exactly
    // when a plain reading came before it.
    out += i || !report.readings.empty() ? ",\n    " : "\n    ";
    out += InventoryJson(report.inventory.readings[i], report.choices);
  }
  // The closing bracket goes on its own line only after an element, so an empty array prints as
  // "[]".
  out += report.readings.empty() && report.inventory.readings.empty() ? "],\n  \"notes\": [" : "\n  ],\n  \"notes\": [";
  for (std::size_t i = 0; i < report.notes.size(); ++i) {
    out += i ? ",\n    " : "\n    ";
    out += JsonString(report.notes[i]);
  }
  out += report.notes.empty() ? "]" : "\n  ]";
  // The hint is the last key and optional, so it brings its own leading comma; JsonString turns
  // its line breaks into \n.
  if (!report.hint.empty()) out += ",\n  \"hint\": " + JsonString(report.hint);
  out += "\n}\n";
  return out;
}

}  // namespace caldera
