#pragma once
// A snapshot as prometheus-cpp's metric families, the form its text
// serialiser writes: one gauge family for each family that has a sample (a
// family with none is not announced at all).
#include <prometheus/metric_family.h>

#include <vector>

#include "services/metrics_snapshot.h"

namespace caldera {

std::vector<prometheus::MetricFamily> ToPrometheusFamilies(const MetricsSnapshot& snapshot);

}  // namespace caldera
