// The update button's choice and its one worker at a time.
#include "services/updater_service.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace caldera {
namespace {

// Stands in for the menu: Choose gives back the preset answer, where nullopt means dismissed, and
// counts its calls.
class ScriptedMenu : public IUpdateMenu {
 public:
  std::optional<LaunchStep> answer;
  int shown = 0;
  std::optional<LaunchStep> Choose() override {
    ++shown;
    return answer;
  }
};

// Records the steps its worker runs; a held worker waits until released or stopped.
class WorkerProbe {
 public:
  // The returned body points back to this probe, so the probe has to outlive the service; the
  // tests declare it first for that.
  UpdaterWorkerBody Body() {
    return [this](LaunchStep step, const std::string& folder, const std::atomic<bool>& stop) {
      // The lock is held for the whole body except inside wait_for, which lets the test read the
      // steps or release the worker meanwhile.
      std::unique_lock lock(mutex_);
      steps_.push_back(step);
      folders_.push_back(folder);
      changed_.notify_all();
      // The stop flag is the service's own; it is looked at every few ms.
      while (hold_ && !stop.load()) changed_.wait_for(lock, std::chrono::milliseconds(5));
      sawStop_ = stop.load();
    };
  }
  // Takes no lock, so it belongs before the first CheckForUpdate, while no worker runs.
  void Hold() { hold_ = true; }
  void Release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }
  void WaitForSteps(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a step recorded earlier is not missed. There is
    // no time limit.
    changed_.wait(lock, [&] { return steps_.size() >= count; });
  }
  std::vector<LaunchStep> steps() {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  std::vector<std::string> folders() {
    std::lock_guard lock(mutex_);
    return folders_;
  }
  bool sawStop() {
    std::lock_guard lock(mutex_);
    return sawStop_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<LaunchStep> steps_;
  std::vector<std::string> folders_;
  bool hold_ = false;
  bool sawStop_ = false;
};

// menuAnswer matters where menuShown is true; an empty started means that no worker may run.
struct ChoiceCase {
  const char* name;
  std::string suitePath;
  bool suiteExists;
  std::optional<LaunchStep> menuAnswer;
  bool menuShown;
  std::optional<LaunchStep> started;
};
void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

class UpdateButtonChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(UpdateButtonChoice, PicksTheStep) {
  const ChoiceCase& c = GetParam();
  ScriptedMenu menu;
  menu.answer = c.menuAnswer;
  WorkerProbe probe;
  std::vector<std::string> probed;
  UpdaterService service({[&] { return c.suitePath; },
                          [&](const std::string& path) {
                            probed.push_back(path);
                            return c.suiteExists;
                          },
                          &menu, [] { return std::string("/opt/caldera/"); }, probe.Body()});

  service.CheckForUpdate();
  // Without this wait the probe could be read before the worker has recorded its step.
  service.WaitForWorker();

  EXPECT_EQ(menu.shown, c.menuShown ? 1 : 0);
  if (c.started) {
    EXPECT_EQ(probe.steps(), std::vector<LaunchStep>{*c.started});
    EXPECT_EQ(probe.folders(), std::vector<std::string>{"/opt/caldera/"});
  } else {
    EXPECT_TRUE(probe.steps().empty());
  }
  // The existence check must be asked once, for the suite's own path; for an empty path nothing is
  // asserted about it.
  if (!c.suitePath.empty()) {
    EXPECT_EQ(probed, std::vector<std::string>{c.suitePath});
  }
}

// SuiteKeyButProgramGone has a path whose program does not exist: a recorded path alone does not
// skip the menu.
INSTANTIATE_TEST_SUITE_P(
    Buttons, UpdateButtonChoice,
    ::testing::Values(
        ChoiceCase{"SuiteInstalled", "/opt/kestrel/kestrel", true, std::nullopt, false, LaunchStep::kUpdateCheck},
        ChoiceCase{"SuiteKeyButProgramGone", "/opt/kestrel/kestrel", false, LaunchStep::kSuiteInstall, true,
                   LaunchStep::kSuiteInstall},
        ChoiceCase{"NoSuiteMenuCheck", "", false, LaunchStep::kUpdateCheck, true, LaunchStep::kUpdateCheck},
        ChoiceCase{"NoSuiteMenuInstall", "", false, LaunchStep::kSuiteInstall, true, LaunchStep::kSuiteInstall},
        ChoiceCase{"NoSuiteMenuDismissed", "", false, std::nullopt, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterService, APressWhileAWorkerRunsStartsNoSecond) {
  ScriptedMenu menu;
  WorkerProbe probe;
  probe.Hold();
  UpdaterService service({[] { return std::string("/suite"); }, [](const std::string&) { return true; }, &menu,
                          [] { return std::string("/p/"); }, probe.Body()});
  service.CheckForUpdate();
  // The second press must meet a worker that is already inside its body; Hold keeps it there until
  // Release, so the press surely falls in between.
  probe.WaitForSteps(1);
  EXPECT_TRUE(service.WorkerRunning());

  service.CheckForUpdate();
  probe.Release();
  service.WaitForWorker();
  EXPECT_EQ(probe.steps().size(), 1u);

  service.CheckForUpdate();  // the first has ended: a new press starts again
  service.WaitForWorker();
  EXPECT_EQ(probe.steps().size(), 2u);
}

TEST(UpdaterService, GoingAwayStopsTheRunningWorker) {
  ScriptedMenu menu;
  WorkerProbe probe;
  probe.Hold();
  {
    UpdaterService service({[] { return std::string("/suite"); }, [](const std::string&) { return true; }, &menu,
                            [] { return std::string("/p/"); }, probe.Body()});
    service.CheckForUpdate();
    probe.WaitForSteps(1);
  }
  // The probe is never released, so its loop can end only through the stop flag. Reading the
  // result here, after the block, relies on the service's destructor setting that flag and waiting
  // for the worker to finish.
  EXPECT_TRUE(probe.sawStop());
}

}  // namespace
}  // namespace caldera
