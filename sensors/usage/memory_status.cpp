/*
 * Turns the text of /proc/meminfo into total and available KiB, then into a load percentage and
 * sizes in MiB. ParseMemInfo walks the text through ParseLine and passes over lines that do not
 * parse; its result is what MakeMemoryStatus converts. No state is kept between calls.
 */
#include "sensors/usage/memory_status.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace caldera {
namespace {

struct Field {
  std::string_view key;
  uint64_t value = 0;
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// "MemTotal:       24680652 kB" -> {"MemTotal", 24680652}.
std::optional<Field> ParseLine(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  Field field{line.substr(0, colon)};
  std::string_view rest = Trim(line.substr(colon + 1));
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), field.value);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view unit = Trim(rest.substr(std::size_t(ptr - rest.data())));
  // A bare number is accepted too; another unit drops the line, since its value could not be taken
  // as KiB.
  if (!unit.empty() && unit != "kB") return std::nullopt;
  return field;
}

}  // namespace

std::optional<MemInfo> ParseMemInfo(std::string_view meminfo) {
  std::optional<uint64_t> total, available;
  uint64_t freeBuffersCached = 0;
  bool haveFree = false;
  while (!meminfo.empty()) {
    const auto end = meminfo.find('\n');
    const auto field = ParseLine(meminfo.substr(0, end));
    // A last line without a newline is still parsed, and the empty view then ends the loop.
    meminfo = end == std::string_view::npos ? std::string_view{} : meminfo.substr(end + 1);
    if (!field) continue;
    if (field->key == "MemTotal") {
      total = field->value;
    } else if (field->key == "MemAvailable") {
      available = field->value;
    } else if (field->key == "MemFree" || field->key == "Buffers" || field->key == "Cached") {
      // Summed whatever the order of the lines, but used only if MemAvailable never appears.
      freeBuffersCached += field->value;
      // Buffers or Cached without MemFree do not count as an availability figure.
      haveFree = haveFree || field->key == "MemFree";
    }
  }
  if (!total) return std::nullopt;
  if (!available && !haveFree) return std::nullopt;
  return MemInfo{*total, available.value_or(freeBuffersCached)};
}

int32_t MemoryLoadPercent(uint64_t totalKiB, uint64_t availableKiB) {
  // Also keeps the unsigned subtraction below from wrapping when available exceeds total.
  if (totalKiB == 0 || availableKiB >= totalKiB) return 0;
  const double used = double(totalKiB - availableKiB);
  // For 8000 total and 3000 available, 62.5 + 0.5 gives 63.
  return int32_t(std::floor(used / double(totalKiB) * 100.0 + 0.5));
}

MemoryStatus MakeMemoryStatus(const MemInfo& info) {
  MemoryStatus status;
  status.load = MemoryLoadPercent(info.totalKiB, info.availableKiB);
  status.totalMiB = double(info.totalKiB) / 1024.0;
  status.availableMiB = double(info.availableKiB) / 1024.0;
  return status;
}

}  // namespace caldera
