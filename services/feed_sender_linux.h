#pragma once
// The sensor feed: every call builds one record from the shared records and
// hands it to the subscribed connection, never waiting for the subscriber.
#include <cstdint>

#include "app/service_interfaces.h"
#include "ipc/feed_subscription_linux.h"
#include "model/sensor_records.h"

namespace caldera {

class FeedSender final : public IFeedSender {
 public:
  // senderId travels as the frame's wParam (the sending program's id).
  FeedSender(const SensorRecords& records, FeedSubscription& subscription, int64_t senderId)
      : records_(records), subscription_(subscription), senderId_(senderId) {}

  void SendSensorFeed() override {
    lastResult_ = subscription_.active() ? subscription_.Send(BuildFrame()) : FeedSubscription::SendResult::kNone;
  }
  // The frame that SendSensorFeed sends now.
  std::vector<uint8_t> BuildFrame() const;
  FeedSubscription::SendResult lastResult() const { return lastResult_; }

 private:
  const SensorRecords& records_;
  FeedSubscription& subscription_;
  int64_t senderId_;
  FeedSubscription::SendResult lastResult_ = FeedSubscription::SendResult::kNone;
};

}  // namespace caldera
