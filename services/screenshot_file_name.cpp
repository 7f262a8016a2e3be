/*
 * Formats the time into a bounded buffer, so a name beyond 95 bytes would be cut short.
 */
#include "services/screenshot_file_name.h"

#include <cstdio>

#include "model/user_texts.h"

namespace caldera {

std::string DefaultScreenshotFileName(ClockTime time) {
  char name[96];
  std::snprintf(name, sizeof name, kScreenshotFileNameFormat, time.hour, time.minute, time.second);
  return name;
}

}  // namespace caldera
