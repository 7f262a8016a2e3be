#pragma once
// Physical memory load and sizes from /proc/meminfo.
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/sensor_records.h"
#include "sensors/system_root.h"

namespace caldera {

struct MemInfo {
  uint64_t totalKiB = 0;
  uint64_t availableKiB = 0;
};

// MemTotal and MemAvailable of a /proc/meminfo text (values in KiB, which
// the kernel writes as "kB"). Kernels before 3.14 have no MemAvailable; there
// MemFree + Buffers + Cached stands in. nullopt without MemTotal or without
// any availability figure.
std::optional<MemInfo> ParseMemInfo(std::string_view meminfo);

// Share of physical memory in use, (total - available) / total, in whole
// percent rounded to the nearest (halves up), 0..100; 0 when total is 0.
int32_t MemoryLoadPercent(uint64_t totalKiB, uint64_t availableKiB);

// load, totalMiB = total / 1024, availableMiB = available / 1024 (no rounding).
MemoryStatus MakeMemoryStatus(const MemInfo& info);

// Reads /proc/meminfo below root into status; false with status unchanged
// when the file cannot be read or parsed.
bool ReadMemoryStatus(const SystemRoot& root, MemoryStatus& status);

}  // namespace caldera
