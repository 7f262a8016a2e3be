#pragma once
// Starts the sensor worker threads for the lifecycle and the windows: the
// discovery (once), the board-and-disk loop (every 10 s), and the hardware
// rescan on request, never two at once. Their bodies are injected; the
// launcher owns the threads and stops and joins them in StopAndJoin, or when
// it goes, so none outlives the records and windows it works on.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/ui_handoff.h"
#include "model/run_state.h"

namespace caldera {

// The bodies of the worker threads, run off the UI thread.
struct WorkerBodies {
  std::function<void()> discovery;          // fills the sensor records once
  std::function<void()> boardAndDiskRound;  // one 10-second round
  std::function<void()> rescan;             // names and sources found again
};

inline constexpr auto kBoardAndDiskPeriod = std::chrono::milliseconds(10000);

// Waits on StopEvent, then runs one round, until StopEvent is signalled or
// AppState reaches 2; the first round comes one period after the start.
void RunBoardAndDiskLoop(RunState& run, const std::function<void()>& round,
                         std::chrono::milliseconds period = kBoardAndDiskPeriod);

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
  WorkerLauncher(RunState& run, WorkerBodies bodies, UiHandoff::Post post,
                 std::chrono::milliseconds boardAndDiskPeriod = kBoardAndDiskPeriod);
  WorkerLauncher(const WorkerLauncher&) = delete;
  WorkerLauncher& operator=(const WorkerLauncher&) = delete;
  ~WorkerLauncher() override { StopAndJoin(); }

  // The discovery body runs on a new thread; then DiscoveryDone is set and
  // onDone (StartSampling) runs on the UI thread through post while the worker
  // waits. A second call while a discovery thread exists is ignored.
  void StartDiscovery(std::function<void()> onDone) override;
  // A second call while the loop's thread exists is ignored.
  void StartBoardAndDisk() override;
  bool StartRescan() override;
  bool RescanRunning() const { return rescanRunning_.load(); }

  // From the UI thread once the event loop has ended: the rescan under way
  // finishes, a pending hand-off is cancelled, StopEvent is signalled and the
  // discovery and board-and-disk threads are joined (a round under way
  // finishes first).
  void StopAndJoin();

 private:
  RunState& run_;
  WorkerBodies bodies_;
  UiHandoff::Post post_;
  std::chrono::milliseconds boardAndDiskPeriod_;
  UiHandoff handoff_;
  std::thread discovery_;
  std::thread boardAndDisk_;
  std::thread rescan_;
  std::atomic<bool> rescanRunning_{false};
};

}  // namespace caldera
