#pragma once
// The real lifecycle and sampling scheduler over recording windows, services,
// timers, workers and event loop, every call in one log: the base of the
// fixtures that drive the program's life from start to shutdown. The parts are
// public so that a test, or a row of its table, sets them up.
#include <algorithm>
#include <string>

#include "app/lifecycle.h"
#include "app/sampling_scheduler.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "tests/support/recording_surfaces.h"

namespace caldera::testing {

class LifecycleRig {
 public:
  // The main window's close request runs the lifecycle's close rule.
  LifecycleRig() { windows_.mainWindow.lifecycle = &lifecycle_; }
  LifecycleRig(const LifecycleRig&) = delete;
  LifecycleRig& operator=(const LifecycleRig&) = delete;

  // The calls made since the last Take().
  CallLog Take() {
    CallLog taken;
    taken.swap(log_);
    return taken;
  }
  bool Logged(const std::string& call) const { return std::find(log_.begin(), log_.end(), call) != log_.end(); }

  CallLog log_;
  RunState run_;
  Settings settings_;
  SensorRecords records_;
  NullReaders readers_;
  RecordingSurfaces windows_{log_};
  RecordingServices services_{log_};
  RecordingTimers timers_{log_};
  RecordingWorkers workers_{log_};
  RecordingEventLoop loop_{log_};
  SamplingScheduler scheduler_{records_, run_, settings_, readers_, windows_.surfaces, timers_};
  Lifecycle lifecycle_{run_, settings_, records_, scheduler_, windows_.surfaces, services_, workers_, loop_};
};

}  // namespace caldera::testing
