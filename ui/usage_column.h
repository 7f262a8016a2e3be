#pragma once
// The LED-style usage columns: 20 segments of 5 % each, lit from the bottom.
#include <algorithm>

#include "model/settings.h"
#include "ui/canvas.h"

namespace caldera {

inline constexpr int kUsageSegments = 20;

// 0 % lights none, 1 % one, 100 % all twenty.
inline int LitSegments(int usagePercent) { return std::clamp((usagePercent + 4) / 5, 0, kUsageSegments); }

inline Argb UsageColour(int usagePercent, const Settings& settings) {
  if (usagePercent > settings.usageMost) return settings.usageMostColor.Argb();
  if (usagePercent > settings.usageNormal) return settings.usageMoreColor.Argb();
  return settings.usageNormalColor.Argb();
}

}  // namespace caldera
