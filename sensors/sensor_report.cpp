#include "sensors/sensor_report.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

bool HasTemperatureReading(const SensorReport& report) {
  return std::any_of(report.readings.begin(), report.readings.end(),
                     [](const SensorReading& reading) { return reading.unit == kCelsiusUnit; });
}

std::string FormatReportText(const SensorReport& report) {
  std::string out;
  for (const auto& r : report.readings) {
    out += r.kind + "\t" + r.label + "\t" + FormatValue(r.value) + " " + r.unit + "\t(" + r.source + ")\n";
  }
  if (report.readings.empty()) out += "no sensors found\n";
  for (const auto& note : report.notes) out += "note: " + note + "\n";
  if (!report.hint.empty()) out += "\n" + report.hint;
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
  out += report.readings.empty() ? "],\n  \"notes\": [" : "\n  ],\n  \"notes\": [";
  for (std::size_t i = 0; i < report.notes.size(); ++i) {
    out += i ? ",\n    " : "\n    ";
    out += JsonString(report.notes[i]);
  }
  out += report.notes.empty() ? "]" : "\n  ]";
  if (!report.hint.empty()) out += ",\n  \"hint\": " + JsonString(report.hint);
  out += "\n}\n";
  return out;
}

}  // namespace caldera
