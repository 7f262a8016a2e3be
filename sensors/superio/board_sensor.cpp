/*
 * Chooses one source for the motherboard temperature and reads it on demand. Discover prefers a
 * chip the kernel already drives and turns to port detection only when no kernel driver holds the
 * chip and the port owners are known; each refusal leaves a note. The choice is kept in kind_,
 * which ReadBoardTemperature follows on every call. Kernel channels are reduced to the same form
 * as port channels, so BoardRule serves both.
 */
#include "sensors/superio/board_sensor.h"

#include <array>
#include <cstdio>

#include "sensors/superio/board_temperature.h"

namespace caldera {
namespace {

constexpr std::array<std::string_view, 5> kSuperIOHwmonPrefixes = {"nct6", "it8", "f71", "f8", "w836"};
constexpr std::array<std::string_view, 4> kBoardLabels = {"SYSTIN", "CPUTIN", "AUXTIN", "AUXTIN0"};

// Zero marks an unusable channel, since BoardRule passes over values that are not positive. A
// reading of 127 thus becomes 0 and cannot win as the lowest.
float Plausible(double t) { return (t >= 1 && t <= 125) ? static_cast<float>(t) : 0.0f; }

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace

bool IsSuperIOHwmonName(std::string_view name) {
  for (const auto prefix : kSuperIOHwmonPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

std::vector<float> HwmonBoardChannels(const HwmonDevice& device) {
  std::vector<float> labelled;
  for (const auto label : kBoardLabels) {
    for (const auto& t : device.temperatures) {
      if (t.label == label) labelled.push_back(Plausible(t.celsius));
    }
  }
  // A labelled input counts even when its reading was set to 0, so a chip with known labels never
  // falls back to temp1..temp3.
  if (!labelled.empty()) return labelled;
  std::vector<float> first3;
  for (const auto& t : device.temperatures) {
    if (t.index >= 1 && t.index <= 3) first3.push_back(Plausible(t.celsius));
  }
  // The IT8728 reports channel 0 on all three channels, as its port driver does.
  if (device.name == "it8728" && !first3.empty() && first3[0] > 0) first3.assign(first3.size(), first3[0]);
  return first3;
}

BoardSensor BoardSensor::Discover(Inputs inputs) {
  BoardSensor sensor;
  sensor.scanSuperIOHwmon_ = inputs.scanSuperIOHwmon;
  const auto kernelChips = inputs.scanSuperIOHwmon ? inputs.scanSuperIOHwmon() : std::vector<HwmonDevice>{};
  if (!kernelChips.empty()) {
    sensor.kind_ = Kind::kHwmon;
    // Only the path is kept, not the device with its temperatures, because each later read scans
    // again for fresh values.
    sensor.hwmonPath_ = kernelChips.front().path;
    sensor.source_ = "hwmon:" + kernelChips.front().name;
    return sensor;
  }
  // A claim by a kernel driver ends the search even without an hwmon device: probing the ports
  // beside that driver could disturb its register accesses.
  if (const auto driver = inputs.claims.SuperIODriver()) {
    sensor.notes_.push_back("superio: ports owned by the kernel driver " + *driver +
                            ", which shows no hwmon device; ports left alone");
    return sensor;
  }
  if (inputs.api == nullptr || !inputs.portsAccessible) {
    sensor.notes_.push_back("superio: " +
                            (inputs.portsProblem.empty() ? std::string("no port access") : inputs.portsProblem));
    return sensor;
  }
  if (!inputs.claims.usable()) {
    sensor.notes_.push_back("superio: /proc/ioports does not show the port owners; ports left alone");
    return sensor;
  }
  DetectOptions options = inputs.detect;
  // The claims are captured by value, so the callback does not depend on the lifetime of inputs.
  options.portsInUse = [claims = inputs.claims](uint16_t first, uint16_t last) { return claims.Claimed(first, last); };
  sensor.detector_ = DetectSuperIO(*inputs.api, options);
  if (sensor.detector_.empty()) {
    sensor.notes_.push_back("superio: no supported chip found at 0x2E or 0x4E");
    return sensor;
  }
  // The first chip names the source because the free ReadBoardTemperature also reads the first
  // one.
  const SuperIOChip& chip = sensor.detector_.chips().front();
  sensor.kind_ = Kind::kPorts;
  sensor.source_ = "superio:" + chip.driverName + " " + Hex16(chip.chipId);
  return sensor;
}

int BoardSensor::ReadBoardTemperature() {
  switch (kind_) {
    case Kind::kNone: return 0;
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    case Kind::kPorts: return caldera::ReadBoardTemperature(detector_);
    case Kind::kHwmon: break;
  }
  if (!scanSuperIOHwmon_) return 0;
  for (const auto& device : scanSuperIOHwmon_()) {
    if (device.path == hwmonPath_) return BoardRule(HwmonBoardChannels(device));
  }
  return 0;  // the device went away
}

}  // namespace caldera
