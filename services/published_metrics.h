#pragma once
// The latest metrics snapshot, replaced whole by the UI thread and read by the
// endpoint's threads: a scrape copies a pointer under the lock and never waits
// for a sensor pass.
#include <memory>
#include <mutex>

#include "services/metrics_snapshot.h"

namespace caldera {

class PublishedMetrics {
 public:
  void Publish(MetricsSnapshot snapshot) {
    auto next = std::make_shared<const MetricsSnapshot>(std::move(snapshot));
    std::lock_guard lock(mutex_);
    latest_ = std::move(next);
  }
  // Empty until the first Publish.
  std::shared_ptr<const MetricsSnapshot> Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const MetricsSnapshot> latest_;
};

}  // namespace caldera
