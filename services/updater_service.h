#pragma once
// The update button: straight to the update check when the suite is
// installed, otherwise the update menu's choice; then a worker provides the
// updater and starts it. One worker at a time: a press while one runs is
// ignored, since that worker is about to start the updater anyway.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/service_interfaces.h"
#include "services/launch_step.h"

namespace caldera {

class IUpdateMenu {
 public:
  virtual ~IUpdateMenu() = default;
  // Shows "检查更新(&U)" and "升级到Kestrel（推荐）(&T)" at the cursor and
  // returns the chosen step; none when the menu is dismissed. UI thread.
  virtual std::optional<LaunchStep> Choose() = 0;
};

// The worker's body: provide the updater in the program folder and start it.
// It ends early once stop is set.
using UpdaterWorkerBody =
    std::function<void(LaunchStep step, const std::string& programFolder, const std::atomic<bool>& stop)>;

struct UpdaterServiceParts {
  std::function<std::string()> suitePath;          // GetSuitePath
  std::function<bool(const std::string&)> exists;  // a file or folder is at the path
  IUpdateMenu* menu = nullptr;
  std::function<std::string()> programFolder;
  UpdaterWorkerBody worker;
};

class UpdaterService final : public IUpdaterService {
 public:
  explicit UpdaterService(UpdaterServiceParts parts) : parts_(std::move(parts)) {}
  // A worker still running is asked to stop and waited for.
  ~UpdaterService() override;
  UpdaterService(const UpdaterService&) = delete;
  UpdaterService& operator=(const UpdaterService&) = delete;

  // The update button, on the UI thread. Returns at once.
  void CheckForUpdate() override;

  bool WorkerRunning() const { return running_.load(); }
  // Waits until the worker under way, if any, has ended.
  void WaitForWorker();

 private:
  std::optional<LaunchStep> ChooseStep();
  void Start(LaunchStep step);

  UpdaterServiceParts parts_;
  std::mutex mutex_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
};

}  // namespace caldera
