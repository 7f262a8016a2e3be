#pragma once
// Memory cleanup ("内存整理"): the page-out walk over every process runs on a
// worker thread of its own, because it can take seconds; when it ends, the
// UI thread empties the clipboard (with "FreeClipboard") and refreshes the
// memory figure. One walk at a time: a request while one runs is answered by
// that walk.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "app/service_interfaces.h"
#include "model/settings.h"

namespace caldera {

struct MemoryCleanerParts {
  // The walk; checks stop between processes. Runs on the worker thread.
  std::function<void(const std::atomic<bool>& stop)> pageOut;
  // Runs a job on the UI thread later; from any thread.
  std::function<void(std::function<void()>)> postToUi;
  // UI thread.
  std::function<void()> clearClipboard;
  // UI thread: reads the memory status again and repaints where it is shown.
  std::function<void()> refreshMemory;
};

class MemoryCleaner final : public IMemoryCleaner {
 public:
  // Construct and use on the UI thread; settings must outlive the cleaner.
  MemoryCleaner(const Settings& settings, MemoryCleanerParts parts);
  // Stops a running walk at its next process and waits for it.
  ~MemoryCleaner() override;
  MemoryCleaner(const MemoryCleaner&) = delete;
  MemoryCleaner& operator=(const MemoryCleaner&) = delete;

  void CleanMemory() override;
  bool running() const { return running_; }

 private:
  void Finish();

  const Settings& settings_;
  MemoryCleanerParts parts_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  // Cleared at destruction, so a finish job still queued does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace caldera
