/*
 * Runs the update work on one background thread at a time: running_ turns further presses away,
 * and mutex_ guards starting and joining worker_.
 */
#include "services/updater_service.h"

namespace caldera {

UpdaterService::~UpdaterService() {
  // Set before the join, so the wait can end with the worker's early exit.
  stop_ = true;
  WaitForWorker();
}

void UpdaterService::CheckForUpdate() {
  if (running_.load()) return;
  if (const std::optional<LaunchStep> step = ChooseStep()) Start(*step);
}

std::optional<LaunchStep> UpdaterService::ChooseStep() {
  const std::string suite = parts_.suitePath();
  if (!suite.empty() && parts_.exists(suite)) return LaunchStep::kUpdateCheck;
  return parts_.menu->Choose();
}

void UpdaterService::Start(LaunchStep step) {
  std::lock_guard lock(mutex_);
  if (running_.load()) return;  // a press during the menu found a worker started meanwhile
  // A finished thread stays joinable, and assigning over it would terminate the program.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  worker_ = std::thread([this, step, folder = parts_.programFolder()] {
    parts_.worker(step, folder, stop_);
    running_ = false;
  });
}

void UpdaterService::WaitForWorker() {
  std::lock_guard lock(mutex_);
  if (worker_.joinable()) worker_.join();
}

}  // namespace caldera
