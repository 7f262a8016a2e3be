/*
 * Breaks the time down in the system's time zone and prints it with that moment's offset, or gives
 * the plain number of seconds when the conversion fails.
 */
#include "services/local_time_linux.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace caldera {

std::string IsoLocalTime(int64_t utcSeconds) {
  const time_t t = time_t(utcSeconds);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return std::to_string(utcSeconds);
  char text[96];
  const long offset = local.tm_gmtoff;
  // The sign is printed separately: -19800 seconds gives 330 minutes, hence "-05:30".
  const long minutes = std::labs(offset) / 60;
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

}  // namespace caldera
