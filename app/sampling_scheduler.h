#pragma once
// The sampling timers of the main window: each timer's body is a function over
// the shared records, the settings and injected readers, so the rules run
// without a window or hardware. The Qt shell drives OnTimer from real timers.
#include <cstdint>
#include <functional>
#include <optional>

#include "app/windows_and_services.h"
#include "model/run_state.h"
#include "model/sensor_records.h"
#include "model/settings.h"
#include "sensors/sensor_readers.h"

namespace caldera {

enum TimerId : int {
  kTimerCpu = 1,     // 5000 ms  CPU core temperatures
  kTimerGpu = 2,     // 5000 ms  graphics card temperature
  kTimerMemory = 5,  // 3000 ms  memory status, first-crossing cleanup
  kTimerUsage = 6,   // 1000 ms  CPU usage
  // 7 kept a taskbar strip placed; the tray host places the tray strip itself.
  kTimerHistory = 8,             // 2000 ms  history, alarm, metrics, feed
  kTimerGraph = 9,               // 3000 ms  history graph repaint
  kTimerMemCleanPeriodic = 10,   // MemManagerTime minutes
  kTimerMemCleanThreshold = 11,  // 30 minutes, armed at the first crossing
  kTimerFloatWindow = 13,        // 1000 ms  full-screen rule of the floating window
};

inline constexpr float kSpikeLimit = 15.0f;  // largest accepted jump, degrees
inline constexpr int kThresholdCleanPeriodMs = 1800000;

// Arms and stops the periodic timers (a window timer, a QTimer, a test log).
class ITimerHost {
 public:
  virtual ~ITimerHost() = default;
  // Starts the timer, replacing a running one with the same id.
  virtual void ArmTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;
};

class SamplingScheduler {
 public:
  // Milliseconds that also count while the machine sleeps, never going back;
  // the history leaves a gap for the time between two samples.
  using Clock = std::function<int64_t()>;

  // clock: null is the steady clock, which stands still while the machine sleeps.
  SamplingScheduler(SensorRecords& records, RunState& run, const Settings& settings, ISensorReaders& readers,
                    const WindowsAndServices& surfaces, ITimerHost& timers, Clock clock = nullptr);

  void ArmFloatWindowTimer();   // timer 13, at window creation
  void ArmSamplingTimers();     // 1, 2, 5, 6, 9, 8, 10, once discovery is done
  void OnTimer(int id);         // unknown ids are ignored
  void OnMemCleanReschedule();  // the settings dialog changed the cleanup schedule

  bool firstCrossingCleaned() const { return firstCrossingCleaned_; }

  // The bodies of the timers, one per id.
  void SampleCpu();
  void SampleGpu();
  void SampleMemory();
  void SampleUsage();
  void RecordHistory();
  void PeriodicMemoryClean();
  void ThresholdMemoryClean();
  void ApplyFloatWindowRule();

  // Timer 10's period: the cleanup interval kept within 1..1000 minutes, so a
  // stored 0 or negative value cannot make it fire without pause.
  static int PeriodicCleanPeriodMs(int32_t memManagerTime);

 private:
  void AcceptCoreReading(CoreRecord& core, double t, bool freshSource);
  // The panel's chosen reading for this pass, if it is usable; freshSource
  // tells whether the kind's sensor changed since the last pass.
  std::optional<ChosenReading> ApplyChoice(SensorPanel kind, bool& freshSource);

  SensorRecords& records_;
  RunState& run_;
  const Settings& settings_;
  ISensorReaders& readers_;
  const WindowsAndServices& surfaces_;
  ITimerHost& timers_;
  Clock clock_;
  std::optional<int64_t> lastHistoryMs_;  // when timer 8 last took a sample
  bool firstCrossingCleaned_ = false;
};

}  // namespace caldera
