/*
 * Turns the reader's per-disk state into report lines and notes. One SMART pass runs first, and
 * its result decides whether the kernel's drive sensors are read as well. Each disk then adds its
 * SMART values, a sensor value if there is one in range, and a note when its probe did not end in
 * kRead. A disk can therefore have both a reading and a note.
 */
#include "sensors/disk/disk_report.h"

#include <cstring>

#include "sensors/reading_ranges.h"

namespace caldera {
namespace {

constexpr const char* kKind = "disk";

std::string Label(const DiskSmartEntry& state) { return state.disk.name + " " + state.displayName; }

std::string ProblemNote(const DiskSmartEntry& state) {
  const DiskProbe& probe = state.probe;
  // A disk with no SMART transport has no node, so its name stands in.
  const std::string node = state.disk.deviceNode.empty() ? state.disk.name : state.disk.deviceNode;
  switch (probe.status) {
    case DiskProbeStatus::kRead: return {};
    case DiskProbeStatus::kStandby: return "disk " + state.disk.name + ": in standby, not woken for SMART";
    case DiskProbeStatus::kSuspended: return "disk " + state.disk.name + ": runtime-suspended, not woken";
    case DiskProbeStatus::kUnreadable:
      return "disk " + state.disk.name + ": " + node + ": " + DeviceErrorText(probe.error) +
             (probe.systemError ? std::string(" (") + std::strerror(probe.systemError) + ")" : std::string());
    case DiskProbeStatus::kNoSmartData: break;
  }
  if (state.disk.transport == DiskTransport::kNone) return "disk " + state.disk.name + ": no SMART transport";
  std::string note = "disk " + state.disk.name + ": " + node + ": no SMART data";
  if (probe.error != DeviceError::kNone) note += std::string(" (") + DeviceErrorText(probe.error) + ")";
  return note;
}

void AppendSmartReadings(SensorReport& report, const DiskSmartEntry& state) {
  const DiskAttributeReading& r = state.probe.reading;
  if (!r.temperatures.empty()) {
    // The list holds in-range values in order, and the last one is reported.
    report.readings.push_back({kKind, Label(state), double(r.temperatures.back()), kCelsiusUnit, state.probe.source});
  }
  if (r.hasPowerOnHours)
    report.readings.push_back({kKind, Label(state), double(r.powerOnHours), "h", state.probe.source});
}

}  // namespace

void AppendDiskReadings(SensorReport& report, SmartReader& reader) {
  DiskTable table;
  int lastRaw = 0;
  const bool smart = reader.ReadDiskTemperatures(table, lastRaw);
  const auto disks = reader.disks();
  // The fallback is all or nothing: once the pass reports SMART data, no disk gets a kernel sensor
  // value, even one that gave no data itself.
  const auto sensors = smart ? std::vector<DiskSensorReading>() : reader.ReadDiskTemperatureHwmon();
  for (std::size_t d = 0; d < disks.size(); ++d) {
    AppendSmartReadings(report, disks[d]);
    // Sensors are matched to disks by position; the size test also covers the empty list of the
    // SMART case.
    if (d < sensors.size() && DiskInRange(sensors[d].celsius)) {
      report.readings.push_back({kKind, Label(disks[d]), sensors[d].celsius, kCelsiusUnit, sensors[d].source});
    }
    // A disk that was read gives an empty note, so nothing is added for it.
    if (const std::string note = ProblemNote(disks[d]); !note.empty()) report.notes.push_back(note);
  }
  if (disks.empty()) report.notes.push_back("disk: no whole disks in /sys/block");
}

}  // namespace caldera
