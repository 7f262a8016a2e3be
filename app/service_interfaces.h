#pragma once
// The system services the windows and timers call. One small interface per
// service; the absent ones are in app/windows_and_services.h.
#include <string>

#include "model/history_reading.h"

namespace caldera {

class IAlarmService {
 public:
  virtual ~IAlarmService() = default;
  // UM_ALARM_STATE: a reading is at its warning level (on) or none is (off).
  virtual void OnAlarmState(bool on) = 0;
  // UM_ALARM_RESET, and the alarm switch once it has stored "OpenVoice":
  // clears the latch and starts or stops the sound by the switch and the
  // current readings.
  virtual void Reset() = 0;
  // The settings dialog's audition: plays path once, the built-in sound when
  // it is empty or "默认警戒音", whether the alarm is on or off. Returns at once.
  virtual void Audition(const std::string& path) = 0;
};

class IMemoryCleaner {
 public:
  virtual ~IMemoryCleaner() = default;
  // Starts one cleanup and returns at once; when it ends, the memory figure is
  // read again and shown. A request while one runs is merged into it.
  virtual void CleanMemory() = 0;
};

class IFeedSender {
 public:
  virtual ~IFeedSender() = default;
  // One SensorFeedRecord to the subscribed program, if any. Never blocks.
  virtual void SendSensorFeed() = 0;
};

class IHistoryRecorder {
 public:
  virtual ~IHistoryRecorder() = default;
  // Timer 8's sample, on the UI thread: kept in memory, written later by a
  // thread of the recorder's own. Never blocks on the disk.
  virtual void Record(const HistoryValues& values) = 0;
  // The switch in "更多设置": off keeps and writes nothing more.
  virtual void SetEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  // "清除历史": every stored sample goes, and those not written yet.
  virtual void Clear() = 0;
};

class IAutostartService {
 public:
  virtual ~IAutostartService() = default;
  // Autostart is in place for this program.
  virtual bool IsRegistered() = 0;
  // Switches autostart on or off and stores the choice; true when the system
  // now matches on.
  virtual bool SetRegistered(bool on) = 0;
};

class IScreenshotService {
 public:
  virtual ~IScreenshotService() = default;
  // The camera button, on the UI thread: the main window's picture as the
  // screen shows it goes to the clipboard, then the save dialog and the
  // messages follow. Returns once the user is done with them.
  virtual void CaptureMainWindow() = 0;
};

class IUpdaterService {
 public:
  virtual ~IUpdaterService() = default;
  // The link "检查更新", on the UI thread: straight to the update check when
  // the suite is installed, else after the update menu's choice; the updater
  // is then provided and started by a worker. Returns once the menu is closed.
  virtual void CheckForUpdate() = 0;
};

class IMetricsPublisher {
 public:
  virtual ~IMetricsPublisher() = default;
  // Timer 8, on the UI thread, after the alarm decision: the readings of this
  // moment become what the metrics endpoint serves.
  virtual void OnReadingsTick(bool alarmActive) = 0;
};

// The metrics endpoint's switch and address as "更多设置" changes them.
struct MetricsEndpointChoice {
  bool enabled = false;
  std::string listen;
};

enum class ListenAddressKind { kNotAnAddress, kLoopback, kOpen };

class IMetricsEndpointControl {
 public:
  virtual ~IMetricsEndpointControl() = default;
  // As stored (the default address when none is).
  virtual MetricsEndpointChoice Choice() const = 0;
  virtual ListenAddressKind KindOf(const std::string& listen) const = 0;
  // Stores the choice and opens or closes the endpoint at once (once the
  // first readings are published; until then it opens with them). False when
  // it is switched on and cannot listen there.
  virtual bool Choose(const MetricsEndpointChoice& choice) = 0;
};

}  // namespace caldera
