#pragma once
// Processor identity: the CPUID vendor string and the family, model and
// stepping decoded from CPUID leaf 1. Written once at discovery.
#include <cstdint>
#include <string>
#include <string_view>

#include "sensors/system_root.h"

namespace caldera {

inline constexpr std::string_view kIntelVendor = "GenuineIntel";
inline constexpr std::string_view kAmdVendor = "AuthenticAMD";

struct CpuIdentity {
  std::string vendor;  // 12 characters, e.g. "GenuineIntel"; empty when unknown
  int32_t family = 0;
  int32_t model = 0;
  int32_t stepping = 0;
};

// Vendor from leaf 0 (EBX, EDX, ECX in that order); family, model and
// stepping from leaf 1 EAX, always adding the extended family and model.
CpuIdentity DecodeCpuId(uint32_t leaf0Ebx, uint32_t leaf0Edx, uint32_t leaf0Ecx, uint32_t leaf1Eax);

// Executes CPUID on this processor; an empty identity where there is no CPUID.
CpuIdentity IdentifyCpu();

// The same identity from /proc/cpuinfo text (first processor's "vendor_id",
// "cpu family", "model", "stepping"), for recorded machines; fields missing
// from the text stay at their defaults.
CpuIdentity ParseCpuinfoIdentity(std::string_view cpuinfo);

// The processor the root describes: the CPUID instruction on the live
// system, /proc/cpuinfo of a recorded tree (empty identity without one).
CpuIdentity IdentifyCpuOf(const SystemRoot& root);

// Case-insensitive vendor comparison.
bool IsVendor(const CpuIdentity& cpu, std::string_view vendor);

}  // namespace caldera
