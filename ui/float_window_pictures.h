#pragma once
// The floating strip's pictures by resource id, with their sizes in window
// pixels (each also exists at twice the size for 2x screens).
#include <array>

#include "ui/main_window_pictures.h"

namespace caldera::pictures {

enum FloatId : int {
  kStripDark = 251,
  kStripLight = 301,
  kStripBarNormal = 252,
  kStripBarWarm = 253,
  kStripBarHot = 254,
  kLockOnLight = 285,
  kLockOnDark = 304,
};

inline constexpr std::array<Picture, 7> kFloatWindowPictures{{
    {Id(kStripDark), 168, 23},
    {Id(kStripLight), 168, 23},
    {Id(kStripBarNormal), 168, 23},
    {Id(kStripBarWarm), 168, 23},
    {Id(kStripBarHot), 168, 23},
    {Id(kLockOnLight), 8, 8},
    {Id(kLockOnDark), 8, 8},
}};

}  // namespace caldera::pictures
