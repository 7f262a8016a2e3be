/*
 * Builds the core list from sysfs in three steps: collect the cpuN folders, sort them by number,
 * then keep the first online CPU of each package, die and core. Files that are missing or
 * malformed yield no value, and the caller decides whether that means a default or a skipped CPU.
 */
#include "sensors/cpu/core_topology.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace caldera {
namespace fs = std::filesystem;
namespace {

std::optional<int> ReadInt(const fs::path& path) {
  std::ifstream in(path);
  std::string text;
  if (!in || !(in >> text)) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word must be a number, so "0-3" is refused rather than read as 0.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "cpu12" -> 12; -1 for "cpufreq", "cpuidle" and the like.
int CpuNumber(const std::string& name) {
  if (name.size() <= 3 || name.compare(0, 3, "cpu") != 0) return -1;
  int number = -1;
  auto [end, error] = std::from_chars(name.data() + 3, name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size()) return -1;
  return number;
}

}  // namespace

std::vector<PhysicalCore> EnumeratePhysicalCores(const SystemRoot& root) {
  std::vector<std::pair<int, fs::path>> cpus;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(root.Path("/sys/devices/system/cpu"), ec)) {
    const int number = CpuNumber(entry.path().filename().string());
    if (number >= 0) cpus.emplace_back(number, entry.path());
  }
  // Directory order is unspecified, and the check for known cores below keeps whichever CPU comes
  // first.
  std::sort(cpus.begin(), cpus.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<PhysicalCore> cores;
  for (const auto& [number, path] : cpus) {
    // A CPU without an "online" file counts as online.
    if (ReadInt(path / "online").value_or(1) == 0) continue;
    const auto coreId = ReadInt(path / "topology" / "core_id");
    const auto packageId = ReadInt(path / "topology" / "physical_package_id");
    if (!coreId || !packageId) continue;
    PhysicalCore core{number, *packageId, ReadInt(path / "topology" / "die_id").value_or(0), *coreId};
    // If cpu0 and cpu4 share package 0, die 0 and core 0, cpu4 is dropped and cpu0 stands for the
    // core.
    const bool known = std::any_of(cores.begin(), cores.end(), [&](const PhysicalCore& c) {
      return c.packageId == core.packageId && c.dieId == core.dieId && c.coreId == core.coreId;
    });
    if (!known) cores.push_back(core);
  }
  return cores;
}

}  // namespace caldera
