#pragma once
// The alarm: the latch that the two-second over-limit reports set and clear,
// the reset after the switch or the settings dialog, the audition, and the
// looping sound while a temperature is at its warning level. UI thread only.
#include "app/service_interfaces.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "services/alarm_notifier.h"
#include "services/sound_player.h"

namespace caldera {

class AlarmService final : public IAlarmService {
 public:
  // notifier: null keeps the desktop notice off.
  AlarmService(Settings& settings, const SensorRecords& records, ISoundPlayer& player,
               IAlarmNotifier* notifier = nullptr);

  void OnAlarmState(bool on) override;
  void Reset() override;
  void Audition(const std::string& path) override;

  // Starts the loop from its beginning when the alarm is on and a
  // temperature is at its warning level; otherwise stops the loop (an
  // audition plays on to its end).
  void UpdateAlarmSound();

  bool latched() const { return latched_; }

 private:
  // The sound of this run as played; leaves the settings as they are.
  std::string SoundPath() const;

  Settings& settings_;
  const SensorRecords& records_;
  ISoundPlayer& player_;
  IAlarmNotifier* notifier_;
  bool latched_ = false;
  // The latch was set while a temperature was over: the sound was started.
  bool temperatureLatched_ = false;
};

}  // namespace caldera
