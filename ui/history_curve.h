#pragma once
// Where the history graph puts a sample: three pixels per sample with the
// newest at x 502, two pixels per degree with 0 at y 299.
#include <algorithm>
#include <cstddef>

#include "ui/pixel_geometry.h"

namespace caldera {

// index 0 is the oldest of count samples. A wild value lands far off the
// graph rather than overflowing.
inline PixelPoint HistoryPoint(std::size_t count, std::size_t index, int value) {
  const int degrees = std::clamp(value, -1000, 1000);
  return {55 + 3 * (150 - static_cast<int>(count)) + 3 * static_cast<int>(index), 299 - 2 * degrees};
}

}  // namespace caldera
