#include "services/alarm_service.h"

#include <chrono>

#include "model/alarm_options.h"
#include "model/alarm_sound_path.h"
#include "model/user_texts.h"
#include "services/alarm_readings.h"

namespace caldera {
namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

AlarmService::AlarmService(Settings& settings, const SensorRecords& records, ISoundPlayer& player,
                           IAlarmNotifier* notifier, IAlarmCommandRunner* command, Clock clock)
    : settings_(settings),
      records_(records),
      player_(player),
      notifier_(notifier),
      command_(command),
      clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

std::string AlarmService::SoundPath() const { return PlayablePath(settings_.alarmFilePath); }

void AlarmService::StepRules(bool reportedOver) {
  limits_ = RuleLimitsOf(AlarmOptionsOf(settings_));
  rules_ = StepAlarmRules(rules_, AlarmReadingsOf(records_), limits_, reportedOver, clock_());
}

void AlarmService::UpdateAlarmSound() {
  if (settings_.openVoice && AnyRaised(rules_)) {
    player_.PlayLoop(SoundPath());
  } else {
    player_.StopLoop();
  }
}

// While latched, further over-limit reports do not restart the sound. A
// latch set while only the memory load was over started none, so a
// temperature that is raised later still starts it. The rules decide, not
// the player: a sound just asked for may not be playing yet.
void AlarmService::OnAlarmState(bool on) {
  if (!settings_.openVoice) return;
  StepRules(on);
  const bool temperatureOver = AnyRaised(rules_);
  // A report with no temperature at its limit stands for the memory load.
  const bool memoryOver =
      on && (records_.memory.load >= settings_.usageMost || !AnyAtLimit(AlarmReadingsOf(records_), limits_));
  if (!temperatureOver && !memoryOver) {
    EndEpisode();
    return;
  }
  if (latched_ && (temperatureLatched_ || !temperatureOver)) return;
  latched_ = true;
  temperatureLatched_ = temperatureOver;
  UpdateAlarmSound();
  Raise();
}

void AlarmService::Raise() {
  if (notifier_ && AlarmOptionsOf(settings_).notify) {
    notifier_->Notify(kAlarmNoticeSummary, DescribeRaise(AlarmReadingsOf(records_), limits_, rules_,
                                                         records_.memory.load, settings_.usageMost));
    noticeShown_ = true;
  }
  RunCommand(true);
}

// Every under-limit report ends the episode; the notice and the command
// hear of it once.
void AlarmService::EndEpisode() {
  latched_ = false;
  temperatureLatched_ = false;
  player_.StopLoop();
  TellEnd();
}

void AlarmService::TellEnd() {
  if (noticeShown_ && notifier_) notifier_->Notify(kAlarmClearedSummary, kAlarmClearedBody);
  noticeShown_ = false;
  RunCommand(false);
}

// Once per kind: "raise" for each kind raised that the command has not been
// told of, "clear" for each it was told of when the episode ends.
void AlarmService::RunCommand(bool raised) {
  const AlarmOptions options = AlarmOptionsOf(settings_);
  const AlarmReadings readings = AlarmReadingsOf(records_);
  for (int k = 0; k < kAlarmKindCount; ++k) {
    bool& told = commandRaised_[size_t(k)].raised;
    const bool tell = raised ? rules_[size_t(k)].raised && !told : told;
    if (!tell) continue;
    told = raised;
    if (command_ && !options.command.empty()) {
      command_->Run(options.command,
                    MakeAlarmCommandEnvironment(AlarmKind(k), readings[size_t(k)], limits_.limits[size_t(k)], raised));
    }
  }
}

// With the alarm switched off UpdateAlarmSound stops the sound too, so this
// serves the switch and the settings dialog alike. Switched off, the rules
// start again from nothing, and the notice and the command hear that the
// alarm is over; switched on, the readings as they stand decide.
void AlarmService::Reset() {
  latched_ = false;
  temperatureLatched_ = false;
  if (settings_.openVoice) {
    StepRules(true);
  } else {
    rules_ = {};
    TellEnd();
  }
  UpdateAlarmSound();
}

void AlarmService::Audition(const std::string& path) {
  player_.Stop();
  player_.PlayOnce(PlayablePath(path));
}

}  // namespace caldera
