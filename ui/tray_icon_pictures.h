#pragma once
// The tray icon's pixel digits by resource id: the ten digits 0-9 side by
// side, each a whole number of pixels wide with no gap, drawn white on clear.
// Small icons put them together one pixel apart instead of rendering a font:
// at 16 pixels a font's digits come out soft and run into each other. The
// narrow set fits three digits ("100") into 16 pixels.
#include <array>

#include "ui/main_window_pictures.h"

namespace caldera::pictures {

enum TrayIconId : int {
  kTrayDigits = 305,
  kTrayDigitsNarrow = 306,
};

inline constexpr int kTrayDigitHeight = 9;
inline constexpr int kTrayDigitWidth = 5;
inline constexpr int kTrayNarrowDigitWidth = 4;

inline constexpr std::array<Picture, 2> kTrayIconPictures{{
    {Id(kTrayDigits), 10 * kTrayDigitWidth, kTrayDigitHeight},
    {Id(kTrayDigitsNarrow), 10 * kTrayNarrowDigitWidth, kTrayDigitHeight},
}};

}  // namespace caldera::pictures
