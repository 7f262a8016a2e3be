#pragma once
// The metrics of one moment, as the endpoint serves them: gauge families with
// their samples. Built on the UI thread from the readings already taken and
// handed to the endpoint's threads whole.
#include <string>
#include <utility>
#include <vector>

namespace caldera {

struct MetricSample {
  std::vector<std::pair<std::string, std::string>> labels;  // name, value; in the order served
  double value = 0;
};

struct MetricFamilyValues {
  std::string name;  // "caldera_temp_celsius"
  std::string help;
  std::vector<MetricSample> samples;
};

using MetricsSnapshot = std::vector<MetricFamilyValues>;

}  // namespace caldera
