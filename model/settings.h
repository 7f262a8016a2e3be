#pragma once
// The current value of every configuration key while the program runs.
// Construction gives the built-in values; ApplyConfig then fills it from the
// settings file. Used on the UI thread; showInfoType and refreshTime are
// relaxed atomics, so any thread may read them.
#include <cstdint>
#include <map>
#include <string>

#include "base/relaxed.h"

namespace caldera {

// One configurable colour with the fixed opacity of its key.
struct ColourSetting {
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t alpha = 255;

  uint32_t Rgb() const { return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue; }
  uint32_t Argb() const { return (uint32_t(alpha) << 24) | Rgb(); }
};

struct Settings {
  bool noticeShow = true;
  bool floatWindow = false;
  bool taskWindow = false;
  int32_t xPosition = 0;
  int32_t yPosition = 0;
  bool showFloatWindowAll = true;  // floating window stays topmost
  bool hideFloatWhenFullScreen = true;
  Relaxed<uint8_t> showInfoType{63};  // bit set of rotating readings
  ColourSetting cpuColor{255, 251, 0, 255};
  ColourSetting graphicColor{0, 188, 255, 200};
  ColourSetting hardDiskColor{255, 0, 255, 150};
  ColourSetting motherBoardColor{0, 255, 51, 120};
  ColourSetting usageNormalColor{0, 255, 0, 255};
  ColourSetting usageMoreColor{234, 183, 21, 255};
  ColourSetting usageMostColor{255, 0, 0, 255};
  int32_t normalTemp = 60;
  int32_t mostTemp = 90;
  int32_t usageNormal = 70;
  int32_t usageMost = 90;
  bool freeClipboard = false;
  Relaxed<int32_t> refreshTime{3};  // seconds per rotating reading
  std::string musicPath;            // stored text
  std::string alarmFilePath;        // empty: the built-in sound
  bool openVoice = true;
  bool openMemManager = false;
  int32_t memManagerType = 1;      // 1 timed, 2 at the load threshold
  int32_t memManagerTime = 30;     // minutes
  int32_t memManagerPercent = 80;  // percent
  bool floatLock = false;
  bool canOverTaskWindow = false;
  bool floatBackground = true;  // "bg": which background picture set
  // The settings of the features beyond the key table, by "Feature/Key"
  // (the settings file's element More/Feature, attribute Key), as text.
  std::map<std::string, std::string> more;
};

}  // namespace caldera
