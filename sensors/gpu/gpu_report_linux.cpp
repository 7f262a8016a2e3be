#include "sensors/gpu/gpu_report.h"

#include <vector>

#include "sensors/gpu/amd_gpu.h"
#include "sensors/gpu/drm_cards.h"
#include "sensors/gpu/gpu_names.h"
#include "sensors/gpu/nvidia_gpu.h"
#include "sensors/gpu/nvml_library.h"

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

std::string ReadingLabel(const GpuTemperature& reading, const std::vector<NamedCard>& cards) {
  for (const auto& card : cards) {
    if (!reading.pciAddress.empty() && card.address == reading.pciAddress) return card.caption;
  }
  if (!reading.name.empty() && reading.name != "amdgpu" && reading.name != "radeon" && reading.name != "nouveau") {
    return reading.name;
  }
  return reading.pciAddress.empty() ? reading.name : reading.pciAddress;
}

void AppendScan(SensorReport& report, const GpuTemperatureScan& scan, const std::vector<NamedCard>& cards) {
  for (const auto& reading : scan.readings) {
    report.readings.push_back({"gpu", ReadingLabel(reading, cards), reading.celsius, "°C", reading.source});
  }
  report.notes.insert(report.notes.end(), scan.notes.begin(), scan.notes.end());
}

}  // namespace

void AppendGpuReadings(SensorReport& report, const SystemRoot& root, const std::string& nvmlLibrary) {
  const auto cards = NoteCards(report, root);
  AmdGpuReader amd(root);
  amd.LoadAdl();
  AppendScan(report, amd.ReadAll(), cards);
  NvidiaGpuReader nvidia(root, nvmlLibrary);
  AppendScan(report, nvidia.ReadAll(), cards);
}

void AppendGpuReadings(SensorReport& report, const SystemRoot& root) {
  AppendGpuReadings(report, root, DefaultNvmlLibrary());
}

}  // namespace caldera
