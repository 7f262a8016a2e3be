#pragma once
// The latest inventory, replaced as a whole by the pass that took it and
// read by the windows and the reports on other threads.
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
  }

 private:
  mutable std::mutex mutex_;
  SensorInventory inventory_;
};

}  // namespace caldera
