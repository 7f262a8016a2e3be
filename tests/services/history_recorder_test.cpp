// The recorder over a store that records what reaches it: samples wait in
// memory for the flush period, reach the store from the writer thread in one
// batch, and Stop writes what is left.
#include "services/history_recorder.h"

#include <gtest/gtest.h>

#include <thread>

#include "services/history_refill.h"

namespace caldera {
namespace {

// Checks how a recorder gathers samples for its store, and how a graph is refilled from stored
// ones. The fixture hands the recorder a fake store whose calls land in a StoreLog that outlives
// it. Store calls come from the writer thread while the test thread looks on, hence the mutex;
// tests read the log without it only once Stop, Flush or ClearAndWait has returned. The flush
// period is an hour, so a write comes from an explicit call and not from the timer. The refill
// tests need no recorder: they pass samples with a fixed current time and look at the slots that
// come back.
struct StoreLog {
  std::mutex mutex;
  std::vector<std::vector<TimedReading>> batches;
  int clears = 0;
  bool failWrites = false;
  bool failClears = false;
  std::thread::id writerThread;
};

class LoggingStore final : public IHistoryStore {
 public:
  explicit LoggingStore(StoreLog& log) : log_(log) {}
  // The thread is noted before the failure check, so a refused write still tells where it came
  // from. With failWrites set the batch stays out of the log and Written does not grow.
  bool Append(const std::vector<TimedReading>& readings, int64_t) override {
    std::lock_guard lock(log_.mutex);
    log_.writerThread = std::this_thread::get_id();
    if (log_.failWrites) return false;
    log_.batches.push_back(readings);
    return true;
  }
  // Counts the call even when told to fail, so a test can tell a clear that failed from one that
  // was never tried.
  bool Clear() override {
    std::lock_guard lock(log_.mutex);
    ++log_.clears;
    return !log_.failClears;
  }

 private:
  StoreLog& log_;
};

class HistoryRecorderTest : public ::testing::Test {
 protected:
  // The lambdas hold this, so the recorder has to go before the fixture, as a local of the test
  // body does. The clock steps by one on each call, 1001 and then 1002, so later samples get
  // larger times without any waiting.
  HistoryRecorderParts Parts(std::chrono::milliseconds period) {
    return {.openStore = [this]() -> std::unique_ptr<IHistoryStore> {
              ++opens_;
              return std::make_unique<LoggingStore>(log_);
            },
            .storeExists = [this] { return storeExists_; },
            .now = [this] { return ++clock_; },
            .flushPeriod = period};
  }
  HistoryValues Values(float cpu) {
    HistoryValues values;
    values[kHistoryCpu] = cpu;
    return values;
  }
  // Adds up samples over the batches, not calls to Append, and takes the lock because the writer
  // may still be running.
  std::size_t Written() {
    std::lock_guard lock(log_.mutex);
    std::size_t n = 0;
    for (const auto& batch : log_.batches) n += batch.size();
    return n;
  }

