/*
 * Drives SamplingScheduler by hand: a test fills the records, settings and queued sensor values,
 * calls OnTimer with a timer id, and checks what reached the records, the surface call log or the
 * timer log. No real timer runs, so the order of the OnTimer calls sets the order of events.
 * Reading ticks come before the history tick, which turns the current records into a sample,
 * reports the alarm state and sends the feed, but only once discoveryDone is set. Some suites also
 * paint the main window onto a recording canvas, to check that the display agrees with the
 * records.
 */
#include "app/sampling_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "model/sensor_feed_record.h"
#include "services/alarm_readings.h"
#include "tests/support/recording_surfaces.h"
#include "tests/ui/recording_canvas.h"
#include "ui/main_window_colours.h"
#include "ui/render_main_window.h"
#include "ui/statistics_lines.h"

namespace caldera {
namespace {

// Readers that hand out queued values and otherwise leave outputs unchanged,
// as the real readers do when nothing could be read.
struct QueuedReaders : ISensorReaders {
  std::deque<double> cpu;  // one value per core read; missing = read failed
  std::deque<double> adl;
  std::deque<int> nvidia;
  int usage = 0;
  MemoryStatus memory;
  // Shows which way the CPU was read: "single" plus the core number for one direct read, "pass"
  // for one sweep over the cores.
  std::vector<std::string> calls;

  // An empty queue leaves value as the caller had it, which is how a failed read looks to the
  // scheduler. Tests rely on this to make a read fail: they just queue too few values.
  void Next(std::deque<double>& q, double& value) {
    if (q.empty()) return;
    value = q.front();
    q.pop_front();
  }
  void ReadCpuTemperature(int core, double& value) override {
    calls.push_back("single" + std::to_string(core));
    Next(cpu, value);
  }
  void SampleCoreTemperatures(int coreCount, const std::function<void(int, double)>& perCore) override {
    calls.push_back("pass");
    // Declared outside the loop so that a failed read hands on the previous core's value. If the
    // very first read fails, the callback gets 0.
    double value = 0;
    for (int i = 0; i < coreCount; ++i) {
      Next(cpu, value);
      perCore(i, value);
    }
  }
  void ReadAdlTemperature(double& celsius) override { Next(adl, celsius); }
  // Only the current temperature is filled in; the other two outputs keep whatever the caller put
  // there.
  void ReadNvidiaTemperature(int& current, int&, int&) override {
    if (nvidia.empty()) return;
    current = nvidia.front();
    nvidia.pop_front();
  }
  int GetCpuUsage() override { return usage; }
  MemoryStatus ReadMemoryStatus() override { return memory; }
};

// Records requests without ever firing. Arming and killing go to separate lists, so a test can
// check the order within each list but not between them.
struct TimerLog : ITimerHost {
  std::vector<std::pair<int, int>> armed;
  std::vector<int> killed;
  void ArmTimer(int id, int periodMs) override { armed.emplace_back(id, periodMs); }
  void KillTimer(int id) override { killed.push_back(id); }
};

// The scheduler is declared last because it is built from the members above it, and windows needs
// log first. Members are initialised in declaration order, so moving one can hand over an object
// that does not exist yet.
struct SchedulerFixture : ::testing::Test {
  SensorRecords records;
  RunState run;
  Settings settings;
  QueuedReaders readers;
  testing::CallLog log;
  testing::RecordingSurfaces windows{log};
  TimerLog timers;
  SamplingScheduler scheduler{records, run, settings, readers, windows.surfaces, timers};

  // Counts exact matches of the whole entry, so a call logged with an argument has to be given
  // with that argument.
  int Count(const std::string& call) const { return static_cast<int>(std::count(log.begin(), log.end(), call)); }
  // One element for each reported state, in order, taken from the last character of the entry. An
  // empty result means that no state was reported, which differs from a reported false.
  std::vector<bool> Alarms() const {
    std::vector<bool> alarms;
    for (const auto& call : log) {
      if (call.starts_with("OnAlarmState ")) alarms.push_back(call.back() == '1');
    }
    return alarms;
  }
  // Picks out the float window calls in their order and drops other log entries, so a rule can be
  // checked as a sequence such as show, then topmost.
  std::vector<std::string> FloatActions() const {
    std::vector<std::string> actions;
    for (const auto& call : log) {
      if (call == "ShowFloatWindow 1") actions.push_back("show");
      if (call == "ShowFloatWindow 0") actions.push_back("hide");
      if (call == "RaiseFloatWindowTopmost") actions.push_back("topmost");
    }
    return actions;
  }

