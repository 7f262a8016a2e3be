/*
 * Turns one RotationShown into the plain values the tray painter needs, and into the tooltip text;
 * nothing is drawn here. TrayIconFaceFor looks up the label and colour by item index and takes the
 * bar's level and length from BarLevelFor and BarWidth.
 */
#include "ui/tray_icon_face.h"

#include <algorithm>
#include <cmath>

#include "model/user_texts.h"
#include "ui/float_window_rules.h"

namespace caldera {
namespace {

constexpr const char* kKindLabels[kRotationItemCount] = {"CPU", "显卡", "硬盘", "主板", "CPU%", "内存"};

Argb KindColour(int index, const Settings& s) {
  switch (index) {
    // The OR makes the colour opaque whatever Rgb() has in the alpha bits.
    case 0: return 0xFF000000 | s.cpuColor.Rgb();
    case 1: return 0xFF000000 | s.graphicColor.Rgb();
    case 2: return 0xFF000000 | s.hardDiskColor.Rgb();
    case 3: return 0xFF000000 | s.motherBoardColor.Rgb();
    case 4: return 0xFFFFFFFF;
    default: return kTrayMemoryColour;
  }
}

}  // namespace

TrayIconFace TrayIconFaceFor(const RotationShown& shown, const Settings& settings) {
  TrayIconFace face;
  const int index = std::clamp(int(shown.index), 0, kRotationItemCount - 1);
  // The finite test comes first because clamp lets NaN through and converting it to int is
  // undefined. 45.5 becomes "46" and 1200 becomes "999".
  const double rounded = std::isfinite(shown.value) ? std::clamp(std::round(double(shown.value)), 0.0, 999.0) : 0.0;
  face.digits = std::to_string(int(rounded));
  face.kind = kKindLabels[index];
  face.kindColour = KindColour(index, settings);
  switch (BarLevelFor(index, shown.value, settings)) {
    case BarLevel::kHot: face.barColour = kTrayBarHot; break;
    case BarLevel::kWarm: face.barColour = kTrayBarWarm; break;
    case BarLevel::kNormal: face.barColour = kTrayBarNormal; break;
  }
  face.barPercent = BarWidth(shown.value, 100);
  return face;
}

std::string TrayToolTip(const std::optional<RotationShown>& shown) {
  std::string text = kTrayIconName;
  if (shown && !shown->text.empty()) text += "\n" + shown->text;
  return text;
}

}  // namespace caldera
