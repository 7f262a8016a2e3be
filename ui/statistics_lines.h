#pragma once
// The lines of the statistics pop-out: maximum, minimum and average of each
// present sensor kind.
#include <string>
#include <vector>

#include "model/sensor_records.h"
#include "ui/main_window_layout.h"

namespace caldera {

struct StatisticsFigures {
  float maximum = 0, minimum = 0, average = 0;
  bool operator==(const StatisticsFigures&) const = default;
};

// Over all cores: the largest maximum, the largest minimum, and the mean of
// the averages, raised to that minimum when it is lower. Zero without cores.
StatisticsFigures CpuStatistics(const SensorRecords& records);
// The first disk whose maximum is above 0; zero when none is.
StatisticsFigures DiskStatistics(const DiskTable& disks);

struct StatisticsLine {
  main_window_layout::PanelKind kind;
  std::string text;
};

// One line per present kind, in the order CPU, graphics card, disk, board.
std::vector<StatisticsLine> StatisticsLines(const SensorRecords& records);

}  // namespace caldera
