#pragma once
// The ranges a temperature must fall in before it counts as a reading. The
// physical range applies to every sensor as it is read; the per-kind ranges
// are the ones discovery, the board-and-disk pass, the rescan and the
// `--sensors` report apply to what the readers give.
#include <cmath>

namespace caldera {

// Nothing in a desktop or laptop reports below -60 °C or above 200 °C and
// keeps working: outside lies a driver's placeholder (absolute zero,
// -273150 millidegrees), a wrapped counter or a hostile file.
inline constexpr double kMinPhysicalCelsius = -60.0;
inline constexpr double kMaxPhysicalCelsius = 200.0;

constexpr bool IsPhysicalCelsius(double celsius) {
  return celsius >= kMinPhysicalCelsius && celsius <= kMaxPhysicalCelsius;  // false for NaN
}

// The motherboard: above 0, at most 100.
constexpr bool BoardInRange(double celsius) { return celsius > 0 && celsius <= 100; }

// A disk: 1 to 149.
constexpr bool DiskInRange(double celsius) { return celsius >= 1 && celsius <= 149; }

// The AMD graphics reading: strictly between 1 and 150.
constexpr bool AmdGpuInRange(double celsius) { return celsius > 1 && celsius < 150; }

// The NVIDIA reading: minimum (1 at discovery, 2 at a rescan) to 149.
constexpr bool NvidiaGpuInRange(int celsius, int minimum) { return celsius >= minimum && celsius <= 149; }
inline constexpr int kNvidiaMinimumAtDiscovery = 1;
inline constexpr int kNvidiaMinimumAtRescan = 2;

}  // namespace caldera