  // Appends cores that already hold one reading, as if discovery had supplied it. That start value
  // counts in the statistics: a core started at 50 that then reads 44 has an average of 47.
  void AddCores(std::initializer_list<float> currents) {
    for (float c : currents) {
      records.cores.push_back(std::make_unique<CoreRecord>());
      InitStat(Fields(*records.cores.back()), c);
    }
  }
  float Core(int i) { return records.cores[i]->current; }
};

using SpikeFilter = SchedulerFixture;

// The limit itself is still accepted: 66 is 16 away from 50 and is dropped, 65 is 15 away and is
// taken. A dropped reading does not enter the statistics either, so the count stays at the 1 from
// InitStat.
TEST_F(SpikeFilter, DropsJumpsAboveFifteenDegrees) {
  records.cpuVendor.set("GenuineIntel");
  AddCores({50});
  readers.cpu = {66.0};
  scheduler.OnTimer(kTimerCpu);
  EXPECT_FLOAT_EQ(Core(0), 50.0f);
  EXPECT_EQ(records.cores[0]->count.get(), 1);
  readers.cpu = {65.0};
  scheduler.OnTimer(kTimerCpu);
  EXPECT_FLOAT_EQ(Core(0), 65.0f);
  EXPECT_EQ(readers.calls, (std::vector<std::string>{"single0", "single0"}));
}

// With several cores on this vendor the scheduler makes one sweep instead of single reads. The
// repeated 42 is then judged against each core's own record: 1 degree from core 1's 41, but 48
// from core 2's 90.
TEST_F(SpikeFilter, PassRepeatsPreviousCoreWhenReadFails) {
  records.cpuVendor.set("GenuineIntel");
  AddCores({40, 41, 90});
  readers.cpu = {42.0};  // core 0 reads 42, cores 1 and 2 fail and repeat it
  scheduler.OnTimer(kTimerCpu);
  EXPECT_EQ(readers.calls, (std::vector<std::string>{"pass"}));
  EXPECT_FLOAT_EQ(Core(0), 42.0f);
  EXPECT_FLOAT_EQ(Core(1), 42.0f);
  EXPECT_FLOAT_EQ(Core(2), 90.0f);  // 48 degrees away: dropped
}

// What the user sees of the CPU after some timer 1 ticks: every core record,
// the panel's value, the newest history point, the statistics line's
// figures and the alarm decision.
struct CpuCase {
  const char* name;
  const char* vendor;
  std::vector<float> start;   // the discovery value of each core
  // When these run out, later reads count as failed, so a row needs enough values for its ticks.
  std::vector<double> reads;  // read in order: one per tick on AMD and one core, one per core otherwise
  int ticks;
  std::vector<float> wantCores;
  const char* wantPanel;
  // Given in the order maximum, minimum, average, with the start value included.
  StatisticsFigures wantStatistics;
  bool wantAlarm;
};

void PrintTo(const CpuCase& row, std::ostream* out) { *out << row.name; }

class CpuFollowsReadings : public SchedulerFixture, public ::testing::WithParamInterface<CpuCase> {
 protected:
  // Paints the whole window and returns the first text drawn in the panel value colour, which the
  // tests take as the CPU figure. If nothing is drawn in that colour the result is empty and the
  // comparison fails.
  std::string PanelValue() {
    testing::RecordingCanvas canvas;
    const MainWindowHover hover;
    RenderMainWindow(canvas, {records, settings, run, hover, false});
    for (const auto& call : canvas.Of(testing::CallKind::kText)) {
      if (call.colour == main_window_colours::kPanelValue) return call.text;
    }
    return {};
  }
};

TEST_P(CpuFollowsReadings, PanelCurveStatisticsAndAlarm) {
  const CpuCase& c = GetParam();
  records.cpuVendor.set(c.vendor);
  for (float t : c.start) AddCores({t});
  records.flags.cpuValid = true;
  // Without this the history tick below would add no sample and report no alarm state.
  run.discoveryDone = true;
  settings.mostTemp = 90;
  readers.cpu.assign(c.reads.begin(), c.reads.end());
  // The CPU ticks all come before the single history tick, so the one sample and the one alarm
  // decision reflect the final readings.
  for (int i = 0; i < c.ticks; ++i) scheduler.OnTimer(kTimerCpu);
  scheduler.OnTimer(kTimerHistory);

  std::vector<float> cores;
  for (std::size_t i = 0; i < records.cores.size(); ++i) cores.push_back(Core(int(i)));
  EXPECT_EQ(cores, c.wantCores);
  EXPECT_EQ(PanelValue(), c.wantPanel);
  ASSERT_EQ(records.history.size(), 1u);
  // History keeps whole degrees of the hottest core, not an average over the cores.
  EXPECT_EQ(records.history.back().cpu, int32_t(*std::max_element(c.wantCores.begin(), c.wantCores.end())));
  const StatisticsFigures figures = CpuStatistics(records);
  EXPECT_FLOAT_EQ(figures.maximum, c.wantStatistics.maximum);
  EXPECT_FLOAT_EQ(figures.minimum, c.wantStatistics.minimum);
  EXPECT_FLOAT_EQ(figures.average, c.wantStatistics.average);
  EXPECT_EQ(Alarms(), std::vector<bool>{c.wantAlarm});
  // Asks the decision function directly as well, so the reported state and the shared rule cannot
  // drift apart.
  EXPECT_EQ(TemperatureOverLimit(records, settings.mostTemp), c.wantAlarm);
}

// In the first row 58 to 50 and 50 to 43 are steps of 8 and 7, both within the spike limit, and
// the average is 151 / 3. The alarm rows move across the level of 90 that the test sets: 95 to 85
// ends the alarm, 80 to 91 starts it. In the last row core 0 spans 45 to 50 and core 1 spans 60 to
// 62, so the highest minimum is 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, CpuFollowsReadings,
    ::testing::Values(
        // The package cools below its start-up value: one read per tick, into every core.
        CpuCase{"amd_package_cools_below_start",
                "AuthenticAMD",
                {58, 58, 58, 58},
                {50, 43},
                2,
                {43, 43, 43, 43},
                "43℃",
                {58, 43, (58 + 50 + 43) / 3.0f},
                false},
        CpuCase{
            "amd_package_cools_out_of_alarm", "AuthenticAMD", {95, 95}, {85}, 1, {85, 85}, "85℃", {95, 85, 90}, false},
        CpuCase{"amd_package_heats_into_alarm",
                "AuthenticAMD",
                {80, 80, 80},
                {91},
                1,
                {91, 91, 91},
                "91℃",
                {91, 80, 85.5f},
                true},
        CpuCase{
            "amd_spike_dropped_in_every_core", "AuthenticAMD", {50, 50}, {70}, 1, {50, 50}, "50℃", {50, 50, 50}, false},
        CpuCase{"single_core", "GenuineIntel", {50}, {44}, 1, {44}, "44℃", {50, 44, 47}, false},
        // Intel reads each core: each record follows its own reading; the
        // statistics take the highest minimum, and the average no lower.
        CpuCase{
            "intel_cores_read_their_own", "GenuineIntel", {50, 60}, {45, 62}, 1, {45, 62}, "62℃", {62, 60, 60}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Four cores but a single queued value: a sweep would show up as "pass", and a read for each core
// as further "single" entries.
TEST_F(SpikeFilter, AmdReadsThePackageOnce) {
  records.cpuVendor.set("AuthenticAMD");
  AddCores({50, 50, 50, 50});
  readers.cpu = {55.0};
  scheduler.OnTimer(kTimerCpu);
  EXPECT_EQ(readers.calls, (std::vector<std::string>{"single0"}));
}

// A failed read arrives as 0 and goes through the same spike check as a real one. From 20 it is 20
// degrees away and is dropped; from 10 it is within 15, so the record really becomes 0.
TEST_F(SpikeFilter, FailedReadOfZeroIsDroppedUnlessRecordIsLow) {
  records.cpuVendor.set("GenuineIntel");
  AddCores({20});
  scheduler.OnTimer(kTimerCpu);  // nothing read: t stays 0
  EXPECT_FLOAT_EQ(Core(0), 20.0f);
  records.cores[0]->current = 10;
  scheduler.OnTimer(kTimerCpu);
  EXPECT_FLOAT_EQ(Core(0), 0.0f);
}

struct GpuCase {
  const char* name;
  int32_t source;
  int32_t adlAvailable;
  double adl;
  int nvidia;
  // The record before the tick, which the spike check compares against.
  float recordCurrent;
  // Whether the reading is in range. This is separate from whether the record takes it, so a row
  // can want a valid flag and an unchanged value.
  bool wantValid;
  float wantCurrent;
};

void PrintTo(const GpuCase& row, std::ostream* out) { *out << row.name; }

class GpuAcceptance : public SchedulerFixture, public ::testing::WithParamInterface<GpuCase> {};

TEST_P(GpuAcceptance, AppliesRangeAndSpikeRules) {
  const GpuCase& c = GetParam();
  run.gpuSource = c.source;
  run.adlAvailable = c.adlAvailable;
  // Both queues are filled whatever the source is, so a scheduler that asked the wrong reader
  // would pick up that row's other value.
  readers.adl = {c.adl};
  readers.nvidia = {c.nvidia};
  records.gpu.current = c.recordCurrent;
  scheduler.OnTimer(kTimerGpu);
  EXPECT_EQ(records.flags.gpuValid.get(), c.wantValid);
  EXPECT_FLOAT_EQ(records.gpu.current, c.wantCurrent);
}

// The range excludes both ends: 0 and 150 are invalid, while 0.1, 149 and 149.9 pass. A record of
// 0 accepts 70 although that is far beyond the spike limit, whereas a record of 50 drops the same
// 70 and still stays valid. A record of -1 drops even a reading of 5, only 6 degrees away, so the
// exemption belongs to 0 and not to low values in general.
INSTANTIATE_TEST_SUITE_P(
    Cases, GpuAcceptance,
    ::testing::Values(GpuCase{"nvidia_first_reading_after_failed_discovery", kGpuSourceNvidia, 0, 0, 70, 0, true, 70},
                      GpuCase{"nvidia_zero_invalid", kGpuSourceNvidia, 0, 0, 0, 50, false, 50},
                      GpuCase{"nvidia_150_invalid", kGpuSourceNvidia, 0, 0, 150, 50, false, 50},
                      GpuCase{"nvidia_149_valid", kGpuSourceNvidia, 0, 0, 149, 140, true, 149},
                      GpuCase{"nvidia_spike_dropped_but_valid", kGpuSourceNvidia, 0, 0, 70, 50, true, 50},
                      GpuCase{"unset_source_reads_nvidia", kGpuSourceUnset, 0, 0, 60, 55, true, 60},
                      GpuCase{"negative_record_drops", kGpuSourceNvidia, 0, 0, 5, -1, true, -1},
                      GpuCase{"adl_150_invalid", kGpuSourceAmd, 1, 150.0, 0, 140, false, 140},
                      GpuCase{"adl_zero_invalid", kGpuSourceAmd, 1, 0.0, 0, 0, false, 0},
                      GpuCase{"adl_149_9_valid", kGpuSourceAmd, 1, 149.9, 0, 140, true, 149.9f},
                      GpuCase{"adl_0_1_valid", kGpuSourceAmd, 1, 0.1, 0, 0, true, 0.1f},
                      GpuCase{"adl_unavailable_does_nothing", kGpuSourceAmd, 0, 60.0, 0, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlarmCase {
  const char* name;
  // Serves as input and as expected result: the test spreads it over the records and expects the
  // history tick to gather the same whole numbers again.
  HistorySample sample;
  // Kept apart because the memory load takes part in the alarm but is not in the history sample.
  int32_t memoryLoad;
  bool want;
};

void PrintTo(const AlarmCase& row, std::ostream* out) { *out << row.name; }

class AlarmDecision : public SchedulerFixture, public ::testing::WithParamInterface<AlarmCase> {};

// The warning levels are not set here, so the rows depend on the ones a default Settings holds.
// Changing those defaults can change the wanted results.
TEST_P(AlarmDecision, ComparesWholeNumbersAgainstWarningLevels) {
  const AlarmCase& c = GetParam();
  run.discoveryDone = true;
  // The extra 0.9 must vanish when the value becomes a whole number. A CPU at 89.9 is stored and
  // compared as 89, so it raises no alarm at a level of 90, where rounding would.
  AddCores({float(c.sample.cpu) + 0.9f});
  records.gpu.current = float(c.sample.gpu);
  records.disks.diskCount = 1;
  records.disks.current[0] = float(c.sample.disk);
  records.board.current = float(c.sample.board);
  records.memory.load = c.memoryLoad;
  scheduler.OnTimer(kTimerHistory);
  ASSERT_EQ(records.history.size(), 1u);
  EXPECT_EQ(records.history.back(), c.sample);
  EXPECT_EQ(Alarms(), std::vector<bool>{c.want});
  // One tick sends the feed once, with or without an alarm.
  EXPECT_EQ(Count("SendSensorFeed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlarmDecision,
                         ::testing::Values(AlarmCase{"cpu_below_gpu_at_warning", {89, 90, 0, 0}, 0, true},
                                           AlarmCase{"all_below", {89, 89, 89, 89}, 89, false},
                                           AlarmCase{"memory_at_warning", {0, 0, 0, 0}, 90, true},
                                           AlarmCase{"board_at_warning", {0, 0, 0, 95}, 0, true},
                                           AlarmCase{"cpu_89_9_truncates_to_89", {89, 0, 0, 0}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tick before discovery leaves no sample and reports no state. Afterwards the state is
// reported on each of the three ticks although it stays false, so the receiver gets repeats and
// not just changes.
TEST_F(SchedulerFixture, HistoryWaitsForDiscoveryAndReportsStateEveryTick) {
  scheduler.OnTimer(kTimerHistory);
  EXPECT_TRUE(records.history.empty());
  EXPECT_TRUE(Alarms().empty());
  run.discoveryDone = true;
  for (int i = 0; i < 3; ++i) scheduler.OnTimer(kTimerHistory);
  EXPECT_EQ(Alarms(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(records.history.size(), 3u);
}

// Timer 8 over a clock the test moves, as a machine that sleeps moves it:
// the time since the last sample decides the gap the graph leaves.
struct HistoryClockFixture : SchedulerFixture {
  int64_t nowMs = 1'000'000;
  // A second scheduler over the same records and logs; the inherited one is left unticked in these
  // tests. The lambda reads nowMs through this at each call, so moving the member moves the clock.
  SamplingScheduler timed{records, run, settings, readers, windows.surfaces, timers, [this] { return nowMs; }};

  // The first tick comes without moving the clock, so n steps give n + 1 samples. With {2000,
  // 2000} there are three.
  void TakeSamplesAfter(const std::vector<int64_t>& elapsedMs) {
    run.discoveryDone = true;
    timed.OnTimer(kTimerHistory);
    for (const int64_t step : elapsedMs) {
      nowMs += step;
      timed.OnTimer(kTimerHistory);
    }
  }
  // 'x' for a sample taken, '.' for a slot left as a gap, oldest first.
  std::string Shape() const {
    std::string shape;
    for (const HistorySample& sample : records.history) shape += sample.taken ? 'x' : '.';
    return shape;
  }
};

TEST_F(HistoryClockFixture, TimeWithoutASampleBeyondTenSecondsIsAGapOfItsWidth) {
  struct Case {
    const char* name;
    std::vector<int64_t> elapsedMs;  // before each tick after the first
    std::string want;
  };
  // Beyond ten seconds the gap is the elapsed time divided by the two-second period, rounded down,
  // less one for the new sample's own slot. 10001 ms gives 5 - 1 = 4 empty slots, 12000 gives 5
  // and 62000 gives 30. Exactly 10000 leaves none. An hour would need 1799 slots, so the capacity
  // cuts it off and the older samples fall out, leaving only the newest.
  const Case cases[] = {
      {"every two seconds", {2000, 2000, 2000}, "xxxx"},
      {"late ticks up to ten seconds", {3000, 10000, 1000, 2500}, "xxxxx"},
      {"just over ten seconds", {2000, 10001}, "xx....x"},
      {"twelve seconds", {12000}, "x.....x"},
      {"asleep for a minute", {2000, 62000, 2000}, "xx" + std::string(30, '.') + "xx"},
      {"asleep for an hour", {2000, 3'600'000}, std::string(kHistoryCapacity - 1, '.') + "x"},
  };
  for (const Case& c : cases) {
    // Only the history is cleared, while the clock stays where the last case ended. The next
    // case's first tick therefore follows with no time elapsed and adds no gap.
    records.history.clear();
    TakeSamplesAfter(c.elapsedMs);
    EXPECT_EQ(Shape(), c.want) << c.name;
  }
}

// The gap of a minute asleep shows in the painted graph: the curve ends before
// it and starts again 31 slots (3 px each) later, at the new sample's place.
TEST_F(HistoryClockFixture, TheGraphLeavesTheSleptMinuteEmpty) {
  AddCores({50});
  records.flags.cpuValid = true;
  // Five samples: three before the sleep and two after it, which gives the point counts checked
  // below.
  TakeSamplesAfter({2000, 2000, 62000, 2000});
  testing::RecordingCanvas canvas;
  const MainWindowHover hover;
  RenderMainWindow(canvas, {records, settings, run, hover, false});
  std::vector<std::vector<PixelPoint>> curves;
  for (const auto& call : canvas.Of(testing::CallKind::kPolyline)) curves.push_back(call.points);
  // The sizes are asserted before any front() or back(), since those need points to be there. A
  // single curve here would mean that the line was drawn straight across the gap.
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0].size(), 3u);
  ASSERT_EQ(curves[1].size(), 2u);
  // 62000 ms is 31 periods: 30 empty slots and one step to the new sample, so 93 px.
  EXPECT_EQ(curves[1].front().x - curves[0].back().x, 31 * 3);
  EXPECT_EQ(curves[1].back().x - curves[1].front().x, 3);
}

// The comparison covers ids, periods and order together. The cleanup period comes from the setting
// in minutes, so 45 becomes 2,700,000 ms. Timer 11 is not in the list, because it is armed only by
// later events.
TEST_F(SchedulerFixture, ArmsTimersInOrderAndIgnoresUnknownIds) {
  settings.memManagerTime = 45;
  scheduler.ArmFloatWindowTimer();
  scheduler.ArmSamplingTimers();
  EXPECT_EQ(timers.armed,
            (std::vector<std::pair<int, int>>{
                {13, 1000}, {1, 5000}, {2, 5000}, {5, 3000}, {6, 1000}, {9, 3000}, {8, 2000}, {10, 45 * 60000}}));
  scheduler.OnTimer(3);
  scheduler.OnTimer(12);
  // Counts cannot be negative, so a sum of 0 means that none of the three calls was made.
  EXPECT_EQ(Count("CleanMemory") + Count("SendSensorFeed") + Count("InvalidateGraph"), 0);
}

// Zero and negative settings become one minute, and large ones stop at 1000 minutes. The bound has
// to apply before the multiplication: 2,000,000,000 minutes in milliseconds is far beyond a 32-bit
// int.
TEST_F(SchedulerFixture, CleanupIntervalIsBounded) {
  for (int32_t minutes : {0, -5}) {
    EXPECT_EQ(SamplingScheduler::PeriodicCleanPeriodMs(minutes), 60000) << minutes;
  }
  EXPECT_EQ(SamplingScheduler::PeriodicCleanPeriodMs(2000000000), 1000 * 60000);
}

// The crossing is acted on once in the scheduler's life. The second tick with the same load and
// the third with 95 clean nothing more, because firstCrossingCleaned stays set and later cleaning
// is left to timer 11.
TEST_F(SchedulerFixture, FirstThresholdCrossingCleansOnceAndArmsTimer11) {
  settings.openMemManager = false;  // the first crossing ignores the switch
  readers.memory = {85, 16000, 2400};
  scheduler.OnTimer(kTimerMemory);
  EXPECT_EQ(records.memory.load.get(), 85);
  EXPECT_DOUBLE_EQ(records.memory.totalMiB, 16000);
  EXPECT_EQ(Count("CleanMemory"), 1);
  // 1800000 ms is half an hour. The arming happens in the same tick as the clean, and only this
  // once.
  EXPECT_EQ(timers.armed, (std::vector<std::pair<int, int>>{{11, 1800000}}));
  scheduler.OnTimer(kTimerMemory);
  readers.memory.load = 95;
  scheduler.OnTimer(kTimerMemory);
  EXPECT_EQ(Count("CleanMemory"), 1);
  EXPECT_TRUE(scheduler.firstCrossingCleaned());
}

// The first crossing counts a load equal to the threshold as reached.
TEST_F(SchedulerFixture, FirstCrossingStartsAtExactlyTheThreshold) {
  settings.memManagerPercent = 80;
  readers.memory = {79, 16000, 3400};
  scheduler.OnTimer(kTimerMemory);
  EXPECT_EQ(Count("CleanMemory"), 0);
  // Below the threshold timer 11 is not armed either, so both effects wait for the crossing.
  EXPECT_TRUE(timers.armed.empty());
  readers.memory.load = 80;
  scheduler.OnTimer(kTimerMemory);
  EXPECT_EQ(Count("CleanMemory"), 1);
  EXPECT_EQ(timers.armed, (std::vector<std::pair<int, int>>{{11, 1800000}}));
}

struct CleanCase {
  const char* name;
  int timer;
  int32_t mode;
  bool on;
  int32_t load;
  bool wantClean;
};

void PrintTo(const CleanCase& row, std::ostream* out) { *out << row.name; }

class MemoryCleanTimers : public SchedulerFixture, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(MemoryCleanTimers, FollowModeSwitchAndLoad) {
  const CleanCase& c = GetParam();
  settings.memManagerType = c.mode;
  settings.openMemManager = c.on;
  settings.memManagerPercent = 80;
  // Written straight into the record, since the cleaning timers look at the load last stored and
  // do not read the memory themselves.
  records.memory.load = c.load;
  scheduler.OnTimer(c.timer);
  EXPECT_EQ(Count("CleanMemory"), c.wantClean ? 1 : 0);
}

// Each timer belongs to one mode: timer 10 cleans in mode 1 and timer 11 in mode 2, and the rows
// with the other mode expect nothing even with the switch on. The loads 79 and 80 pin the two
// sides of the threshold the test sets.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCleanTimers,
    ::testing::Values(CleanCase{"t10_on_mode1", kTimerMemCleanPeriodic, 1, true, 50, true},
                      CleanCase{"t10_off_mode1", kTimerMemCleanPeriodic, 1, false, 50, false},
                      CleanCase{"t10_on_mode2", kTimerMemCleanPeriodic, 2, true, 50, false},
                      CleanCase{"t11_mode2_off_low_load", kTimerMemCleanThreshold, 2, false, 50, true},
                      CleanCase{"t11_mode2_off_just_below", kTimerMemCleanThreshold, 2, false, 79, true},
                      CleanCase{"t11_mode2_off_at_threshold", kTimerMemCleanThreshold, 2, false, 80, false},
                      CleanCase{"t11_mode2_off_high_load", kTimerMemCleanThreshold, 2, false, 85, false},
                      CleanCase{"t11_mode2_on_high_load", kTimerMemCleanThreshold, 2, true, 85, true},
                      CleanCase{"t11_mode1", kTimerMemCleanThreshold, 1, true, 50, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the mode set at the moment of each call. Mode 1 restarts timer 10 with the configured 5
// minutes, 300000 ms, and mode 2 restarts timer 11 with its fixed half hour, which memManagerTime
// does not affect.
TEST_F(SchedulerFixture, RescheduleRearmsTheTimerOfTheMode) {
  settings.memManagerType = 1;
  settings.memManagerTime = 5;
  scheduler.OnMemCleanReschedule();
  settings.memManagerType = 2;
  scheduler.OnMemCleanReschedule();
  EXPECT_EQ(timers.killed, (std::vector<int>{10, 11}));
  EXPECT_EQ(timers.armed, (std::vector<std::pair<int, int>>{{10, 300000}, {11, 1800000}}));
}

// Usage is one figure for the whole processor and is kept in the first core's record only. The
// tick before any core is added must not index the empty list.
TEST_F(SchedulerFixture, UsageGoesToCoreZero) {
  scheduler.OnTimer(kTimerUsage);  // no cores: nothing to write
  AddCores({40, 40});
  readers.usage = 37;
  scheduler.OnTimer(kTimerUsage);
  EXPECT_EQ(records.cores[0]->usage.get(), 37);
  EXPECT_EQ(records.cores[1]->usage.get(), 0);
}

// Compares the entire log, so any additional call fails the test, such as a repaint of the whole
// window.
TEST_F(SchedulerFixture, GraphTickRepaintsTheGraphOnly) {
  scheduler.OnTimer(kTimerGraph);
  EXPECT_EQ(log, testing::CallLog{"InvalidateGraph"});
}

struct FloatCase {
  const char* name;
  bool hideInFullScreen, fullScreen, floatOn, visible, topmost, exists;
  // The exact sequence of actions; an empty list demands that the tick does nothing to the window.
  std::vector<std::string> want;
  // Placed last with a default so that the rows about normal mode can leave it out.
  bool hidden = false;
};

void PrintTo(const FloatCase& row, std::ostream* out) { *out << row.name; }

class FloatWindowRule : public SchedulerFixture, public ::testing::WithParamInterface<FloatCase> {};

// The setting picks one of two rules. With it on, the full-screen state decides between hiding and
// showing; with it off, that state is ignored and the window is shown and kept on top.
TEST_P(FloatWindowRule, HidesUnderFullScreenAndKeepsTopmost) {
  const FloatCase& c = GetParam();
  settings.hideFloatWhenFullScreen = c.hideInFullScreen;
  settings.floatWindow = c.floatOn;
  settings.showFloatWindowAll = c.topmost;
  windows.floatWindow.fullScreenApp = c.fullScreen;
  windows.floatWindow.visible = c.visible;
  windows.floatWindow.exists = c.exists;
  run.hiddenMode = c.hidden;
  scheduler.OnTimer(kTimerFloatWindow);
  EXPECT_EQ(FloatActions(), c.want);
  EXPECT_EQ(settings.floatWindow, c.floatOn);  // the switch itself never changes
}

// Under a full-screen program the hide call is made even if the window is already invisible or
// switched off. Showing needs the switch on and the window not yet visible. Raising to the top
// happens only while the hide setting is off, which is why the third row wants "show" alone
// although topmost is set. Hidden mode blocks showing and raising but not hiding, and without a
// window nothing is called.
INSTANTIATE_TEST_SUITE_P(Cases, FloatWindowRule,
                         ::testing::Values(FloatCase{.name = "full_screen_hides",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = true,
                                                     .floatOn = true,
                                                     .visible = true,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"hide"}},
                                           FloatCase{.name = "full_screen_hides_even_when_off",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = true,
                                                     .floatOn = false,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"hide"}},
                                           FloatCase{.name = "no_full_screen_shows_when_on",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = false,
                                                     .floatOn = true,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"show"}},
                                           FloatCase{.name = "no_full_screen_off_stays",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = false,
                                                     .floatOn = false,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {}},
                                           FloatCase{.name = "rule_off_shows_and_raises",
                                                     .hideInFullScreen = false,
                                                     .fullScreen = true,
                                                     .floatOn = true,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"show", "topmost"}},
                                           FloatCase{.name = "rule_off_visible_raises_only",
                                                     .hideInFullScreen = false,
                                                     .fullScreen = false,
                                                     .floatOn = true,
                                                     .visible = true,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"topmost"}},
                                           FloatCase{.name = "rule_off_not_topmost",
                                                     .hideInFullScreen = false,
                                                     .fullScreen = false,
                                                     .floatOn = true,
                                                     .visible = true,
                                                     .topmost = false,
                                                     .exists = true,
                                                     .want = {}},
                                           FloatCase{.name = "rule_off_switched_off",
                                                     .hideInFullScreen = false,
                                                     .fullScreen = false,
                                                     .floatOn = false,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {}},
                                           FloatCase{.name = "no_window_yet",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = true,
                                                     .floatOn = true,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = false,
                                                     .want = {}},
                                           // After the exit command hid everything while the suite runs, the
                                           // switch is still on but the window must stay away.
                                           FloatCase{.name = "hidden_mode_does_not_bring_it_back",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = false,
                                                     .floatOn = true,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {},
                                                     .hidden = true},
                                           FloatCase{.name = "hidden_mode_still_hides_under_full_screen",
                                                     .hideInFullScreen = true,
                                                     .fullScreen = true,
                                                     .floatOn = true,
                                                     .visible = true,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {"hide"},
                                                     .hidden = true},
                                           FloatCase{.name = "hidden_mode_rule_off_stays_hidden",
                                                     .hideInFullScreen = false,
                                                     .fullScreen = false,
                                                     .floatOn = true,
                                                     .visible = false,
                                                     .topmost = true,
                                                     .exists = true,
                                                     .want = {},
                                                     .hidden = true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera

namespace caldera {
namespace {

// A panel's chosen inventory reading against the automatic rules, seen where
// every consumer reads the kind's value: the records, the panel, the history,
// the feed, the statistics and the alarm.
struct ChoiceCase {
  const char* name;
  // One CPU tick is run for each entry, so two entries show a change of source between ticks.
  std::vector<std::string> chosenPerTick;  // the CPU panel's choice at each tick; "" automatic
  std::vector<float> wantCores;
  const char* wantPanel;
  float wantMaximum;  // the statistics: a new sensor starts them afresh
  bool wantAlarm;     // at a warning level of 65
};

void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

// The chip is the same for each reading, so the sensor name alone tells the keys apart. An empty
// value stands for a sensor that gave no reading.
InventoryReading ChoiceTemperature(std::string sensor, std::optional<double> value, bool asleep = false) {
  InventoryReading reading;
  reading.chip = "pci0000:00_0000:00:18_3";
  reading.sensor = std::move(sensor);
  reading.value = value;
  reading.asleep = asleep;
  reading.source = "hwmon";
  return reading;
}

class ChosenCpuSource : public SchedulerFixture, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  void SetUp() override {
    records.cpuVendor.set("GenuineIntel");
    AddCores({50, 52});
    records.flags.cpuValid = true;
    run.discoveryDone = true;
    // Lies between the automatic result of 56 and the chosen sensor's 70, so the alarm also
    // reveals which source was used.
    settings.mostTemp = 65;
    // One reading for each outcome: 70 is usable, the second has no value and is asleep, and 160
    // is outside the accepted range. The last two have to fall back to the automatic rules.
    records.inventory.set({{ChoiceTemperature("temp1", 70.0), ChoiceTemperature("temp2", std::nullopt, true),
                            ChoiceTemperature("temp3", 160.0)}});
  }
  std::string PanelValue() {
    testing::RecordingCanvas canvas;
    const MainWindowHover hover;
    RenderMainWindow(canvas, {records, settings, run, hover, false});
    for (const auto& call : canvas.Of(testing::CallKind::kText)) {
      if (call.colour == main_window_colours::kPanelValue) return call.text;
    }
    return {};
  }
};

TEST_P(ChosenCpuSource, StandsInForTheKindEverywhere) {
  const ChoiceCase& c = GetParam();
  // The choice is stored before the tick because the scheduler applies it while handling the
  // timer.
  for (const auto& key : c.chosenPerTick) {
    SensorChoices choices;
    choices.source[std::size_t(SensorPanel::kCpu)] = key;
    records.choices.set(choices);
    // Replaces the queue rather than adding to it. A tick that uses the chosen sensor may leave
    // these values unread, and leftovers would shift the next tick's readings.
    readers.cpu = {55.0, 56.0};
    scheduler.OnTimer(kTimerCpu);
  }
  scheduler.OnTimer(kTimerHistory);
  std::vector<float> cores;
  for (const auto& core : records.cores) cores.push_back(core->current);
  EXPECT_EQ(cores, c.wantCores);
  EXPECT_EQ(PanelValue(), c.wantPanel);
  // Panel and history use the hottest core while the feed uses core 0, so in the automatic rows
  // they differ: 56 against 55.
  const auto hottest = int32_t(*std::max_element(c.wantCores.begin(), c.wantCores.end()));
  EXPECT_EQ(records.history.back().cpu, hottest);
  EXPECT_EQ(FeedValuesOf(records).cpu, int32_t(c.wantCores[0]));  // the feed sends core 0
  EXPECT_FLOAT_EQ(CpuStatistics(records).maximum, c.wantMaximum);
  EXPECT_EQ(Alarms(), std::vector<bool>{c.wantAlarm});
}

// The chip and sensor name from ChoiceTemperature joined by a slash. It must match that helper's
// chip exactly, otherwise the chosen rows would quietly fall back to the automatic rules.
const std::string kTctl = "pci0000:00_0000:00:18_3/temp1";

// A chosen reading is written into each core record, hence 70 twice. In the last row the first
// tick puts 70 in the records and the second returns to 55 and 56. The maximum is then 56, which
// shows that the statistics restart when the source changes in either direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenCpuSource,
    ::testing::Values(
        // Intel's own rule: each core its own reading, the panel the hottest.
        ChoiceCase{"automatic", {""}, {55, 56}, "56℃", 56, false},
        // 70 is more than the spike limit away from 50: a new sensor is no spike.
        ChoiceCase{"chosen_present", {kTctl}, {70, 70}, "70℃", 70, true},
        ChoiceCase{"chosen_missing_is_automatic", {"pci0000:00_0000:00:18_3/temp9"}, {55, 56}, "56℃", 56, false},
        ChoiceCase{"chosen_asleep_is_automatic", {"pci0000:00_0000:00:18_3/temp2"}, {55, 56}, "56℃", 56, false},
        ChoiceCase{"chosen_out_of_range_is_automatic", {"pci0000:00_0000:00:18_3/temp3"}, {55, 56}, "56℃", 56, false},
        // Back on the automatic rules the chosen sensor's 70 leaves the statistics.
        ChoiceCase{"chosen_then_automatic_again", {kTctl, ""}, {55, 56}, "56℃", 56, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The driver has 70 queued, yet the record takes the chosen 48. On the way back 71 is 23 degrees
// from 48 and would be dropped as a spike, so its acceptance shows that a change of source starts
// the record afresh.
TEST_F(SchedulerFixture, AChosenGraphicsSourceReplacesTheDriversReading) {
  run.gpuSource = kGpuSourceNvidia;
  records.inventory.set({{ChoiceTemperature("temp1", 48.0)}});
  SensorChoices choices;
  choices.source[std::size_t(SensorPanel::kGpu)] = kTctl;
  records.choices.set(choices);
  readers.nvidia = {70};
  scheduler.OnTimer(kTimerGpu);
  EXPECT_TRUE(records.flags.gpuValid.get());
  EXPECT_FLOAT_EQ(records.gpu.current, 48.0f);
  EXPECT_EQ(records.choices.applied(SensorPanel::kGpu)->key, kTctl);
  records.choices.set({});  // 自动 again: the driver's reading, with fresh statistics
  // Assigned anew so that the earlier 70 cannot be read first if the chosen tick left it in the
  // queue.
  readers.nvidia = {71};
  scheduler.OnTimer(kTimerGpu);
  EXPECT_FLOAT_EQ(records.gpu.current, 71.0f);
  // If the statistics had carried over, the minimum would still be the chosen sensor's 48.
  EXPECT_FLOAT_EQ(records.gpu.minimum, 71.0f);
  EXPECT_FALSE(records.choices.applied(SensorPanel::kGpu).has_value());
}

}  // namespace
}  // namespace caldera
