#include "app/worker_launcher.h"

namespace caldera {

WorkerLauncher::WorkerLauncher(RunState& run, WorkerBodies bodies, UiHandoff::Post post)
    : bodies_(std::move(bodies)), post_(std::move(post)), workers_(run) {}

void WorkerLauncher::StartDiscovery(std::function<void()> onDone) {
  workers_.StartDiscovery(bodies_.discovery, std::move(onDone), post_);
}

void WorkerLauncher::StartBoardAndDisk() { workers_.StartBoardAndDisk(bodies_.boardAndDiskRound); }

bool WorkerLauncher::StartRescan() {
  bool idle = false;
  if (!rescanRunning_.compare_exchange_strong(idle, true)) return false;
  if (rescan_.joinable()) rescan_.join();  // the last one has finished
  rescan_ = std::thread([this] {
    if (bodies_.rescan) bodies_.rescan();
    rescanRunning_ = false;
  });
  return true;
}

void WorkerLauncher::StopAndJoin() {
  if (rescan_.joinable()) rescan_.join();
  workers_.StopAndJoin();
}

}  // namespace caldera
