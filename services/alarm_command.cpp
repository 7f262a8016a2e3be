/*
 * Describes one alarm change as four name and value pairs of plain text for the command's
 * environment.
 */
#include "services/alarm_command.h"

#include <cmath>
#include <cstdio>

namespace caldera {
namespace {

// Indexed by the AlarmKind value, so the order must follow that enum.
constexpr const char* kKindIds[kAlarmKindCount] = {"cpu", "gpu", "disk", "board"};

std::string WholeDegrees(float celsius) {
  // A reading that is not finite becomes an empty value.
  if (!std::isfinite(celsius)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", double(celsius));
  return text;
}

}  // namespace

AlarmCommandEnvironment MakeAlarmCommandEnvironment(AlarmKind kind, float celsius, int32_t limit, bool raised) {
  return {{"CALDERA_ALARM_STATE", raised ? "raise" : "clear"},
          {"CALDERA_ALARM_KIND", kKindIds[int(kind)]},
          {"CALDERA_ALARM_VALUE", WholeDegrees(celsius)},
          {"CALDERA_ALARM_LIMIT", std::to_string(limit)}};
}

}  // namespace caldera
