/*
 * Turns the facts gathered about a machine into advice on which kernel modules to load. Two tables
 * map the processor vendor and the board maker to driver names; ModulesToLoad joins them with the
 * disk driver and drops what is already loaded. FormatNoTemperatureHint puts that list into one
 * command and adds the msr route only for an Intel processor whose own driver is loaded.
 */
#include "sensors/no_temperature_hint.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "model/user_texts.h"
#include "sensors/cpu/cpu_identity.h"

namespace caldera {
namespace {

struct VendorModule {
  std::string_view vendor;
  const char* module;
};

// The processor's temperature driver by CPUID vendor.
constexpr VendorModule kCpuModules[] = {
    {kIntelVendor, "coretemp"},
    {kAmdVendor, "k10temp"},
    {"HygonGenuine", "k10temp"},
};

// The Super I/O driver by a word of the board maker's name; most other
// makers use Nuvoton chips.
constexpr VendorModule kBoardModules[] = {
    {"gigabyte", "it87"},
};
constexpr const char* kDefaultBoardModule = "nct6775";
constexpr const char* kDiskModule = "drivetemp";

const char* CpuModule(const std::string& vendor) {
  for (const auto& row : kCpuModules) {
    if (EqualsIgnoringAsciiCase(vendor, row.vendor)) return row.module;
  }
  return nullptr;
}

// The vendor is lowered first, so the words in kBoardModules must be lower case to match. An empty
// or unknown vendor falls through to the default, so unlike CpuModule this never returns null.
const char* BoardModule(const std::string& vendor) {
  const std::string lower = LowerAsciiCopy(vendor);
  for (const auto& row : kBoardModules) {
    if (lower.find(row.vendor) != std::string::npos) return row.module;
  }
  return kDefaultBoardModule;
}

bool IsLoaded(const MachineFacts& facts, const char* module) {
  return std::find(facts.loadedModules.begin(), facts.loadedModules.end(), module) != facts.loadedModules.end();
}

}  // namespace

std::vector<std::string> ModulesToLoad(const MachineFacts& facts) {
  std::vector<std::string> modules;
  for (const char* module : {CpuModule(facts.cpuVendor), BoardModule(facts.boardVendor), kDiskModule}) {
    // A null module means an unknown processor vendor; testing it first keeps a null pointer out
    // of the string comparison in IsLoaded.
    if (module != nullptr && !IsLoaded(facts, module)) modules.emplace_back(module);
  }
  return modules;
}

std::string FormatNoTemperatureHint(const MachineFacts& facts) {
  std::string out = kNoTemperatureHintTitle;
  out += '\n';
  out += facts.virtualMachine ? kNoTemperatureHintVirtual : kNoTemperatureHintMaybeVirtual;
  out += '\n';
  const std::vector<std::string> modules = ModulesToLoad(facts);
  if (!modules.empty()) {
    out += kNoTemperatureHintLoadModules;
    out += "\n  sudo modprobe -a";
    for (const auto& module : modules) out += ' ' + module;
    out += '\n';
  }
  // The register path is for the case the kernel's driver could not help.
  const char* cpuModule = CpuModule(facts.cpuVendor);
  // The vendor test must come first: it guarantees that cpuModule is not null, because the Intel
  // vendor has a row in kCpuModules.
  if (EqualsIgnoringAsciiCase(facts.cpuVendor, kIntelVendor) && IsLoaded(facts, cpuModule)) {
    out += kNoTemperatureHintMsr;
    out += "\n  sudo modprobe msr && sudo caldera --sensors\n";
  }
  return out;
}

}  // namespace caldera
