/*
 * Turns timer ticks into sensor readings, history samples, alarm decisions, memory cleanups and
 * changes to the floating window. The temperature, memory and usage timers write the shared
 * records, and the history timer reads them on its own beat, so a history sample holds whatever
 * those timers stored last. The sampling timers are to be armed once discovery is done. Between
 * ticks the scheduler itself remembers the time of the last history sample and whether the first
 * memory crossing has been handled.
 */
#include "app/sampling_scheduler.h"

#include <chrono>
#include <cmath>

#include "model/alarm_options.h"
#include "model/history_gaps.h"
#include "model/history_reading.h"
#include "model/rotation_bounds.h"

namespace caldera {
namespace {

constexpr int kMillisecondsPerMinute = 60000;

// Period, in arming order, of the timers started once discovery is done;
// timer 10's period comes from the settings.
struct TimerPeriod {
  int id;
  int periodMs;
};
constexpr TimerPeriod kSamplingTimers[] = {
    {kTimerCpu, 5000},   {kTimerGpu, 5000},   {kTimerMemory, 3000},
    {kTimerUsage, 1000}, {kTimerGraph, 3000}, {kTimerHistory, 2000},
};

// The limit is inclusive: with a current value of 50, readings from 35 to 65 pass. A NaN fails the
// comparison and is refused.
bool WithinSpikeLimit(double reading, float current) {
  return std::fabs(reading - double(current)) <= double(kSpikeLimit);
}

// The zero point of this clock is arbitrary; RecordHistory uses just the difference between two
// values.
int64_t SteadyClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// References are kept, not copies, so the records, settings, readers, surfaces and timer host must
// outlive the scheduler. An empty clock is replaced here, which lets RecordHistory call it without
// a test.
SamplingScheduler::SamplingScheduler(SensorRecords& records, RunState& run, const Settings& settings,
                                     ISensorReaders& readers, const WindowsAndServices& surfaces, ITimerHost& timers,
                                     Clock clock)
    : records_(records),
      run_(run),
      settings_(settings),
      readers_(readers),
      surfaces_(surfaces),
      timers_(timers),
      clock_(clock ? std::move(clock) : Clock(SteadyClockMs)) {}

// An interval of 5 minutes gives 300000 ms; the longest, 1000 minutes, gives 60000000, which still
// fits an int.
int SamplingScheduler::PeriodicCleanPeriodMs(int32_t memManagerTime) {
  return CleanupIntervalMinutes(memManagerTime) * kMillisecondsPerMinute;
}

void SamplingScheduler::ArmFloatWindowTimer() { timers_.ArmTimer(kTimerFloatWindow, 1000); }

// The threshold cleanup timer is not among these: it is armed by SampleMemory at the first
// crossing, or by OnMemCleanReschedule.
void SamplingScheduler::ArmSamplingTimers() {
  for (const auto& timer : kSamplingTimers) timers_.ArmTimer(timer.id, timer.periodMs);
  timers_.ArmTimer(kTimerMemCleanPeriodic, PeriodicCleanPeriodMs(settings_.memManagerTime));
}

void SamplingScheduler::OnTimer(int id) {
  switch (id) {
    case kTimerCpu: SampleCpu(); break;
    case kTimerGpu: SampleGpu(); break;
    case kTimerMemory: SampleMemory(); break;
    case kTimerUsage: SampleUsage(); break;
    case kTimerHistory: RecordHistory(); break;
    case kTimerGraph: surfaces_.mainWindow->InvalidateGraph(); break;
    case kTimerMemCleanPeriodic: PeriodicMemoryClean(); break;
    case kTimerMemCleanThreshold: ThresholdMemoryClean(); break;
    case kTimerFloatWindow: ApplyFloatWindowRule(); break;
    default: break;
  }
}

// Restarts the timer of the chosen cleanup type, so a full period counts from now. The other
// type's timer is not stopped; its ticks do nothing, because each cleanup body tests
// memManagerType itself.
void SamplingScheduler::OnMemCleanReschedule() {
  if (settings_.memManagerType == 1) {
    timers_.KillTimer(kTimerMemCleanPeriodic);
    timers_.ArmTimer(kTimerMemCleanPeriodic, PeriodicCleanPeriodMs(settings_.memManagerTime));
  } else if (settings_.memManagerType == 2) {
    timers_.KillTimer(kTimerMemCleanThreshold);
    timers_.ArmTimer(kTimerMemCleanThreshold, kThresholdCleanPeriodMs);
  }
}

// A reading from another sensor than the last pass's starts the statistics
// afresh; the spike filter then applies from there.
void SamplingScheduler::AcceptCoreReading(CoreRecord& core, double t, bool freshSource) {
  if (freshSource) {
    InitStat(Fields(core), float(t));
  } else if (WithinSpikeLimit(t, core.current)) {
    // A reading beyond the limit leaves the record untouched, so the next one is compared with the
    // same current value.
    UpdateStat(Fields(core), float(t), false);
  }
}

std::optional<ChosenReading> SamplingScheduler::ApplyChoice(SensorPanel kind, bool& freshSource) {
  auto chosen = PickChosenReading(records_.inventory.get(), records_.choices.get(), kind);
  // An empty choice is passed on as well, so that a pass without a chosen sensor is also taken
  // into account when the source changes.
  freshSource = records_.choices.Apply(kind, chosen);
  return chosen;
}

void SamplingScheduler::SampleCpu() {
  auto& cores = records_.cores;
  if (cores.empty()) return;
  bool fresh = false;
  if (const auto chosen = ApplyChoice(SensorPanel::kCpu, fresh)) {
    // The chosen sensor stands for the whole processor, as a package reading does.
    for (auto& core : cores) AcceptCoreReading(*core, chosen->celsius, fresh);
    records_.flags.cpuValid = true;
    return;
  }
  if (cores.size() == 1 || records_.cpuVendor.get() == "AuthenticAMD") {
    // One package reading: AMD reports per package, so every core record
    // follows it (the panel, the curve, the statistics and the alarm take
    // the hottest core).
    double t = 0;
    readers_.ReadCpuTemperature(0, t);
    for (auto& core : cores) AcceptCoreReading(*core, t, fresh);
    return;
  }
  readers_.SampleCoreTemperatures(int(cores.size()), [&](int core, double t) {
    // An index outside the core records is dropped; without the check it would reach past the end
    // of the vector.
    if (core >= 0 && std::size_t(core) < cores.size()) AcceptCoreReading(*cores[core], t, fresh);
  });
}

void SamplingScheduler::SampleGpu() {
  double t = 0;
  bool fresh = false;
  if (const auto chosen = ApplyChoice(SensorPanel::kGpu, fresh)) {
    t = chosen->celsius;
  } else if (run_.gpuSource == kGpuSourceAmd) {
    if (run_.adlAvailable == 0) return;
    readers_.ReadAdlTemperature(t);
    // Written as a negated range so that a NaN is refused too; a plain test for t <= 0 or t >= 150
    // would let it through.
    if (!(t > 0 && t < 150)) return;
  } else {
    int current = 0, minimum = 0, maximum = 0;
    readers_.ReadNvidiaTemperature(current, minimum, maximum);
    if (current < 1 || current > 149) return;
    t = current;
  }
  // The early returns above leave this flag and the statistics as they were, so one failed pass
  // does not wipe the last good reading.
  records_.flags.gpuValid = true;
  SensorStat& gpu = records_.gpu;
  // The spike limit must not apply across a change of sensor: going from 40 to 70 degrees would be
  // refused, and the old sensor's figure would stay.
  if (fresh) {
    InitStat(Fields(gpu), float(t));
    return;
  }
  const float current = gpu.current;
  // A record still at 0 had no reading at discovery: the first one is taken as is.
  const bool accept = current == 0.0f || (current > 0.0f && WithinSpikeLimit(t, current));
  if (accept) UpdateStat(Fields(gpu), float(t), false);
}

void SamplingScheduler::SampleMemory() {
  const MemoryStatus status = readers_.ReadMemoryStatus();
  records_.memory.store(status);
  // Happens once per scheduler, whatever openMemManager and memManagerType say: one cleanup at
  // once, then timer 11 is armed. With a limit of 80, a load of exactly 80 counts as a crossing.
  if (!firstCrossingCleaned_ && status.load >= settings_.memManagerPercent) {
    firstCrossingCleaned_ = true;
    surfaces_.memoryCleaner->CleanMemory();
    timers_.ArmTimer(kTimerMemCleanThreshold, kThresholdCleanPeriodMs);
  }
}

void SamplingScheduler::SampleUsage() {
  if (records_.cores.empty()) return;
  // The one usage figure is kept in the first core record, hence the test for an empty list above.
  records_.cores[0]->usage = readers_.GetCpuUsage();
}

void SamplingScheduler::RecordHistory() {
  if (!run_.discoveryDone) return;
  const int64_t now = clock_();
  // The gap goes in before the new sample, which keeps the history in time order. The first tick
  // has no earlier sample to measure from and adds no gap.
  if (lastHistoryMs_) AppendHistoryGap(records_.history, MissedHistorySlots(now - *lastHistoryMs_));
  lastHistoryMs_ = now;
  const HistorySample sample = MakeHistorySample(records_);
  AppendHistory(records_.history, sample);
  surfaces_.history->Record(TakeHistoryValues(records_));
  // Each kind against its own limit, which is "MostTemp" until set on its own.
  const AlarmOptions options = AlarmOptionsOf(settings_);
  const auto& limit = options.limits;
  // Reaching a limit is enough: with a CPU limit of 80, a sample of 80 raises the alarm. One kind
  // at its limit suffices, and memory load is judged by usageMost.
  const bool alarm = sample.cpu >= limit[0] || sample.gpu >= limit[1] || sample.disk >= limit[2] ||
                     sample.board >= limit[3] || records_.memory.load >= settings_.usageMost;
  // The alarm service and the metrics get the same decision, so they agree for this tick.
  surfaces_.alarm->OnAlarmState(alarm);
  surfaces_.metrics->OnReadingsTick(alarm);
  surfaces_.feed->SendSensorFeed();
}

void SamplingScheduler::PeriodicMemoryClean() {
  if (settings_.openMemManager && settings_.memManagerType == 1) surfaces_.memoryCleaner->CleanMemory();
}

void SamplingScheduler::ThresholdMemoryClean() {
  if (settings_.memManagerType != 2) return;
  if (settings_.openMemManager || records_.memory.load < settings_.memManagerPercent)
    surfaces_.memoryCleaner->CleanMemory();
}

void SamplingScheduler::ApplyFloatWindowRule() {
  if (!surfaces_.floatWindow->Exists()) return;
  // Hidden mode (a data provider, or the exit command while the suite runs)
  // shows no window: the switch stays on, but the window is not brought back.
  const bool wanted = settings_.floatWindow && !run_.hiddenMode;
  // This branch returns before the topmost step, so showFloatWindowAll plays no part while the
  // full-screen rule is on.
  if (settings_.hideFloatWhenFullScreen) {
    if (surfaces_.floatWindow->FullScreenAppActive()) surfaces_.floatWindow->Show(false);
    else if (wanted) surfaces_.floatWindow->Show(true);
    return;
  }
  // A window whose switch is off is not hidden here; OnToggleFloat hides it when it clears the
  // switch.
  if (!wanted) return;
  if (!surfaces_.floatWindow->Visible()) surfaces_.floatWindow->Show(true);
  if (settings_.showFloatWindowAll) surfaces_.floatWindow->RaiseTopmost();
}

}  // namespace caldera
