#pragma once
// The walk of the rotation, driven by the surfaces' one-second tick instead of
// a thread of its own: Start publishes the first qualifying item, and the tick
// on or after each due moment publishes the next, so an item shows from the
// same tick as when a thread slept out the period. The period is "RefreshTime"
// seconds, read at each step; when no item qualifies the walk looks again a
// second later. One per surface, used on the user-interface thread only.
#include <chrono>

#include "model/sensor_records.h"
#include "model/settings.h"
#include "ui/strip_rotation.h"

namespace caldera {

class RotationWorker {
 public:
  using Clock = std::chrono::steady_clock;

  // records and settings must outlive the worker.
  RotationWorker(RotationStyle style, const SensorRecords& records, const Settings& settings);
  RotationWorker(const RotationWorker&) = delete;
  RotationWorker& operator=(const RotationWorker&) = delete;

  // Publishes the first item at once; a running walk goes on as it was.
  void Start(Clock::time_point now = Clock::now());
  // Ticks after a stop publish nothing until the next start.
  void Stop();
  // Steps when the period that began at the last step has run out.
  void Tick(Clock::time_point now = Clock::now());
  // The surfaces read the snapshot at their own repaint tick.
  const RotationSnapshot& snapshot() const { return snapshot_; }
  // Publishes the next qualifying item; false when none qualifies (the
  // snapshot then keeps what it had).
  bool Step();

 private:
  void StepAndSchedule(Clock::time_point now);

  RotationStyle style_;
  const SensorRecords& records_;
  const Settings& settings_;
  RotationSnapshot snapshot_;
  bool running_ = false;
  Clock::time_point due_;
  uint8_t index_ = 0xFF;
};

}  // namespace caldera
