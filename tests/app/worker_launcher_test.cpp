#include "app/worker_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace caldera {
namespace {

using namespace std::chrono_literals;

// A rescan body that waits until the test lets it finish.
struct GatedRescan {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<int> runs{0};
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};

  void operator()() {
    const int now = ++running;
    if (now > mostAtOnce) mostAtOnce = now;
    gate.wait();
    ++runs;
    --running;
  }
};

bool WaitUntilIdle(const WorkerLauncher& launcher) {
  for (int i = 0; i < 500 && launcher.RescanRunning(); ++i) std::this_thread::sleep_for(2ms);
  return !launcher.RescanRunning();
}

TEST(WorkerLauncherTest, RescanIsRefusedWhileOneRunsAndJoinedAtStop) {
  RunState run;
  GatedRescan body;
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
  WorkerLauncher launcher(run, WorkerBodies{{}, {}, [&] {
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
