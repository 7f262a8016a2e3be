/*
 * Runs discovery, the board-and-disk loop and rescans on threads of their own. Discovery ends by
 * handing onDone to the UI thread and waiting for it.
 */
#include "app/worker_launcher.h"

namespace caldera {

void RunBoardAndDiskLoop(RunState& run, const std::function<void()>& round, std::chrono::milliseconds period) {
  // A timeout leads to a round; a signal ends the loop without one.
  while (run.appState.get() < kAppExiting && !run.stopEvent.WaitFor(period)) {
    if (round) round();
  }
}

WorkerLauncher::WorkerLauncher(RunState& run, WorkerBodies bodies, UiHandoff::Post post,
                               std::chrono::milliseconds boardAndDiskPeriod)
    : run_(run), bodies_(std::move(bodies)), post_(std::move(post)), boardAndDiskPeriod_(boardAndDiskPeriod) {}

void WorkerLauncher::StartDiscovery(std::function<void()> onDone) {
  if (discovery_.joinable()) return;
  discovery_ = std::thread([this, onDone = std::move(onDone)]() mutable {
    if (bodies_.discovery) bodies_.discovery();
    // Set before the hand-off, so onDone already sees it.
    run_.discoveryDone = true;
    handoff_.Send(post_, std::move(onDone));
  });
}

void WorkerLauncher::StartBoardAndDisk() {
  if (boardAndDisk_.joinable()) return;
  boardAndDisk_ = std::thread([this] { RunBoardAndDiskLoop(run_, bodies_.boardAndDiskRound, boardAndDiskPeriod_); });
}

bool WorkerLauncher::StartRescan() {
  bool idle = false;
  if (!rescanRunning_.compare_exchange_strong(idle, true)) return false;
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (rescan_.joinable()) rescan_.join();  // the last one has finished
  rescan_ = std::thread([this] {
    if (bodies_.rescan) bodies_.rescan();
    rescanRunning_ = false;
  });
  return true;
}

void WorkerLauncher::StopAndJoin() {
  if (rescan_.joinable()) rescan_.join();
  // Must precede the join of discovery, whose thread may be waiting in Send for a UI thread that
  // runs no more jobs.
  handoff_.Cancel();
  if (boardAndDisk_.joinable()) {
    run_.stopEvent.Signal();
    boardAndDisk_.join();
  }
  if (discovery_.joinable()) discovery_.join();
}

}  // namespace caldera
