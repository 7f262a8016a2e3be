#pragma once
// The alarm: the latch that the two-second over-limit reports set and clear,
// the reset after the switch or the settings dialog, the audition, and the
// looping sound while a temperature kind is raised by the alarm rules (its
// own limit, the hold time and the clear margin of More/Alarm) or a marked
// fan by the fan-stop rules (the same hold time); the desktop
// notice and the user's command when the alarm raises and clears. UI thread
// only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/service_interfaces.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "services/alarm_command.h"
#include "services/alarm_notifier.h"
#include "services/alarm_rules.h"
#include "services/fan_stop_rules.h"
#include "services/sound_player.h"

namespace caldera {

class AlarmService final : public IAlarmService {
 public:
  using Clock = std::function<int64_t()>;  // milliseconds, never going back
  // notifier, command: null leaves them out. clock: null is the steady clock.
  AlarmService(Settings& settings, const SensorRecords& records, ISoundPlayer& player,
               IAlarmNotifier* notifier = nullptr, IAlarmCommandRunner* command = nullptr, Clock clock = nullptr);

  void OnAlarmState(bool on) override;
  void Reset() override;
  void Audition(const std::string& path) override;

  // Starts the loop from its beginning when the alarm is on and a
  // temperature kind or a marked fan is raised; otherwise stops the loop
  // (an audition plays on to its end).
  void UpdateAlarmSound();

  bool latched() const { return latched_; }
  const AlarmRuleState& rules() const { return rules_; }
  const FanStopStates& fans() const { return fans_; }

 private:
  // The sound of this run as played; leaves the settings as they are.
  std::string SoundPath() const;
  void StepRules(bool reportedOver);
  void StepFans(int64_t nowMs);
  // A temperature kind or a marked fan is raised: the alarm sounds.
  bool HardwareRaised() const;
  std::vector<std::string> StoppedFanNames();
  std::string DescribeEnd() const;
  void Raise();
  void EndEpisode();
  void TellEnd();
  void RunCommand(bool raised);

  Settings& settings_;
  const SensorRecords& records_;
  ISoundPlayer& player_;
  IAlarmNotifier* notifier_;
  IAlarmCommandRunner* command_;
  Clock clock_;
  AlarmRuleState rules_{};
  FanStopStates fans_;
  AlarmRuleLimits limits_{};
  bool latched_ = false;
  // The latch was set while a temperature or a fan was raised: the sound was started.
  bool temperatureLatched_ = false;
  bool noticeShown_ = false;                        // a raise notice of this episode is on the desktop
  bool noticeNamedReadings_ = false;                // it named a temperature or the memory load
  std::map<std::string, std::string> noticedFans_;  // the fans it named: key -> name
  AlarmRuleState commandRaised_{};                  // the kinds the command was told were raised
};

}  // namespace caldera
