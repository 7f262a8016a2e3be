#pragma once
// Bounds that keep the rotation and the cleanup timer from running
// without pause. The settings file and the dialog's typed fields may hold any
// number; every loop or timer built from these settings goes through here.
#include <algorithm>
#include <cstdint>

namespace caldera {

inline constexpr int32_t kMinRotationSeconds = 1;
inline constexpr int32_t kMaxRotationSeconds = 6000;
inline constexpr int32_t kMinCleanupMinutes = 1;
inline constexpr int32_t kMaxCleanupMinutes = 1000;
inline constexpr uint8_t kRotationItemBits = 0x3F;  // the six rotating readings

// Seconds each rotating reading stays: "RefreshTime" within 1..6000.
constexpr int32_t RotationStepSeconds(int32_t refreshTime) {
  return std::clamp(refreshTime, kMinRotationSeconds, kMaxRotationSeconds);
}

// Minutes between timed cleanups: "MemManagerTime" within 1..1000.
constexpr int32_t CleanupIntervalMinutes(int32_t memManagerTime) {
  return std::clamp(memManagerTime, kMinCleanupMinutes, kMaxCleanupMinutes);
}

// False when "ShowInfoType" enables none of the six readings: the rotation
// thread then shows nothing and still waits one full step before looking again.
constexpr bool HasRotatingItem(uint8_t showInfoType) { return (showInfoType & kRotationItemBits) != 0; }

}  // namespace caldera
