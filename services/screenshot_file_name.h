#pragma once
// The file name the save dialog proposes for a screenshot.
#include <string>

namespace caldera {

struct ClockTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "Kestrel温控截图HH-MM-SS.jpg" for the given local time.
std::string DefaultScreenshotFileName(ClockTime time);

}  // namespace caldera
