#pragma once
// The command the user may have the alarm run when a temperature kind raises
// and when it clears: the one field of "更多设置" split into arguments by the
// desktop-entry Exec rules and started without a shell, with what happened in
// its environment.
#include <string>
#include <utility>
#include <vector>

#include "model/alarm_options.h"

namespace caldera {

using AlarmCommandEnvironment = std::vector<std::pair<std::string, std::string>>;

class IAlarmCommandRunner {
 public:
  virtual ~IAlarmCommandRunner() = default;
  // Starts command (as stored) with environment added to the program's own;
  // returns at once.
  virtual void Run(const std::string& command, const AlarmCommandEnvironment& environment) = 0;
};

// CALDERA_ALARM_STATE (raise / clear), CALDERA_ALARM_KIND (cpu, gpu, disk,
// board), CALDERA_ALARM_VALUE (whole degrees), CALDERA_ALARM_LIMIT.
AlarmCommandEnvironment MakeAlarmCommandEnvironment(AlarmKind kind, float celsius, int32_t limit, bool raised);

}  // namespace caldera
