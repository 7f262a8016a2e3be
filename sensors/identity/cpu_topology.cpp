#include "sensors/identity/cpu_topology.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

#include "sensors/identity/identity_text.h"

namespace caldera {
namespace {

// The kernel never numbers more CPUs than this; a larger range is garbage.
constexpr int kMaxCpuNumber = kMaxCpuCount - 1;

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> ParseCpuNumber(std::string_view text) {
  auto value = ParseNumber(text);
  if (!value || *value < 0 || *value > kMaxCpuNumber) return std::nullopt;
  return value;
}

// "key\t: value" -> value, when the line's key is exactly `key`.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view key) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  if (TrimWhitespace(line.substr(0, colon)) != key) return std::nullopt;
  return TrimWhitespace(line.substr(colon + 1));
}

}  // namespace

std::optional<std::vector<int>> ParseCpuList(std::string_view text, int cpuCount) {
  // Ranges are merged before anything is expanded, so a list that repeats a
  // huge range costs no more than the range once, and the expansion stops at
  // the machine's CPU count.
  std::vector<std::pair<int, int>> ranges;
  text = TrimWhitespace(text);
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const auto dash = item.find('-');
    const auto first = ParseCpuNumber(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseCpuNumber(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ranges.emplace_back(*first, *last);
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<int> cpus;
  int next = 0;  // the lowest number not yet listed
  for (const auto& [first, last] : ranges) {
    for (int cpu = std::max(first, next); cpu <= last && cpu < cpuCount; ++cpu) cpus.push_back(cpu);
    next = std::max(next, last + 1);
  }
  return cpus;
}

std::vector<PhysicalCore> GroupPhysicalCores(const std::vector<LogicalCpu>& cpus) {
  std::map<std::tuple<int, int, int>, int> firstCpu;  // (package, die, core) -> lowest CPU
  for (const LogicalCpu& c : cpus) {
    auto [it, inserted] = firstCpu.try_emplace({c.package, c.die, c.core}, c.cpu);
    if (!inserted) it->second = std::min(it->second, c.cpu);
  }
  std::vector<PhysicalCore> cores;
  cores.reserve(firstCpu.size());
  for (const auto& [key, cpu] : firstCpu) {
    cores.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), cpu});
  }
  return cores;
}

std::vector<LogicalCpu> ParseCpuinfoTopology(std::string_view cpuinfo) {
  std::vector<LogicalCpu> cpus;
  // -1: the field has not been seen in this block (kernel ids are never negative).
  int processor = -1, package = -1, core = -1;
  auto flush = [&] {
    if (processor >= 0 && package >= 0 && core >= 0) cpus.push_back({processor, package, 0, core});
    processor = package = core = -1;
  };
  while (!cpuinfo.empty()) {
    const auto end = cpuinfo.find('\n');
    const std::string_view line = cpuinfo.substr(0, end);
    cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    if (TrimWhitespace(line).empty()) {
      flush();
    } else if (auto v = FieldValue(line, "processor")) {
      flush();  // a block without the blank separator line
      processor = ParseCpuNumber(*v).value_or(-1);
    } else if (auto p = FieldValue(line, "physical id")) {
      package = ParseNumber(*p).value_or(-1);
    } else if (auto k = FieldValue(line, "core id")) {
      core = ParseNumber(*k).value_or(-1);
    }
  }
  flush();
  return cpus;
}

int LogicalCpuForCore(const std::vector<PhysicalCore>& cores, int index) {
  if (index >= 0 && index < static_cast<int>(cores.size())) return cores[index].firstCpu;
  return index;
}

}  // namespace caldera
