/*
 * Exercises starting background work, handing its result to the UI thread and stopping it, using
 * real threads and short sleeps. In the hand-off tests the test's own thread plays the UI thread:
 * a worker posts a job into a UiQueue, and the test chooses when, or whether, to run it. Worker
 * bodies are passed in as lambdas in the order discovery, board-and-disk, rescan, and those a test
 * does not start stay empty. Flags and counters shared between threads are atomics.
 */
#include "app/worker_launcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>

#include "app/ui_handoff.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;

// The UI thread's queue, drained by the test on its own thread.
class UiQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue must outlive whatever posts
  // through it; the tests declare it first.
  UiHandoff::Post Poster() {
    return [this](UiHandoff::Job job) {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      cv_.notify_all();
    };
  }
  // Runs the next job; false when none arrived in time.
  bool RunOne(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [this] { return !jobs_.empty(); })) return false;
    UiHandoff::Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released before the job runs, so other threads can post meanwhile and a job that posts does
    // not deadlock.
    lock.unlock();
    job();
    return true;
  }
  // Leaves the job queued, which lets a test know the worker has posted without handling the
  // hand-off.
  bool WaitForJob(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return !jobs_.empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<UiHandoff::Job> jobs_;
};

const UiHandoff::Post kNoPost = [](UiHandoff::Job) {};

TEST(UiHandoff, SendReturnsOnlyAfterTheJobHasRun) {
  UiQueue ui;
  UiHandoff handoff;
  std::atomic<bool> jobDone{false}, doneWhenSendReturned{false}, sendResult{false};
  std::thread worker([&] {
    sendResult = handoff.Send(ui.Poster(), [&] {
      // Gives a Send that returns too early time to record false below.
      std::this_thread::sleep_for(20ms);
      jobDone = true;
    });
    doneWhenSendReturned = jobDone.load();
  });
  ASSERT_TRUE(ui.RunOne(5s));
  worker.join();
  EXPECT_TRUE(sendResult);
  EXPECT_TRUE(doneWhenSendReturned);
}

TEST(UiHandoff, SendAfterCancelDoesNotPost) {
  UiHandoff handoff;
  handoff.Cancel();
  bool posted = false;
  EXPECT_FALSE(handoff.Send([&](UiHandoff::Job) { posted = true; }, [] {}));
  EXPECT_FALSE(posted);
}

TEST(DiscoveryWorker, RunsOffTheUiThreadThenHandsOverAndWaits) {
  RunState run;
  UiQueue ui;
  const auto uiThread = std::this_thread::get_id();
  std::atomic<bool> bodyOffUi{false}, doneSeenBeforeHandler{false}, handlerRan{false};
  WorkerLauncher workers(run, WorkerBodies{[&] { bodyOffUi = std::this_thread::get_id() != uiThread; }, {}, {}},
                         ui.Poster());
  workers.StartDiscovery([&] {
    // Read inside the handler, because a check after StopAndJoin could not show which came first.
    doneSeenBeforeHandler = run.discoveryDone.get();
    handlerRan = std::this_thread::get_id() == uiThread;
  });
  ASSERT_TRUE(ui.RunOne(5s));
  workers.StopAndJoin();
  EXPECT_TRUE(bodyOffUi);
  EXPECT_TRUE(doneSeenBeforeHandler);
  EXPECT_TRUE(handlerRan);
}

// The event loop ended before the hand-off was handled: joining must not hang
// and the handler must not run against objects that are going away.
TEST(DiscoveryWorker, StopAfterLoopEndedDoesNotHangOrRunHandler) {
  RunState run;
  UiQueue ui;
  std::atomic<bool> handlerRan{false};
  {
    WorkerLauncher workers(run, WorkerBodies{[] {}, {}, {}}, ui.Poster());
    workers.StartDiscovery([&] { handlerRan = true; });
    ASSERT_TRUE(ui.WaitForJob(5s));
    workers.StopAndJoin();
  }
  // The launcher is already destroyed here. Running the leftover job must still leave handlerRan
  // false, so a zero timeout is enough: the job was seen earlier.
  EXPECT_TRUE(ui.RunOne(0ms)) << "the queued job is still there";
  EXPECT_FALSE(handlerRan);
}

TEST(DiscoveryWorker, StopWhileDiscoveryStillRunsWaitsForItAndSkipsHandOff) {
  RunState run;
  std::atomic<bool> posted{false};
  WorkerLauncher workers(run, WorkerBodies{[] { std::this_thread::sleep_for(100ms); }, {}, {}},
                         [&](UiHandoff::Job) { posted = true; });
  workers.StartDiscovery([] {});
  workers.StopAndJoin();
  EXPECT_FALSE(posted);
  EXPECT_TRUE(run.discoveryDone.get());
}

