/*
 * Collects the placement of each online CPU from sysfs and reduces it to physical cores. The
 * possible-CPU count limits the online list, each listed CPU's topology folder is read, and
 * GroupPhysicalCores merges the siblings. Nothing is cached: counting cores and listing their CPUs
 * each read the files again.
 */
#include "sensors/identity/cpu_topology.h"

#include <charconv>
#include <string>

#include "sensors/identity/identity_text.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

std::optional<int> ReadIntFile(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return std::nullopt;
  const std::string_view value = TrimWhitespace(text);
  int number = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
  return number;
}

// The number of CPUs the kernel can ever bring online ("possible" is "0-N").
int PossibleCpuCount(const SystemRoot& root) {
  std::string text;
  if (!ReadWholeFile(root.Path("/sys/devices/system/cpu/possible"), text)) return kMaxCpuCount;
  const auto cpus = ParseCpuList(text);
  // "0-15" ends in 15, so the count is 16. A missing, malformed or empty list falls back to the
  // general maximum.
  return cpus && !cpus->empty() ? cpus->back() + 1 : kMaxCpuCount;
}

// The online CPUs from the "online" list, never beyond the possible ones;
// where the kernel has no such file, every cpuN folder counts.
std::vector<int> OnlineCpus(const SystemRoot& root) {
  std::string text;
  if (ReadWholeFile(root.Path("/sys/devices/system/cpu/online"), text)) {
    // A malformed list falls through to the folder scan, but an empty one is valid and is returned
    // as it is.
    if (auto cpus = ParseCpuList(text, PossibleCpuCount(root))) return *cpus;
  }
  std::vector<int> cpus;
  for (const auto& entry : ListDirectory(root.Path("/sys/devices/system/cpu"))) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || name.compare(0, 3, "cpu") != 0) continue;
    // Rejects "cpufreq", whose rest is not a number, and a rest that lists several CPUs. The
    // length check above keeps out a bare "cpu", whose rest is empty.
    if (auto list = ParseCpuList(name.substr(3)); list && list->size() == 1) cpus.push_back(list->front());
  }
  return cpus;
}

std::vector<LogicalCpu> ReadSysfsTopology(const SystemRoot& root) {
  std::vector<LogicalCpu> cpus;
  for (int cpu : OnlineCpus(root)) {
    const std::string dir = root.Path("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/");
    const auto package = ReadIntFile(dir + "physical_package_id");
    const auto core = ReadIntFile(dir + "core_id");
    if (!package || !core) continue;  // no topology for this CPU
    // Without a die_id file the die is 0, so cores are then told apart by package and core id
    // alone.
    cpus.push_back({cpu, *package, ReadIntFile(dir + "die_id").value_or(0), *core});
  }
  return cpus;
}

}  // namespace

std::vector<PhysicalCore> ReadPhysicalCores(const SystemRoot& root) {
  std::vector<LogicalCpu> cpus = ReadSysfsTopology(root);
  // /proc/cpuinfo is used only when no CPU gave a sysfs topology; a partial sysfs result is kept
  // and not mixed with it.
  if (cpus.empty()) {
    std::string cpuinfo;
    if (ReadWholeFile(root.Path("/proc/cpuinfo"), cpuinfo)) cpus = ParseCpuinfoTopology(cpuinfo);
  }
  return GroupPhysicalCores(cpus);
}

int CountPhysicalCores(const SystemRoot& root) { return int(ReadPhysicalCores(root).size()); }

std::vector<int> PhysicalCoreCpus(const SystemRoot& root) {
  std::vector<int> cpus;
  // With CPUs 0 and 4 on the first core and 1 and 5 on the second, the result is {0, 1}.
  for (const PhysicalCore& core : ReadPhysicalCores(root)) cpus.push_back(core.firstCpu);
  return cpus;
}

}  // namespace caldera
