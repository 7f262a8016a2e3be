#include "services/alarm_service.h"

#include <chrono>

#include "config/alarm_fan_settings.h"
#include "model/alarm_options.h"
#include "model/alarm_sound_path.h"
#include "model/user_texts.h"
#include "services/alarm_notice.h"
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
  const int64_t nowMs = clock_();
  rules_ = StepAlarmRules(rules_, AlarmReadingsOf(records_), limits_, reportedOver, nowMs);
  StepFans(nowMs);
}

// The fans are judged on their own: the report speaks of temperatures and
// the memory load only. While no fan is marked the inventory is not copied.
void AlarmService::StepFans(int64_t nowMs) {
  const std::set<std::string> marked = MarkedFansOf(settings_);
  if (marked.empty()) {
    fans_.clear();
    return;
  }
  fans_ = StepFanStopRules(fans_, marked, records_.inventory.get(), limits_.holdMs, nowMs);
}

bool AlarmService::HardwareRaised() const { return AnyRaised(rules_) || AnyFanRaised(fans_); }

void AlarmService::UpdateAlarmSound() {
  if (settings_.openVoice && HardwareRaised()) {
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
  const bool temperatureOver = HardwareRaised();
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
    AlarmRaiseFacts facts{AlarmReadingsOf(records_), limits_,           rules_,
                          AlarmKindNames(records_),  StoppedFanNames(), records_.memory.load,
                          settings_.usageMost};
    notifier_->Notify(kAlarmNoticeSummary, DescribeRaise(facts));
    noticeShown_ = true;
    noticeNamedReadings_ = noticeNamedReadings_ || AnyRaised(rules_) || facts.memoryLoad >= facts.usageMost;
  }
  RunCommand(true);
}

// The names of the raised fans, kept for the clear notice: by then a fan
// may be gone from the inventory.
std::vector<std::string> AlarmService::StoppedFanNames() {
  std::vector<std::string> names;
  if (!AnyFanRaised(fans_)) return names;
  const SensorInventory inventory = records_.inventory.get();
  const SensorChoices choices = records_.choices.get();
  for (const auto& [key, fan] : fans_) {
    if (!fan.raised) continue;
    names.push_back(FanNoticeName(inventory, choices, key));
    noticedFans_[key] = names.back();
  }
  return names;
}

std::string AlarmService::DescribeEnd() const {
  std::vector<FanClearLine> fans;
  if (!noticedFans_.empty()) {
    const SensorInventory inventory = records_.inventory.get();
    for (const auto& [key, name] : noticedFans_) {
      const std::optional<double> rpm = FanRpm(inventory, key);
      fans.push_back({name, rpm && *rpm > 0});
    }
  }
  return DescribeClear(noticeNamedReadings_, fans);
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
  if (noticeShown_ && notifier_) notifier_->Notify(kAlarmClearedSummary, DescribeEnd());
  noticeShown_ = false;
  noticeNamedReadings_ = false;
  noticedFans_.clear();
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
// alarm is over; switched on, the readings as they stand decide (a fan
// must be seen turning again).
void AlarmService::Reset() {
  latched_ = false;
  temperatureLatched_ = false;
  if (settings_.openVoice) {
    StepRules(true);
  } else {
    rules_ = {};
    fans_.clear();
    TellEnd();
  }
  UpdateAlarmSound();
}

void AlarmService::Audition(const std::string& path) {
  player_.Stop();
  player_.PlayOnce(PlayablePath(path));
}

}  // namespace caldera
