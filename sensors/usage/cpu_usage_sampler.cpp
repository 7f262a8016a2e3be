/*
 * Sums the counters on the first /proc/stat line into idle and elapsed ticks, then turns the
 * differences between consecutive samples into a whole percentage. Parsing keeps no state; the
 * sampler holds the previous sample and the last result.
 */
#include "sensors/usage/cpu_usage_sampler.h"

#include <array>
#include <charconv>
#include <cmath>

namespace caldera {
namespace {

constexpr std::size_t kIdleField = 3, kIowaitField = 4;
constexpr std::size_t kElapsedFields = 8;  // user .. steal
constexpr std::size_t kMinimumFields = 4;  // user nice system idle

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<CpuTimeSample> ParseAggregateCpuTimes(std::string_view procStat) {
  std::string_view line = procStat.substr(0, procStat.find('\n'));
  constexpr std::string_view kKey = "cpu";
  // The blank required after the key tells the total line from a per-core line such as "cpu0".
  if (line.substr(0, kKey.size()) != kKey || line.size() == kKey.size() ||
      (line[kKey.size()] != ' ' && line[kKey.size()] != '\t')) {
    return std::nullopt;
  }
  line.remove_prefix(kKey.size());
  std::array<uint64_t, kElapsedFields> fields{};
  std::size_t count = 0;
  for (line = SkipSpaces(line); !line.empty() && count < fields.size(); line = SkipSpaces(line)) {
    auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), fields[count]);
    if (ec != std::errc()) return std::nullopt;
    line.remove_prefix(std::size_t(ptr - line.data()));
    // A number must end at a blank or at the line's end, so "12x" rejects the whole line.
    if (!line.empty() && line.front() != ' ' && line.front() != '\t') return std::nullopt;
    ++count;
  }
  if (count < kMinimumFields) return std::nullopt;
  CpuTimeSample sample;
  sample.idle = fields[kIdleField] + fields[kIowaitField];
  // Fields the line lacks are still zero and add nothing.
  for (uint64_t value : fields) sample.elapsed += value;
  return sample;
}

int CpuUsageSampler::Next(const CpuTimeSample& sample) {
  if (first_) {
    first_ = false;
    previous_ = sample;
    return 0;
  }
  // Differences in modular arithmetic, so a counter that went backwards
  // gives a negative delta rather than a huge one.
  const auto idle = double(int64_t(sample.idle - previous_.idle));
  const auto elapsed = double(int64_t(sample.elapsed - previous_.elapsed));
  // Stored before the elapsed test, so a counter that stepped back becomes the new baseline.
  previous_ = sample;
  if (elapsed <= 0) return lastUsage_;
  // With 200 ticks elapsed and 50 idle, 75.5 is truncated to 75.
  const double usage = std::trunc((1.0 - idle / elapsed) * 100.0 + 0.5);
  lastUsage_ = usage < 0 ? 0 : usage > 100 ? 100 : int(usage);
  return lastUsage_;
}

}  // namespace caldera
