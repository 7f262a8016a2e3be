#include "services/history_refill.h"

#include <optional>

namespace caldera {
namespace {

int32_t Truncated(const std::optional<float>& value) { return value ? static_cast<int32_t>(*value) : 0; }

// A kind the stored sample holds no value for stays absent: the graph leaves
// a gap in its line, where a 0 would read as a real temperature.
HistorySample ToGraphSample(const StoredSample& stored) {
  const HistoryValues& v = stored.values;
  return {
      .cpu = Truncated(v[kHistoryCpu]),
      .gpu = Truncated(v[kHistoryGpu]),
      .disk = Truncated(v[kHistoryDisk]),
      .board = Truncated(v[kHistoryBoard]),
      .cpuAbsent = !v[kHistoryCpu],
      .gpuAbsent = !v[kHistoryGpu],
      .diskAbsent = !v[kHistoryDisk],
      .boardAbsent = !v[kHistoryBoard],
  };
}

}  // namespace

HistoryBuffer RefillHistory(const std::vector<StoredSample>& samples, int64_t now) {
  if (samples.empty()) return {};
  const int64_t segment = samples.back().stamp.segment;
  std::vector<std::optional<HistorySample>> slots(kHistoryCapacity);
  for (const StoredSample& sample : samples) {
    const int64_t age = now - sample.stamp.time;
    if (sample.stamp.segment != segment || age < 0 || age >= kHistoryRefillSeconds) continue;
    slots[kHistoryCapacity - 1 - std::size_t(age / 2)] = ToGraphSample(sample);
  }
  HistoryBuffer history;
  for (const auto& slot : slots) {
    if (slot) history.push_back(*slot);
    else if (!history.empty()) history.push_back(HistorySample{.taken = false});
  }
  return history;
}

}  // namespace caldera
