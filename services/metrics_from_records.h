#pragma once
// The program's readings as metrics: the four panels, every reading of the
// inventory, the CPU and memory usage, the alarm and the build. A reading the program does not have is left
// out, never served as 0.
#include <optional>
#include <string>

#include "model/sensor_records.h"
#include "services/metrics_snapshot.h"

namespace caldera {

struct MetricsInputs {
  const SensorRecords& records;
  std::optional<bool> alarmActive;  // none until the first alarm decision
  std::string version;
};

MetricsSnapshot BuildRecordMetrics(const MetricsInputs& inputs);

}  // namespace caldera
