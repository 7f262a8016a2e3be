#include "services/alarm_service.h"

#include "model/alarm_sound_path.h"
#include "model/user_texts.h"
#include "services/alarm_readings.h"

namespace caldera {

AlarmService::AlarmService(Settings& settings, const SensorRecords& records, ISoundPlayer& player,
                           IAlarmNotifier* notifier)
    : settings_(settings), records_(records), player_(player), notifier_(notifier) {}

std::string AlarmService::SoundPath() const { return PlayablePath(settings_.alarmFilePath); }

void AlarmService::UpdateAlarmSound() {
  const std::string path = SoundPath();
  if (settings_.openVoice && TemperatureOverLimit(records_, settings_.mostTemp)) {
    player_.PlayLoop(path);
  } else {
    player_.StopLoop();
  }
}

// While latched, further over-limit reports do not restart the sound. A
// latch set while only the memory load was over started none, so a
// temperature that reaches its limit later still starts it. The readings
// decide, not the player: a sound just asked for may not be playing yet.
void AlarmService::OnAlarmState(bool on) {
  if (!settings_.openVoice) return;
  if (!on) {
    latched_ = false;
    temperatureLatched_ = false;
    player_.StopLoop();
    return;
  }
  const bool temperatureOver = TemperatureOverLimit(records_, settings_.mostTemp);
  if (latched_ && (temperatureLatched_ || !temperatureOver)) return;
  latched_ = true;
  temperatureLatched_ = temperatureOver;
  UpdateAlarmSound();
  if (notifier_) notifier_->Notify(kAlarmNoticeSummary, DescribeReadingsOverLimit(records_, settings_));
}

// With the alarm switched off UpdateAlarmSound stops the sound too, so this
// serves the switch and the settings dialog alike.
void AlarmService::Reset() {
  latched_ = false;
  temperatureLatched_ = false;
  UpdateAlarmSound();
}

void AlarmService::Audition(const std::string& path) {
  player_.Stop();
  player_.PlayOnce(PlayablePath(path));
}

}  // namespace caldera
