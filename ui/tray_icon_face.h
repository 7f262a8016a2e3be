#pragma once
// What the tray icon shows of the current reading: the value as whole
// digits, a short kind label, the kind's colour and the level bar's colour
// and length, by the same thresholds as the floating strip's bar.
#include <optional>
#include <string>

#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/strip_rotation.h"

namespace caldera {

struct TrayIconFace {
  std::string digits;  // "45"; at most three digits
  std::string kind;    // "CPU", "显卡", ...
  Argb kindColour = 0;
  Argb barColour = 0;
  int barPercent = 0;  // 0 ... 100
  bool operator==(const TrayIconFace&) const = default;
};

inline constexpr Argb kTrayBarNormal = 0xFF7DC400;
inline constexpr Argb kTrayBarWarm = 0xFFFA9800;
inline constexpr Argb kTrayBarHot = 0xFFFA2C00;
// The kinds without a colour setting: CPU usage white, memory lavender, so
// the two usages are told apart by the small icon's top line.
inline constexpr Argb kTrayMemoryColour = 0xFFA890FF;

TrayIconFace TrayIconFaceFor(const RotationShown& shown, const Settings& settings);

// The icon's tooltip: the program's name as its title, and under it the
// reading shown, once there is one. A StatusNotifier host shows the whole
// text where it would otherwise name the item by the application name.
std::string TrayToolTip(const std::optional<RotationShown>& shown);

}  // namespace caldera