  StoreLog log_;
  // Atomic, as is the clock, because the recorder may call the lambdas from its writer thread
  // while the test reads them.
  std::atomic<int> opens_ = 0;
  std::atomic<int64_t> clock_ = 1000;
  bool storeExists_ = true;
};

TEST_F(HistoryRecorderTest, SamplesWaitForThePeriodAndStopWritesTheRestInOneBatch) {
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  for (int i = 0; i < 30; ++i) recorder.Record(Values(float(i)));
  // Gives the writer time to write too early, if it were going to; all 30 samples must still be in
  // memory afterwards.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Written(), 0u);
  recorder.Stop();
  ASSERT_EQ(log_.batches.size(), 1u);
  ASSERT_EQ(log_.batches[0].size(), 30u);
  EXPECT_FLOAT_EQ(*log_.batches[0][29].values[kHistoryCpu], 29);
  EXPECT_LT(log_.batches[0][0].time, log_.batches[0][29].time);
  EXPECT_NE(log_.writerThread, std::this_thread::get_id());
}

TEST_F(HistoryRecorderTest, FlushWritesWhatIsKeptAndWaitsForIt) {
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  recorder.Record(Values(50));
  recorder.Flush();
  EXPECT_EQ(Written(), 1u);
}

TEST_F(HistoryRecorderTest, SwitchedOffItOpensNoStoreAndKeepsNothing) {
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.Record(Values(50));
  recorder.Stop();
  // A recorder starts switched off, so neither the Record nor the Stop above may open a store.
  EXPECT_EQ(opens_, 0);
  recorder.SetEnabled(true);
  recorder.Record(Values(51));
  recorder.SetEnabled(false);
  recorder.Record(Values(52));
  recorder.Stop();
  EXPECT_EQ(Written(), 0u);  // switched off before the period: the kept sample is dropped
}

TEST_F(HistoryRecorderTest, ClearDropsTheKeptSamplesAndEmptiesTheStoreAlsoWhenOff) {
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  recorder.Record(Values(50));
  recorder.Clear();
  // Clear itself does not wait, so Flush is used to let the writer get through it. Sample 50 is
  // already dropped and must not be written here.
  recorder.Flush();
  EXPECT_EQ(log_.clears, 1);
  recorder.SetEnabled(false);
  // With the switch off the clear must still reach the store, and Stop returns only after it has.
  recorder.Clear();
  recorder.Stop();
  EXPECT_EQ(log_.clears, 2);
  EXPECT_EQ(Written(), 0u);
  // With no store on disk the third Clear has nothing to empty, and the count stays at 2.
  storeExists_ = false;
  recorder.Clear();
  recorder.Stop();
  EXPECT_EQ(log_.clears, 2);
}

TEST_F(HistoryRecorderTest, AStoreThatFailsStopsTheKeepingForTheRun) {
  // Set before the recorder exists, so no writer thread can be looking at it yet.
  log_.failWrites = true;
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  recorder.Record(Values(50));
  recorder.Flush();
  EXPECT_TRUE(recorder.failed());
  recorder.Record(Values(51));
  recorder.Stop();
  EXPECT_EQ(Written(), 0u);
}

TEST_F(HistoryRecorderTest, AStoreThatCannotOpenKeepsNothing) {
  HistoryRecorderParts parts = Parts(std::chrono::hours(1));
  parts.openStore = [] { return std::unique_ptr<IHistoryStore>(); };
  HistoryRecorder recorder(std::move(parts));
  recorder.SetEnabled(true);
  // Lets the writer try the open and fail before the sample comes. Flush must also return although
  // no store will ever take its samples.
  recorder.Flush();
  recorder.Record(Values(50));
  recorder.Stop();
  EXPECT_TRUE(recorder.failed());
}

// The history window's clear, from a thread of its own: the writer clears,
// the unwritten samples go, and what is recorded afterwards is written.
TEST_F(HistoryRecorderTest, ClearAndWaitClearsThroughTheWriterAndRecordingGoesOn) {
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  // Must be lost in the clear. If it survived, the count below would be 2 and the first value
  // written 99 instead of 33.
  recorder.Record(Values(99));
  std::optional<bool> cleared;
  std::thread worker([&] { cleared = recorder.ClearAndWait(); });
  worker.join();
  EXPECT_EQ(cleared, std::optional<bool>(true));
  EXPECT_EQ(log_.clears, 1);
  recorder.Record(Values(33));
  recorder.Flush();
  ASSERT_EQ(Written(), 1u);
  EXPECT_FLOAT_EQ(*log_.batches[0][0].values[kHistoryCpu], 33);
  EXPECT_FALSE(recorder.failed());
}

// ClearAndWait has three answers: true when the store cleared, false when the store refused, and
// nullopt when there was no writer to ask. The parts below bring about nullopt in two ways and
// then false.
TEST_F(HistoryRecorderTest, ClearAndWaitSaysWhenItCouldNotClear) {
  {
    HistoryRecorder off(Parts(std::chrono::hours(1)));
    EXPECT_EQ(off.ClearAndWait(), std::nullopt) << "no writer runs while the switch is off";
  }
  {
    HistoryRecorderParts parts = Parts(std::chrono::hours(1));
    parts.openStore = [] { return std::unique_ptr<IHistoryStore>(); };
    HistoryRecorder unopened(std::move(parts));
    unopened.SetEnabled(true);
    unopened.Flush();
    EXPECT_EQ(unopened.ClearAndWait(), std::nullopt) << "the writer ended when the store did not open";
  }
  log_.failClears = true;
  HistoryRecorder recorder(Parts(std::chrono::hours(1)));
  recorder.SetEnabled(true);
  EXPECT_EQ(recorder.ClearAndWait(), std::optional<bool>(false));
  EXPECT_TRUE(recorder.failed());
  // A later writer does not clear again.
  log_.failClears = false;
  // Off and on again starts another writer. A failed clear that was still pending would be carried
  // out by it and bring the count to 2.
  recorder.SetEnabled(false);
  recorder.SetEnabled(true);
  recorder.Flush();
  recorder.Stop();
  EXPECT_EQ(log_.clears, 1);
}

// The graph at start from the stored samples.
StoredSample StoredAt(int64_t seq, int64_t time, float cpu, int64_t segment = 1) {
  // CPU and board get values while GPU and disk stay unset, which is why the refilled sample is
  // expected to have gpuAbsent and diskAbsent.
  StoredSample sample{{seq, time, segment}, {}};
  sample.values[kHistoryCpu] = cpu;
  sample.values[kHistoryBoard] = 30.7f;
  return sample;
}

TEST(HistoryRefill, SamplesTakeTheSlotOfTheirTimeWithAGapForTheTimeNotRunning) {
  const int64_t now = 10000;
  // The last run ended 100 s ago after a minute of samples.
  std::vector<StoredSample> samples;
  // Times run from 9840 to 9898 and values from 40.9 to 69.9.
  for (int i = 0; i < 30; ++i) samples.push_back(StoredAt(i + 1, now - 160 + 2 * i, 40.9f + float(i)));
  const HistoryBuffer history = RefillHistory(samples, now);
  // One slot for every 2 s from the first sample up to now, both ends counted: 9840 to 10000 is 80
  // steps, so 81 slots.
  ASSERT_EQ(history.size(), std::size_t(160 / 2 + 1));
  // Fractions are cut, not rounded: 40.9 gives 40, 30.7 gives 30, and 69.9 in slot 29 gives 69.
  EXPECT_EQ(history.front(), (HistorySample{.cpu = 40, .board = 30, .gpuAbsent = true, .diskAbsent = true}));
  EXPECT_EQ(history[29].cpu, 69);
  for (std::size_t i = 30; i < history.size(); ++i) EXPECT_FALSE(history[i].taken) << i;
}

// A kind whose sensor the last run did not have comes back absent, never as
// a reading of 0 that the graph would draw once this run has the sensor.
TEST(HistoryRefill, AKindWithoutAStoredValueIsAbsentNotZero) {
  // Member pointers tie a kind to its flag and its value, so one loop can check every kind against
  // every other.
  struct Case {
    HistoryKind kind;
    bool HistorySample::*absent;
    int32_t HistorySample::*value;
  };
  const Case cases[] = {
      {kHistoryCpu, &HistorySample::cpuAbsent, &HistorySample::cpu},
      {kHistoryGpu, &HistorySample::gpuAbsent, &HistorySample::gpu},
      {kHistoryDisk, &HistorySample::diskAbsent, &HistorySample::disk},
      {kHistoryBoard, &HistorySample::boardAbsent, &HistorySample::board},
  };
  const int64_t now = 10000;
  for (const Case& absent : cases) {
    StoredSample stored{{1, now - 2, 1}, {}};
    for (const Case& other : cases) stored.values[other.kind] = 45.5f;
    // Starting from four values and taking one away leaves exactly one absent kind in each pass.
    stored.values[absent.kind].reset();
    const HistoryBuffer history = RefillHistory({stored}, now);
    // The sample lies 2 s before now: one slot for it and one, not taken, for now itself.
    ASSERT_EQ(history.size(), 2u) << absent.kind;
    for (const Case& other : cases) {
      const bool same = other.kind == absent.kind;
      EXPECT_EQ(history.front().*other.absent, same) << absent.kind << " " << other.kind;
      if (!same) {
        EXPECT_EQ(history.front().*other.value, 45) << absent.kind << " " << other.kind;
      }
    }
    EXPECT_FALSE(history.back().taken);
  }
}

TEST(HistoryRefill, OldSamplesAndAnOlderSegmentAreLeftOut) {
  const int64_t now = 10000;
  EXPECT_TRUE(RefillHistory({StoredAt(1, now - 400, 50)}, now).empty());
  EXPECT_TRUE(RefillHistory({}, now).empty());
  // The clock was set back: the older segment's times are no guide.
  const HistoryBuffer history =
      RefillHistory({StoredAt(1, now - 4, 90, 1), StoredAt(2, now - 200, 50, 2), StoredAt(3, now - 198, 51, 2)}, now);
  // By time the segment 1 sample at 9996 is the newest, but by sequence the last two are, and they
  // belong to segment 2. Only those count, so the slots run from 9800 to 10000, which makes 101,
  // with 50 and 51 in the first two.
  ASSERT_EQ(history.size(), 101u);
  EXPECT_EQ(history[0].cpu, 50);
  EXPECT_EQ(history[1].cpu, 51);
  EXPECT_FALSE(history.back().taken);
}

}  // namespace
}  // namespace caldera
