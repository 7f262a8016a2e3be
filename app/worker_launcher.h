#pragma once
// Starts the sensor worker threads for the lifecycle and the windows: the
// discovery (once), the board-and-disk loop, and the hardware rescan on
// request, never two at once. The threads are joined by StopAndJoin, or when
// the launcher goes.
#include <atomic>
#include <functional>
#include <thread>

#include "app/lifecycle_workers.h"
#include "model/run_state.h"

namespace caldera {

// The bodies of the worker threads, run off the UI thread.
struct WorkerBodies {
  std::function<void()> discovery;          // fills the sensor records once
  std::function<void()> boardAndDiskRound;  // one 10-second round
  std::function<void()> rescan;             // names and sources found again
};

class IWorkerLauncher {
 public:
  virtual ~IWorkerLauncher() = default;
  // onDone runs on the UI thread once discovery has filled the records.
  virtual void StartDiscovery(std::function<void()> onDone) = 0;
  virtual void StartBoardAndDisk() = 0;
  // False, and nothing started, while a rescan is still running.
  virtual bool StartRescan() = 0;
};

class WorkerLauncher final : public IWorkerLauncher {
 public:
  // post queues a job for the UI thread.
  WorkerLauncher(RunState& run, WorkerBodies bodies, UiHandoff::Post post);
  WorkerLauncher(const WorkerLauncher&) = delete;
  WorkerLauncher& operator=(const WorkerLauncher&) = delete;
  ~WorkerLauncher() override { StopAndJoin(); }

  void StartDiscovery(std::function<void()> onDone) override;
  void StartBoardAndDisk() override;
  bool StartRescan() override;
  bool RescanRunning() const { return rescanRunning_.load(); }

  // From the UI thread once the event loop has ended: the rescan under way
  // finishes, then the other workers stop as LifecycleWorkers::StopAndJoin says.
  void StopAndJoin();

 private:
  WorkerBodies bodies_;
  UiHandoff::Post post_;
  LifecycleWorkers workers_;
  std::thread rescan_;
  std::atomic<bool> rescanRunning_{false};
};

}  // namespace caldera
