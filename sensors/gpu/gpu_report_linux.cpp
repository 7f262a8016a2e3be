/*
 * Adds the graphics cards and their temperatures to a sensor report. The cards are listed first
 * because their PCI addresses and captions serve as the lookup table that labels the readings.
 * Each reader's scan is then split: values in range become readings, the others become notes,
 * followed by the scan's own notes.
 */
#include "sensors/gpu/gpu_report.h"

#include <vector>

#include "sensors/gpu/amd_gpu.h"
#include "sensors/gpu/drm_cards.h"
#include "sensors/gpu/gpu_names.h"
#include "sensors/gpu/nvidia_gpu.h"
#include "sensors/gpu/nvml_library.h"
#include "sensors/reading_ranges.h"

namespace caldera {
namespace {

struct NamedCard {
  std::string address;
  std::string caption;
};

std::vector<NamedCard> NoteCards(SensorReport& report, const SystemRoot& root) {
  std::vector<NamedCard> named;
  const auto cards = ListDrmCards(root);
  if (cards.empty()) report.notes.push_back("drm: no graphics card in /sys/class/drm");
  for (const auto& card : cards) {
    NamedCard entry{card.deviceName, DrmCardCaption(root, card)};
    std::string note = "drm: card" + std::to_string(card.number) + " " + card.deviceName;
    if (!card.driver.empty()) note += " (" + card.driver + ")";
    report.notes.push_back(note + ": " + entry.caption);
    named.push_back(std::move(entry));
  }
  return named;
}

// Prefers the caption of the card at the same PCI address, then the reading's own name. A bare
// driver name says little about which card is meant, so an unmatched "amdgpu" reading at
// 0000:03:00.0 is labelled with that address.
std::string ReadingLabel(const GpuTemperature& reading, const std::vector<NamedCard>& cards) {
  for (const auto& card : cards) {
    // Without the empty test, a reading that has no address would match a card whose device link
    // could not be read.
    if (!reading.pciAddress.empty() && card.address == reading.pciAddress) return card.caption;
  }
  if (!reading.name.empty() && reading.name != "amdgpu" && reading.name != "radeon" && reading.name != "nouveau") {
    return reading.name;
  }
  return reading.pciAddress.empty() ? reading.name : reading.pciAddress;
}

// The NVIDIA check works on whole degrees, so 45.9 is tested as 45; the AMD check sees the
// fraction.
bool InDiscoveryRange(const GpuTemperature& reading, bool amd) {
  return amd ? AmdGpuInRange(reading.celsius)
             : NvidiaGpuInRange(static_cast<int>(reading.celsius), kNvidiaMinimumAtDiscovery);
}

void AppendScan(SensorReport& report, const GpuTemperatureScan& scan, const std::vector<NamedCard>& cards, bool amd) {
  for (const auto& reading : scan.readings) {
    const std::string label = ReadingLabel(reading, cards);
    if (!InDiscoveryRange(reading, amd)) {
      report.notes.push_back(reading.source + ": " + label + ": " + std::to_string(reading.celsius) +
                             " °C is outside the graphics range");
      continue;
    }
    report.readings.push_back({"gpu", label, reading.celsius, kCelsiusUnit, reading.source});
  }
  report.notes.insert(report.notes.end(), scan.notes.begin(), scan.notes.end());
}

}  // namespace

void AppendGpuReadings(SensorReport& report, GpuSensors& gpu) {
  const auto cards = NoteCards(report, gpu.root());
  // Loads only when nothing is loaded, so a report does not replace a list already in use.
  if (!gpu.IsAdlLoaded()) gpu.LoadAdl();
  AppendScan(report, gpu.amd().ReadAll(), cards, true);
  AppendScan(report, gpu.nvidia().ReadAll(), cards, false);
}

}  // namespace caldera
