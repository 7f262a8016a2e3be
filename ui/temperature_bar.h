#pragma once
// The 84 x 20 temperature bar of a sensor panel: an empty trough, filled from
// the left by 0.84 pixels per degree in the colour of the temperature's level.
#include "ui/canvas.h"

namespace caldera {

inline constexpr int kTemperatureBarWidth = 84;
inline constexpr int kTemperatureBarHeight = 20;

struct TemperatureBarFill {
  int pictureId = 0;  // 0: nothing filled
  int width = 0;
  bool operator==(const TemperatureBarFill&) const = default;
};

// Values outside 1 ... 150 fill nothing; normalTemp and mostTemp are the
// normal and warning temperatures of the settings.
TemperatureBarFill BarFill(int value, int normalTemp, int mostTemp);

void DrawTemperatureBar(ICanvas& canvas, int value, int x, int y, int normalTemp, int mostTemp);

}  // namespace caldera
