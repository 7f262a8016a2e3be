/*
 * Gathers processor, board, temperature, usage and memory facts and appends them to a sensor
 * report. Each helper queries one source and writes to the shared report: measured values become
 * readings, while names, counts and failures become notes. A helper that finds nothing leaves its
 * note and returns, so the later ones still run. The helpers share no other state, and their call
 * order sets the order of entries in the report.
 */
#include "sensors/identity/identity_report.h"

#include <string>
#include <thread>

#include "sensors/identity/board_name.h"
#include "sensors/identity/processor_name.h"
#include "sensors/identity/thermal_zone.h"
#include "sensors/reading_ranges.h"
#include "sensors/usage/cpu_usage.h"
#include "sensors/usage/memory_status.h"

namespace caldera {
namespace {

constexpr std::chrono::milliseconds kDefaultUsageInterval{200};

void AppendProcessor(SensorReport& report, const SystemRoot& root) {
  // Filled in by ReadProcessorName; a value of 0 is reported below as unknown. Name and count are
  // judged separately, so one can be reported without the other.
  int coreCount = 0;
  const std::string name = ReadProcessorName(root, coreCount);
  if (name.empty()) {
    report.notes.push_back("processor: no model name in /proc/cpuinfo");
  } else {
    report.notes.push_back("processor: " + name);
  }
  if (coreCount > 0) {
    report.notes.push_back("processor: " + std::to_string(coreCount) + " physical cores");
  } else {
    report.notes.push_back("processor: core count unknown (no CPU topology in sysfs or /proc/cpuinfo)");
  }
}

void AppendBoardName(SensorReport& report, const SystemRoot& root) {
  std::string text;
  std::string tableError;
  switch (ReadBoardNameFrom(root, text, &tableError)) {
    case BoardNameSource::kSmbiosTable: report.notes.push_back("board: " + text + " (smbios table)"); break;
    case BoardNameSource::kDmiAttributes:
      // tableError is set here, because ReadBoardNameFrom turns to the attributes only after the
      // table attempt has failed and stored its reason.
      report.notes.push_back("smbios: " + tableError + "; using /sys/class/dmi/id");
      report.notes.push_back("board: " + text + " (dmi attributes)");
      break;
    case BoardNameSource::kNone:
      report.notes.push_back("smbios: " + tableError + "; /sys/class/dmi/id/board_vendor, board_name not readable");
      break;
  }
}

// The board fallback as discovery tries it (ChooseBoardZone), judged by the
// board range discovery applies.
void AppendBoardFallback(SensorReport& report, const SystemRoot& root) {
  const auto zones = ListThermalZones(root);
  if (!zones) {
    report.notes.push_back("thermal: /sys/class/thermal not readable");
    return;
  }
  const ThermalZone* zone = ChooseBoardZone(*zones);
  if (zone == nullptr) {
    report.notes.push_back("thermal: no thermal zone with a reading");
    return;
  }
  // The dereference relies on the chosen zone having a reading. The range check below uses this
  // whole-degree value, so the number judged is also the number reported.
  const int celsius = MilliCelsiusToWhole(*zone->milliCelsius);
  const std::string label = "thermal_zone" + std::to_string(zone->index) + " " + zone->type;
  if (!BoardInRange(celsius)) {
    report.notes.push_back("thermal: " + label + " reads " + std::to_string(celsius) +
                           " °C, outside the board range 1-100");
    return;
  }
  report.readings.push_back({"board", label, double(celsius), kCelsiusUnit, "thermal"});
}

void AppendCpuUsage(SensorReport& report, const SystemRoot& root, std::chrono::milliseconds interval) {
  // Both samples must go through this one object, since usage is measured between them.
  CCpuUsage usage(root);
  // The first result is only tested for failure and its value is dropped; the percentage reported
  // comes from the second call.
  if (usage.GetUsage() < 0) {
    report.notes.push_back("usage: /proc/stat not readable or without the aggregate cpu line");
    return;
  }
  // Blocks the calling thread for the whole interval, so the report takes at least that long once
  // the first sample succeeds.
  std::this_thread::sleep_for(interval);
  const int percent = usage.GetUsage();
  if (percent < 0) {
    report.notes.push_back("usage: /proc/stat not readable on the second sample");
    return;
  }
  report.readings.push_back({"usage", "CPU", double(percent), "%", "proc-stat"});
}

void AppendMemory(SensorReport& report, const SystemRoot& root) {
  MemoryStatus status;
  // status is used only after a successful read, so a failure adds one note and none of the three
  // memory readings.
  if (!ReadMemoryStatus(root, status)) {
    report.notes.push_back("memory: /proc/meminfo not readable or without MemTotal/MemAvailable");
    return;
  }
  report.readings.push_back({"memory", "load", double(status.load), "%", "meminfo"});
  report.readings.push_back({"memory", "total", status.totalMiB, "MiB", "meminfo"});
  report.readings.push_back({"memory", "available", status.availableMiB, "MiB", "meminfo"});
}

}  // namespace

void AppendIdentityReadings(SensorReport& report, const SystemRoot& root, std::chrono::milliseconds usageInterval) {
  AppendProcessor(report, root);
  AppendBoardName(report, root);
  AppendBoardFallback(report, root);
  AppendCpuUsage(report, root, usageInterval);
  AppendMemory(report, root);
}

void AppendIdentityReadings(SensorReport& report, const SystemRoot& root) {
  // Picks the three-argument overload, so both entry points give the same report apart from the
  // sampling time.
  AppendIdentityReadings(report, root, kDefaultUsageInterval);
}

}  // namespace caldera
