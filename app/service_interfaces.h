#pragma once
// The system services the windows and timers call. One small interface per
// service; the absent ones are in app/surfaces.h.
#include <string>

namespace caldera {

class IAlarmService {
 public:
  virtual ~IAlarmService() = default;
  // UM_ALARM_STATE: a reading is at its warning level (on) or none is (off).
  virtual void OnAlarmState(bool on) = 0;
};

class IMemoryCleaner {
 public:
  virtual ~IMemoryCleaner() = default;
  virtual void CleanMemory() = 0;
};

class IFeedSender {
 public:
  virtual ~IFeedSender() = default;
  // One SensorFeedRecord to the subscribed program, if any. Never blocks.
  virtual void SendSensorFeed() = 0;
};

class IAutostartService {
 public:
  virtual ~IAutostartService() = default;
  virtual bool IsRegistered() = 0;
  virtual bool SetRegistered(bool on) = 0;  // true when the entry now matches on
};

class IScreenshotService {
 public:
  virtual ~IScreenshotService() = default;
  virtual void CaptureMainWindow() = 0;
};

class IUpdaterService {
 public:
  virtual ~IUpdaterService() = default;
  virtual void CheckForUpdate() = 0;
};

}  // namespace caldera
