#pragma once
// The thread that walks the rotation: it publishes the next qualifying item,
// waits the rotation period ("RefreshTime" seconds, read each turn), and goes
// on until it is stopped. When no item qualifies it looks again a second
// later. One per surface; the destructor stops and joins it.
#include <thread>

#include "base/stop_event.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/strip_rotation.h"

namespace caldera {

class RotationWorker {
 public:
  // records and settings must outlive the worker.
  RotationWorker(RotationStyle style, const SensorRecords& records, const Settings& settings);
  ~RotationWorker();
  RotationWorker(const RotationWorker&) = delete;
  RotationWorker& operator=(const RotationWorker&) = delete;

  // The surfaces read the snapshot at their own repaint tick.
  void Start();
  void Stop();
  const RotationSnapshot& snapshot() const { return snapshot_; }
  // Publishes the next qualifying item; false when none qualifies (the
  // snapshot then keeps what it had). Called by the thread only once it runs.
  bool Step();

 private:
  void Run();

  RotationStyle style_;
  const SensorRecords& records_;
  const Settings& settings_;
  RotationSnapshot snapshot_;
  StopEvent stop_;
  std::thread thread_;
  uint8_t index_ = 0xFF;  // owned by whoever steps: the thread once it runs
};

}  // namespace caldera
