/*
 * Copies a snapshot into prometheus-cpp's structures, keeping the order of families, samples and
 * labels; the result holds its own strings and does not need the snapshot afterwards.
 */
#include "services/metrics_text_linux.h"

namespace caldera {
namespace {

prometheus::MetricFamily ToPrometheus(const MetricFamilyValues& values) {
  prometheus::MetricFamily family;
  family.name = values.name;
  family.help = values.help;
  family.type = prometheus::MetricType::Gauge;
  // Filled in place: a scrape of a large machine builds thousands of these.
  family.metric.resize(values.samples.size());
  for (std::size_t i = 0; i < values.samples.size(); ++i) {
    const MetricSample& sample = values.samples[i];
    // The reference stays valid because family.metric got its full size before the loop.
    prometheus::ClientMetric& metric = family.metric[i];
    metric.label.reserve(sample.labels.size());
    for (const auto& [name, value] : sample.labels) metric.label.push_back({name, value});
    metric.gauge.value = sample.value;
  }
  return family;
}

}  // namespace

std::vector<prometheus::MetricFamily> ToPrometheusFamilies(const MetricsSnapshot& snapshot) {
  std::vector<prometheus::MetricFamily> families;
  for (const MetricFamilyValues& values : snapshot) {
    // Dropping the family here also keeps its name and help out of the output.
    if (!values.samples.empty()) families.push_back(ToPrometheus(values));
  }
  return families;
}

}  // namespace caldera
