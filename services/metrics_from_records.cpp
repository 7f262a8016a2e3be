/*
 * Builds a whole snapshot from the records on each call and keeps nothing between calls. The panel
 * temperatures come first, then the inventory's families, the two usage ratios, the alarm and the
 * build. A value that is missing still yields its family, only without a sample, and
 * ToPrometheusFamilies drops such a family later.
 */
#include "services/metrics_from_records.h"

#include "model/panel_temperatures.h"
#include "services/metrics_from_inventory.h"

namespace caldera {
namespace {

struct PanelLabel {
  PanelTemperatureKind kind;
  const char* label;
};
constexpr PanelLabel kPanelLabels[] = {
    {PanelTemperatureKind::kCpu, "cpu"},
    {PanelTemperatureKind::kGraphics, "gpu"},
    {PanelTemperatureKind::kDisk, "disk"},
    {PanelTemperatureKind::kBoard, "board"},
};

MetricFamilyValues PanelFamily(const SensorRecords& records) {
  MetricFamilyValues family{
      "caldera_panel_celsius", "Temperature each main-window panel shows, in degrees Celsius.", {}};
  for (const PanelLabel& panel : kPanelLabels) {
    if (const std::optional<float> value = PanelTemperature(records, panel.kind)) {
      family.samples.push_back({{{"kind", panel.label}}, double(*value)});
    }
  }
  return family;
}

MetricFamilyValues SingleValue(const char* name, const char* help, std::optional<double> value) {
  MetricFamilyValues family{name, help, {}};
  if (value) family.samples.push_back({{}, *value});
  return family;
}

// The usage reader gives -1 until it has two counts to compare.
std::optional<double> CpuUsageRatio(const SensorRecords& records) {
  // Only entry 0 is read, so an empty list has to be turned away first.
  if (records.cores.empty()) return std::nullopt;
  const int32_t usage = records.cores[0]->usage;
  // Whatever lies outside 0 to 100, the -1 included, gives no value; a usage of 37 becomes 0.37.
  if (usage < 0 || usage > 100) return std::nullopt;
  return usage / 100.0;
}

// A zero total means the memory status was never read.
std::optional<double> MemoryUsageRatio(const SensorRecords& records) {
  // Total and load come from this one copy, so the check below covers the load that is returned.
  const MemoryStatus memory = records.memory.snapshot();
  if (!(memory.totalMiB > 0)) return std::nullopt;
  return memory.load / 100.0;
}

}  // namespace

MetricsSnapshot BuildRecordMetrics(const MetricsInputs& inputs) {
  MetricsSnapshot snapshot;
  snapshot.push_back(PanelFamily(inputs.records));
  AppendInventoryMetrics(inputs.records.inventory.get(), inputs.records.choices.get(), snapshot);
  snapshot.push_back(
      SingleValue("caldera_cpu_usage_ratio", "Whole-processor usage, 0 to 1.", CpuUsageRatio(inputs.records)));
  snapshot.push_back(
      SingleValue("caldera_memory_usage_ratio", "Physical memory in use, 0 to 1.", MemoryUsageRatio(inputs.records)));
  std::optional<double> alarm;
  // No decision yet leaves the sample out, while a decision of false is served as 0.
  if (inputs.alarmActive) alarm = *inputs.alarmActive ? 1 : 0;
  snapshot.push_back(SingleValue("caldera_alarm_active", "1 while a reading is at or above its warning level.", alarm));
  // The version travels in the label; the sample's value is a constant 1.
  snapshot.push_back({"caldera_build_info", "The program's version.", {{{{"version", inputs.version}}, 1}}});
  return snapshot;
}

}  // namespace caldera
