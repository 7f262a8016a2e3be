#pragma once
// The whole-processor usage sampler over /proc/stat. One instance lives as
// long as its owner; calls must not overlap.
#include "sensors/system_root.h"
#include "sensors/usage/cpu_usage_sampler.h"

namespace caldera {

class CCpuUsage {
 public:
  explicit CCpuUsage(SystemRoot root) : root_(std::move(root)) {}

  // Percent of processor time spent busy since the previous call (0..100);
  // 0 on the first successful call, which primes the sampler; -1 when
  // /proc/stat cannot be read or has no aggregate cpu line.
  int GetUsage();

 private:
  SystemRoot root_;
  CpuUsageSampler sampler_;
};

}  // namespace caldera
