#pragma once
// Turns the readings into the metrics the endpoint serves, on the UI thread:
// at timer 8 with its alarm decision, and once when sampling starts.
#include <functional>
#include <optional>
#include <string>

#include "app/service_interfaces.h"
#include "model/sensor_records.h"
#include "services/published_metrics.h"

namespace caldera {

class MetricsPublisher final : public IMetricsPublisher {
 public:
  MetricsPublisher(const SensorRecords& records, PublishedMetrics& published, std::string version)
      : records_(records), published_(published), version_(std::move(version)) {}

  void OnReadingsTick(bool alarmActive) override;
  // Runs once, after the first tick's snapshot is published: the first full
  // pass is in, so an endpoint opened then never serves an empty machine.
  void AfterFirstTick(std::function<void()> job) { afterFirstTick_ = std::move(job); }
  // The readings as they are, with the last alarm decision (none before the first).
  void PublishReadings();
  // After the first tick, a tick publishes only while wanted answers true
  // (the desktop program: while its endpoint listens), so a program whose
  // endpoint is off does not build a snapshot nobody reads every two seconds.
  void PublishOnlyWhile(std::function<bool()> wanted) { wanted_ = std::move(wanted); }

 private:
  const SensorRecords& records_;
  PublishedMetrics& published_;
  std::string version_;
  std::optional<bool> alarmActive_;
  std::function<void()> afterFirstTick_;
  std::function<bool()> wanted_;
};

}  // namespace caldera
