/*
 * Publishes a snapshot per tick, the first one whatever wanted_ answers, and runs the waiting job
 * only after that first publish.
 */
#include "services/metrics_publisher.h"

#include "services/metrics_from_records.h"

namespace caldera {

void MetricsPublisher::OnReadingsTick(bool alarmActive) {
  const bool first = !alarmActive_.has_value();
  alarmActive_ = alarmActive;
  if (first || !wanted_ || wanted_()) PublishReadings();
  if (first && afterFirstTick_) afterFirstTick_();
}

void MetricsPublisher::PublishReadings() { published_.Publish(BuildRecordMetrics({records_, alarmActive_, version_})); }

}  // namespace caldera
