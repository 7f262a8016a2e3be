/*
 * Turns the current sensor records into display lines: a table in display order decides which
 * readings are shown, and each of those gets its label, formatted value and threshold colour.
 * Nothing is kept between calls, so the number of lines can change from one call to the next.
 */
#include "ui/detail_popup_lines.h"

#include <cmath>
#include <cstdio>

#include "model/alarm_options.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

// DetailPopupLines casts a temperature's item straight to AlarmKind, so both enums must keep the
// same order.
static_assert(int(DetailItem::kBoard) == int(AlarmKind::kBoard), "temperature lines follow the alarm's kinds");

// NaN fails both comparisons and so hides its line.
bool PlausibleTemperature(float t) { return t > 0.0f && t < 130.0f; }

std::string Formatted(const char* format, float value) {
  char text[48];
  std::snprintf(text, sizeof text, format, double(value));
  return text;
}

}  // namespace

// high is tested first and wins if the limits overlap. With high 80 and normal 60, 79.9 truncates
// to 79 and is warm; positive infinity is hot, NaN is normal.
Argb DetailValueColour(float value, int high, int normal) {
  // Wild readings (far beyond any int) are simply hot or not; never cast them.
  const double v = std::isfinite(value) ? std::trunc(double(value)) : (value > 0 ? 1e300 : -1e300);
  if (v >= high) return kDetailHot;
  if (v >= normal) return kDetailWarm;
  return kDetailNormal;
}

std::vector<DetailLine> DetailPopupLines(const SensorRecords& records, const Settings& settings) {
  const bool haveCores = !records.cores.empty();
  const float cpu = haveCores ? records.cores[0]->current.get() : 0.0f;
  float disk = records.disks.current[0].get();
  // The second disk stands in only when the first reads exactly 0.
  if (records.disks.diskCount.get() > 1 && disk == 0.0f) disk = records.disks.current[1].get();
  const struct {
    DetailItem item;
    bool shown;
    float value;
  } candidates[] = {
      {DetailItem::kCpu, haveCores && PlausibleTemperature(cpu), cpu},
      {DetailItem::kGpu, PlausibleTemperature(records.gpu.current.get()), records.gpu.current.get()},
      {DetailItem::kDisk, PlausibleTemperature(disk), disk},
      {DetailItem::kBoard, PlausibleTemperature(records.board.current.get()), records.board.current.get()},
      {DetailItem::kCpuUsage, haveCores, haveCores ? float(records.cores[0]->usage.get()) : 0.0f},
      {DetailItem::kMemory, true, float(records.memory.load.get())},
  };
  std::vector<DetailLine> lines;
  for (const auto& c : candidates) {
    if (!c.shown) continue;
    const bool usage = c.item == DetailItem::kCpuUsage || c.item == DetailItem::kMemory;
    // Usages share one pair of limits; each temperature has its own upper limit but shares
    // normalTemp.
    const Argb colour =
        usage ? DetailValueColour(c.value, settings.usageMost, settings.usageNormal)
              : DetailValueColour(c.value, AlarmLimitOf(settings, AlarmKind(int(c.item))), settings.normalTemp);
    lines.push_back({c.item, kDetailLabels[int(c.item)],
                     Formatted(usage ? kDetailUsageFormat : kDetailTemperatureFormat, c.value), colour});
  }
  return lines;
}

}  // namespace caldera