TEST(BoardAndDiskLoop, FirstRoundComesAfterOnePeriod) {
  RunState run;
  std::atomic<int> rounds{0};
  WorkerLauncher workers(run, WorkerBodies{{}, [&] { ++rounds; }, {}}, kNoPost, 400ms);
  workers.StartBoardAndDisk();
  // A quarter of the 400 ms period, so a round run at the start would show up, and stopping must
  // not add one either.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(rounds.load(), 0);
  workers.StopAndJoin();
  EXPECT_EQ(rounds.load(), 0);
}

TEST(BoardAndDiskLoop, RunsEveryPeriodUntilStopEvent) {
  RunState run;
  std::atomic<int> rounds{0};
  std::thread loop([&] {
    RunBoardAndDiskLoop(
        run, [&] { ++rounds; }, 5ms);
  });
  while (rounds.load() < 3) std::this_thread::sleep_for(1ms);
  run.stopEvent.Signal();
  loop.join();  // returns at once: the wait wakes on the signal
  EXPECT_GE(rounds.load(), 3);
}

TEST(BoardAndDiskLoop, EndsWhenProgramIsExiting) {
  RunState run;
  std::atomic<int> rounds{0};
  std::thread loop([&] {
    RunBoardAndDiskLoop(
        run,
        [&] {
          // Ends the loop from inside its own body with no stop signal; exactly 2 rounds means the
          // state is checked before a third.
          if (++rounds == 2) run.appState = kAppExiting;
        },
        1ms);
  });
  loop.join();
  EXPECT_EQ(rounds.load(), 2);
}

TEST(BoardAndDiskLoop, StopAndJoinWakesTheTenSecondWait) {
  RunState run;
  WorkerLauncher workers(run, WorkerBodies{{}, [] {}, {}}, kNoPost);
  workers.StartBoardAndDisk();
  std::this_thread::sleep_for(20ms);
  const auto start = std::chrono::steady_clock::now();
  workers.StopAndJoin();
  // Half the default period of ten seconds, so passing means the wait was cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A rescan body that waits until the test lets it finish.
struct GatedRescan {
  std::promise<void> release;
  // Must be declared after release, from which it is initialised. Once released it stays ready, so
  // a second run passes straight through.
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<int> runs{0};
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};

  void operator()() {
    const int now = ++running;
    // The count includes this run: two overlapping rescans would record 2.
    if (now > mostAtOnce) mostAtOnce = now;
    gate.wait();
    ++runs;
    --running;
  }
};

bool WaitUntilIdle(const WorkerLauncher& launcher) {
  // Polls up to 500 times at 2 ms, so it gives up after roughly a second.
  for (int i = 0; i < 500 && launcher.RescanRunning(); ++i) std::this_thread::sleep_for(2ms);
  return !launcher.RescanRunning();
}

TEST(WorkerLauncherTest, RescanIsRefusedWhileOneRunsAndJoinedAtStop) {
  RunState run;
  GatedRescan body;
  // The lambda refers to the body because a promise and atomics cannot be copied into a
  // std::function.
  WorkerLauncher launcher(run, WorkerBodies{{}, {}, [&] { body(); }}, [](std::function<void()>) {});
  ASSERT_TRUE(launcher.StartRescan());
  EXPECT_FALSE(launcher.StartRescan()) << "a second rescan would run beside the first";
  EXPECT_TRUE(launcher.RescanRunning());
  body.release.set_value();
  ASSERT_TRUE(WaitUntilIdle(launcher));
  EXPECT_TRUE(launcher.StartRescan()) << "the finished rescan frees the slot";
  launcher.StopAndJoin();
  EXPECT_EQ(body.runs, 2);
  EXPECT_EQ(body.mostAtOnce, 1);
}

TEST(WorkerLauncherTest, StopWaitsForTheRescanUnderWay) {
  RunState run;
  std::atomic<bool> finished{false};
  WorkerLauncher launcher(run,
                          WorkerBodies{{},
                                       {},
                                       [&] {
                                         // Long enough that a StopAndJoin which did not wait would
                                         // find finished still false.
                                         std::this_thread::sleep_for(100ms);
                                         finished = true;
                                       }},
                          [](std::function<void()>) {});
  ASSERT_TRUE(launcher.StartRescan());
  launcher.StopAndJoin();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace caldera
