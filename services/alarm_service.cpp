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
    player_.Stop();
  }
}

// While latched, further over-limit reports change nothing: the sound, or
// the silence when only the memory load was over, stays as it is.
void AlarmService::OnAlarmState(bool on) {
  if (!settings_.openVoice) return;
  if (!on) {
    latched_ = false;
    player_.Stop();
    return;
  }
  if (latched_) return;
  latched_ = true;
  UpdateAlarmSound();
  if (notifier_) notifier_->Notify(kAlarmNoticeSummary, DescribeReadingsOverLimit(records_, settings_));
}

// With the alarm switched off UpdateAlarmSound stops the sound too, so this
// serves the switch and the settings dialog alike.
void AlarmService::Reset() {
  latched_ = false;
  UpdateAlarmSound();
}

void AlarmService::Audition(const std::string& path) {
  player_.Stop();
  player_.PlayOnce(PlayablePath(path));
}

}  // namespace caldera
