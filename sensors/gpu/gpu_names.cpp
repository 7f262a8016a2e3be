#include "sensors/gpu/gpu_names.h"

#include <string_view>

#include "sensors/identity/identity_text.h"

namespace caldera {
namespace {

constexpr uint64_t kMinShownMemory = 0x100000;     // 1 MiB
constexpr uint64_t kMaxShownMemory = 0x400000000;  // 16 GiB
constexpr std::string_view kSeparator = "    \n";  // becomes a bare newline below

}  // namespace

GpuNames FormatGpuNames(const std::vector<GpuAdapterEntry>& adapters) {
  GpuNames names;
  std::string_view previous;  // an empty caption is never shown
  for (const auto& adapter : adapters) {
    // A repeated caption adds neither a line nor a separator, so two identical
    // cards read as one line and the text never ends in an empty line.
    if (adapter.caption == previous) continue;
    previous = adapter.caption;
    if (!names.description.empty()) names.description += kSeparator;
    ++names.adapterCount;
    names.description += adapter.caption;
    if (adapter.memoryBytes >= kMinShownMemory && adapter.memoryBytes <= kMaxShownMemory) {
      names.description += " (" + std::to_string(adapter.memoryBytes >> 20) + " MB)";
    }
  }
  names.description = RemoveDoubleSpaces(names.description);
  return names;
}

}  // namespace caldera
