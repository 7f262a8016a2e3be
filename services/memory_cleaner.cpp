/*
 * CleanMemory starts the walk on a worker, which then posts Finish to the UI thread; running_
 * changes only there, so it needs no lock.
 */
#include "services/memory_cleaner.h"

namespace caldera {

MemoryCleaner::MemoryCleaner(const Settings& settings, MemoryCleanerParts parts)
    : settings_(settings), parts_(std::move(parts)) {}

MemoryCleaner::~MemoryCleaner() {
  *alive_ = false;
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void MemoryCleaner::CleanMemory() {
  if (running_) return;
  if (worker_.joinable()) worker_.join();  // the last walk has already posted its end
  running_ = true;
  // The copy of alive_ keeps the flag readable after the cleaner itself is gone.
  worker_ = std::thread([this, alive = alive_] {
    parts_.pageOut(stop_);
    parts_.postToUi([this, alive] {
      if (*alive) Finish();
    });
  });
}

void MemoryCleaner::Finish() {
  running_ = false;
  if (settings_.freeClipboard) parts_.clearClipboard();
  parts_.refreshMemory();
}

}  // namespace caldera
