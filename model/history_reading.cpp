/*
 * Copies the current sensor records into one history reading, with an absent value wherever the
 * sensor's flag is clear or there are no cores.
 */
#include "model/history_reading.h"

namespace caldera {
namespace {

std::optional<float> When(bool present, float value) {
  if (!present) return std::nullopt;
  return value;
}

}  // namespace

float HottestCoreCurrent(const SensorRecords& records) {
  float hottest = 0;
  for (std::size_t i = 0; i < records.cores.size(); ++i) {
    const float current = records.cores[i]->current;
    // The first core seeds the maximum, so cores at -5 and -8 give -5, not the initial 0.
    if (i == 0 || current > hottest) hottest = current;
  }
  return hottest;
}

HistoryValues TakeHistoryValues(const SensorRecords& records) {
  const SensorFlags& flags = records.flags;
  const bool haveCores = !records.cores.empty();
  // Worked out ahead because When's arguments are evaluated even when the value is absent, and
  // cores[0] must not be touched without cores.
  const float usage = haveCores ? float(records.cores[0]->usage.get()) : 0.0f;
  return {
      When(flags.cpuValid && haveCores, HottestCoreCurrent(records)),
      When(flags.gpuValid, records.gpu.current),
      When(flags.diskValid, HistoryDisk(records.disks)),
      When(flags.boardValid, records.board.current),
      When(haveCores, usage),
      float(records.memory.load.get()),
  };
}

}  // namespace caldera
