/*
 * Collects the MachineFacts from procfs and sysfs below the given root. The processor vendor comes
 * from the CPU identification, the board vendor and the module list from sysfs, and any one of
 * three signs marks the machine as virtual. A source that cannot be read does not stop the rest: a
 * missing attribute becomes an empty string, and an unreadable cpuinfo counts as no hypervisor
 * flag.
 */
#include "sensors/no_temperature_hint.h"

#include <array>
#include <sstream>
#include <string_view>

#include "base/ascii.h"
#include "sensors/cpu/cpu_identity.h"
#include "sensors/system_file.h"

namespace caldera {
namespace {

// Words of the DMI system maker or product that only virtual machines show.
constexpr std::array<std::string_view, 9> kVirtualMachineMakers = {
    "qemu", "kvm", "vmware", "virtualbox", "innotek", "xen", "bochs", "parallels", "virtual machine"};

// Matching at the start of the line keeps a line such as "vmx flags" from being taken for the
// flags. The flag is compared as a whole word, and a line without a colon yields no words.
bool CpuinfoHasHypervisorFlag(const SystemRoot& root) {
  std::string cpuinfo;
  if (!ReadWholeFile(root.Path("/proc/cpuinfo"), cpuinfo)) return false;
  std::istringstream lines(cpuinfo);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("flags")) continue;
    const auto colon = line.find(':');
    std::istringstream words(colon == std::string::npos ? std::string() : line.substr(colon + 1));
    for (std::string word; words >> word;) {
      if (word == "hypervisor") return true;
    }
    return false;  // the first processor's flags stand for all
  }
  return false;
}

bool DmiNamesAVirtualMachine(const SystemRoot& root) {
  const std::string maker = ReadSysfsAttribute(root.Path("/sys/class/dmi/id/sys_vendor")).value_or("");
  const std::string product = ReadSysfsAttribute(root.Path("/sys/class/dmi/id/product_name")).value_or("");
  // Lowering both names lets the lower-case words match any spelling: maker "QEMU" and product
  // "Standard PC" give "qemu standard pc", which contains "qemu".
  const std::string names = LowerAsciiCopy(maker + " " + product);
  for (const std::string_view maker : kVirtualMachineMakers) {
    if (names.find(maker) != std::string::npos) return true;
  }
  return false;
}

bool IsVirtualMachine(const SystemRoot& root) {
  const bool hypervisorType = !ReadSysfsAttribute(root.Path("/sys/hypervisor/type")).value_or("").empty();
  return CpuinfoHasHypervisorFlag(root) || hypervisorType || DmiNamesAVirtualMachine(root);
}

std::vector<std::string> LoadedModules(const SystemRoot& root) {
  std::vector<std::string> modules;
  for (const auto& entry : ListDirectory(root.Path("/sys/module"))) modules.push_back(entry.path().filename().string());
  return modules;
}

}  // namespace

MachineFacts ReadMachineFacts(const SystemRoot& root) {
  MachineFacts facts;
  facts.cpuVendor = IdentifyCpuOf(root).vendor;
  facts.boardVendor = ReadSysfsAttribute(root.Path("/sys/class/dmi/id/board_vendor")).value_or("");
  facts.virtualMachine = IsVirtualMachine(root);
  facts.loadedModules = LoadedModules(root);
  return facts;
}

}  // namespace caldera
