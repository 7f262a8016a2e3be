/*
 * Finds the model name in cpuinfo text and joins it with the core-count suffix. Parsing works on
 * views into the caller's text and copies only the value it returns.
 */
#include "sensors/identity/processor_name.h"

#include <array>
#include <optional>

#include "sensors/identity/identity_text.h"

namespace caldera {
namespace {

constexpr std::array<std::string_view, 7> kSuffixes = {" 双核", " 三核", " 四核", " 五核",
                                                       " 六核", " 七核", " 八核"};  // 2 .. 8 cores

// Fields that carry the model name, by preference: x86 and current arm64
// kernels write "model name"; older ARM "Processor", MIPS "cpu model",
// PowerPC "cpu".
constexpr std::array<std::string_view, 4> kModelNameKeys = {"model name", "Processor", "cpu model", "cpu"};

}  // namespace

std::string_view CoreCountSuffix(int physicalCores) {
  // The bounds keep the index inside kSuffixes: 2 cores read entry 0, 8 cores entry 6.
  if (physicalCores < 2 || physicalCores > 8) return {};
  return kSuffixes[std::size_t(physicalCores - 2)];
}

std::string ParseCpuModelName(std::string_view cpuinfo) {
  // One slot per key, so the order of kModelNameKeys decides and not the order of the lines.
  std::array<std::optional<std::string_view>, kModelNameKeys.size()> found;
  bool inFirstBlock = false;
  while (!cpuinfo.empty()) {
    const auto end = cpuinfo.find('\n');
    const std::string_view line = cpuinfo.substr(0, end);
    cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      // Blank lines ahead of the first field are skipped.
      if (TrimWhitespace(line).empty() && inFirstBlock) break;  // end of the first block
      continue;
    }
    inFirstBlock = true;
    const std::string_view key = TrimWhitespace(line.substr(0, colon));
    for (std::size_t i = 0; i < kModelNameKeys.size(); ++i) {
      // The first occurrence of a key fills its slot even when its value is empty; the loop below
      // then moves on to the next key.
      if (key == kModelNameKeys[i] && !found[i]) found[i] = TrimWhitespace(line.substr(colon + 1));
    }
  }
  for (const auto& value : found) {
    if (value && !value->empty()) return std::string(*value);
  }
  return {};
}

std::string FormatProcessorName(std::string_view modelName, int physicalCores) {
  std::string name(modelName);
  name += CoreCountSuffix(physicalCores);
  // Runs after the suffix is added, so a pair formed at the join goes too: "A " with 4 cores gives
  // "A四核".
  return RemoveDoubleSpaces(name);
}

}  // namespace caldera
