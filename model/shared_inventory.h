#pragma once
// The latest inventory, replaced as a whole by the pass that took it and
// read by the windows and the reports on other threads.
#include <cstdint>
#include <mutex>

#include "model/sensor_inventory.h"

namespace caldera {

class SharedInventory {
 public:
  SensorInventory get() const {
    std::lock_guard lock(mutex_);
    return inventory_;
  }
  void set(SensorInventory inventory) {
    std::lock_guard lock(mutex_);
    inventory_ = std::move(inventory);
    ++generation_;
  }
  // Grows with every set: a reader that saw this number has the latest.
  uint64_t generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
  }

 private:
  mutable std::mutex mutex_;
  SensorInventory inventory_;
  uint64_t generation_ = 0;
};

}  // namespace caldera
