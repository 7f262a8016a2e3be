/*
 * Runs one probe of an ATA or NVMe drive and gathers the answers, or the reason there are none, in
 * a DiskProbe. The ATA steps share that record: each helper sends its commands, stores what it
 * decoded and passes a failure to NoteFailure, which keeps just the first. Most failures do not
 * end the sequence, so a probe can hold both an error and usable data. Drives that were not opened
 * or were left suspended get a record with only a status and, where given, an error.
 */
#include "sensors/disk/disk_probe.h"

#include <algorithm>
#include <array>
#include <limits>

#include "sensors/disk/nvme_health_log.h"

namespace caldera {
namespace {

using Block = std::array<uint8_t, kSmartBlockBytes>;

void NoteFailure(DiskProbe& probe, const AtaResult& result) {
  if (probe.error != DeviceError::kNone) return;
  probe.error = result.error;
  probe.systemError = result.systemError;
}

// False also stands for a failed command or an answer without result registers; only a returned
// count register can report standby.
bool InStandby(IAtaDevice& device, DiskProbe& probe) {
  const AtaResult result = device.Execute(kCheckPowerMode, {});
  if (result.error != DeviceError::kNone) {
    NoteFailure(probe, result);
    return false;
  }
  probe.powerModeKnown = result.hasOutput;
  return result.hasOutput && IsStandbyPowerMode(result.output.count);
}

bool EnableSmart(IAtaDevice& device, DiskProbe& probe) {
  const AtaResult enabled = device.Execute(kSmartEnable, {});
  if (enabled.error == DeviceError::kNone) return true;
  NoteFailure(probe, enabled);
  // Set even when probe.error already holds an earlier failure, so the text and the code can come
  // from different commands.
  probe.errorText = "Error " + std::to_string(enabled.systemError) + " in reading SMART Enabled flag";
  return false;
}

void IdentifyDisk(IAtaDevice& device, DiskProbe& probe) {
  Block identify{};
  const AtaResult identified = device.Execute(kIdentifyDevice, identify);
  if (identified.error == DeviceError::kNone) {
    probe.identity = DecodeIdentify(identify);
  } else {
    NoteFailure(probe, identified);
  }
}

void ReadSmartAttributes(IAtaDevice& device, DiskProbe& probe) {
  Block data{};
  const AtaResult read = device.Execute(kSmartReadData, data);
  if (read.error == DeviceError::kNone) {
    probe.attributes = ParseSmartAttributes(data);
  } else {
    NoteFailure(probe, read);
  }
  Block thresholds{};
  // Asked for even if the data read failed; the attribute list is then still empty.
  const AtaResult limits = device.Execute(kSmartReadThresholds, thresholds);
  if (limits.error == DeviceError::kNone) {
    ApplySmartThresholds(thresholds, probe.attributes);
  } else {
    NoteFailure(probe, limits);
  }
}

}  // namespace

DiskProbe ProbeAtaDisk(IAtaDevice& device) {
  DiskProbe probe;
  if (InStandby(device, probe)) {
    probe.status = DiskProbeStatus::kStandby;
    return probe;
  }
  // A driver that takes no pass-through requests, or a user who may not send
  // them, will not get further with the next ones either.
  if (probe.error == DeviceError::kUnsupported || probe.error == DeviceError::kPermissionDenied) return probe;
  if (EnableSmart(device, probe)) IdentifyDisk(device, probe);
  ReadSmartAttributes(device, probe);  // asked for even when enabling failed
  probe.reading = ReadTemperatureAttributes(probe.attributes);
  // When the sum is zero the status stays at its default, kNoSmartData, even if each command
  // succeeded.
  if (probe.reading.idSum > 0) {
    probe.status = DiskProbeStatus::kRead;
    probe.source = "smart";
  }
  return probe;
}

DiskProbe ProbeNvmeDisk(INvmeDevice& device) {
  DiskProbe probe;
  std::array<uint8_t, kNvmeHealthLogBytes> log{};
  const DeviceError error = device.ReadLogPage(kNvmeHealthLogId, log);
  NvmeHealth health;
  if (error != DeviceError::kNone || !ParseNvmeHealthLog(log, health)) {
    // A log that arrived but did not parse is reported as a failed command.
    probe.error = error == DeviceError::kNone ? DeviceError::kCommandFailed : error;
    return probe;
  }
  probe.status = DiskProbeStatus::kRead;
  probe.source = "nvme-log";
  DiskAttributeReading& r = probe.reading;
  // Zero kelvin counts as no reading, so neither a raw value nor a temperature is stored.
  if (health.temperatureKelvin != 0) {
    r.hasLastRaw = true;
    r.lastRaw = health.temperatureCelsius;
    // lastRaw keeps an out-of-range value; only the temperature list is limited.
    if (r.lastRaw >= kMinDiskTemperature && r.lastRaw <= kMaxDiskTemperature) r.temperatures.push_back(r.lastRaw);
  }
  r.hasPowerOnHours = true;
  // Hours beyond 2147483647 are held at that value, so they fit the int.
  r.powerOnHours = int(std::min<int64_t>(health.powerOnHours, std::numeric_limits<int32_t>::max()));
  for (std::size_t i = 0; i < health.sensorKelvin.size(); ++i) {
    const int kelvin = health.sensorKelvin[i];
    // Empty slots are skipped without renumbering: if only index 2 is filled, it is listed as
    // sensor 3.
    if (kelvin != 0) probe.nvmeSensors.emplace_back(int(i) + 1, kelvin - kNvmeKelvinOffset);
  }
  return probe;
}

DiskProbe UnreadableDisk(DeviceError error, int systemError) {
  DiskProbe probe;
  probe.status = DiskProbeStatus::kUnreadable;
  probe.error = error;
  probe.systemError = systemError;
  return probe;
}

DiskProbe SuspendedDisk() {
  DiskProbe probe;
  probe.status = DiskProbeStatus::kSuspended;
  return probe;
}

}  // namespace caldera
