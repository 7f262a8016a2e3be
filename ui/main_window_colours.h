#pragma once
// The fixed text and line colours of the main window.
#include "ui/canvas.h"

namespace caldera::main_window_colours {

inline constexpr Argb kWhite = MakeArgb(250, 250, 255, 255);
inline constexpr Argb kGrey = MakeArgb(250, 166, 166, 166);
inline constexpr Argb kLinkBlue = MakeArgb(250, 47, 126, 236);
inline constexpr Argb kLinkUnderline = MakeArgb(255, 24, 82, 199);
inline constexpr Argb kPanelValue = MakeArgb(250, 0, 0, 0);
inline constexpr Argb kUsageSegmentOff = MakeArgb(255, 166, 166, 166);
// Sensor texts take the sensor's colour at this opacity.
inline constexpr uint8_t kSensorTextAlpha = 250;

}  // namespace caldera::main_window_colours
