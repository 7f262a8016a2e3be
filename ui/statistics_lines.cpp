/*
 * Builds the text lines in one pass from the sensor records: StatisticsLines skips absent kinds,
 * FiguresFor picks three figures for each remaining one, and FormatLine prints them. Processor and
 * disk figures are condensed from several cores or disks, while graphics and board figures are
 * copied from a single record. Nothing is stored between calls.
 */
#include "ui/statistics_lines.h"

#include <algorithm>
#include <cstdio>

#include "model/user_texts.h"
#include "ui/panel_placement.h"

namespace caldera {

using main_window_layout::PanelKind;

StatisticsFigures CpuStatistics(const SensorRecords& records) {
  if (records.cores.empty()) return {};
  // Starts from the first core, which the check above guarantees; the pointers in cores must not
  // be null.
  StatisticsFigures figures{records.cores[0]->maximum, records.cores[0]->minimum, 0};
  float averageSum = 0;
  for (const auto& core : records.cores) {
    figures.maximum = std::max(figures.maximum, core->maximum.get());
    figures.minimum = std::max(figures.minimum, core->minimum.get());
    averageSum += core->average;
  }
  // With minima 30 and 35 and averages 32 and 34, the mean 33 is raised to 35.
  figures.average = std::max(averageSum / static_cast<float>(records.cores.size()), figures.minimum);
  return figures;
}

StatisticsFigures DiskStatistics(const DiskTable& disks) {
  // The clamp keeps a count outside the range from running past the per-disk arrays.
  const int count = std::clamp(disks.diskCount.get(), 0, kMaxDisks);
  for (int i = 0; i < count; ++i) {
    if (disks.maximum[i] > 0) return {disks.maximum[i], disks.minimum[i], disks.average[i]};
  }
  return {};
}

namespace {

StatisticsFigures FiguresOf(const SensorStat& stat) { return {stat.maximum, stat.minimum, stat.average}; }

StatisticsFigures FiguresFor(const SensorRecords& records, PanelKind kind) {
  switch (kind) {
    case PanelKind::kCpu: return CpuStatistics(records);
    case PanelKind::kGraphics: return FiguresOf(records.gpu);
    case PanelKind::kDisk: return DiskStatistics(records.disks);
    case PanelKind::kBoard: return FiguresOf(records.board);
  }
  return {};
}

std::string FormatLine(PanelKind kind, StatisticsFigures f) {
  char text[160];
  // The enum value is the index, so the order of PanelKind and of kStatisticsFormats must agree,
  // and each format must take three doubles. Text beyond 159 characters is cut.
  std::snprintf(text, sizeof(text), kStatisticsFormats[static_cast<int>(kind)], double(f.maximum), double(f.minimum),
                double(f.average));
  return text;
}

}  // namespace

std::vector<StatisticsLine> StatisticsLines(const SensorRecords& records) {
  std::vector<StatisticsLine> lines;
  for (PanelKind kind : {PanelKind::kCpu, PanelKind::kGraphics, PanelKind::kDisk, PanelKind::kBoard}) {
    if (KindPresent(records, kind)) lines.push_back({kind, FormatLine(kind, FiguresFor(records, kind))});
  }
  return lines;
}

}  // namespace caldera
