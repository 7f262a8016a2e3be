#pragma once
// Whole-processor usage from the kernel's processor-time counters: the busy
// share of the time elapsed between two samples.
#include <cstdint>
#include <optional>
#include <string_view>

namespace caldera {

// Idle and elapsed time since boot summed over all CPUs, in clock ticks.
struct CpuTimeSample {
  uint64_t idle = 0;
  uint64_t elapsed = 0;
};

// Parses the aggregate "cpu" line of a /proc/stat text ("cpu  user nice
// system idle iowait irq softirq steal guest guest_nice"). idle = idle +
// iowait; elapsed = the sum of the first eight fields (guest time is already
// part of user and nice). Older kernels write fewer fields; at least four
// are needed, else nullopt.
std::optional<CpuTimeSample> ParseAggregateCpuTimes(std::string_view procStat);

// Turns consecutive samples into percentages.
class CpuUsageSampler {
 public:
  // First sample: stored, returns 0. Later samples: (1 - idle delta / elapsed
  // delta) x 100 + 0.5, truncated toward zero and held to 0..100 (the
  // kernel's iowait can step backwards, which would read above 100); the
  // sample is stored. A sample with no elapsed time since the previous one
  // carries no information and returns the previous result.
  int Next(const CpuTimeSample& sample);

 private:
  bool first_ = true;
  CpuTimeSample previous_;
  int lastUsage_ = 0;
};

}  // namespace caldera
