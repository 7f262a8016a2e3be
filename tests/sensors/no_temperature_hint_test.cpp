// The advice for a machine without any temperature: what the recorded trees
// tell about the machine, and which modules and paths the hint then names.
#include "sensors/no_temperature_hint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

const std::filesystem::path kIdentity = std::filesystem::path(CALDERA_FIXTURES) / "identity";

TEST(ReadMachineFacts, RecordedTreesTellVendorBoardAndHypervisor) {
  const MachineFacts vm = ReadMachineFacts(SystemRoot((kIdentity / "vm-15cpu").string()));
  EXPECT_EQ(vm.cpuVendor, "GenuineIntel");
  EXPECT_TRUE(vm.virtualMachine);  // the "hypervisor" CPU flag of a KVM guest
  EXPECT_TRUE(vm.loadedModules.empty());

  // The board maker is expected just as DMI spells it, without the line's newline. This machine is
  // not a virtual one, which the next test relies on when it changes single files of the same
  // tree.
  const MachineFacts desktop = ReadMachineFacts(SystemRoot((kIdentity / "desktop-i7-4c8t").string()));
  EXPECT_EQ(desktop.cpuVendor, "GenuineIntel");
  EXPECT_EQ(desktop.boardVendor, "ASUSTeK COMPUTER INC.");
  EXPECT_FALSE(desktop.virtualMachine);
}

TEST(ReadMachineFacts, DmiMakerOrXenMarksAVirtualMachineAndModulesAreListed) {
  testing::TempTree tree(kIdentity / "desktop-i7-4c8t");
  tree.Write("/sys/class/dmi/id/sys_vendor", "QEMU\n");
  // A loaded module is a folder in /sys/module, so an empty file is enough to make "coretemp"
  // exist. The comparison is with the whole list, so no other module may appear.
  tree.Write("/sys/module/coretemp/uevent", "");
  const MachineFacts qemu = ReadMachineFacts(tree.root());
  EXPECT_TRUE(qemu.virtualMachine);
  EXPECT_EQ(qemu.loadedModules, std::vector<std::string>{"coretemp"});

  // A fresh copy, so that the QEMU vendor written above cannot be what marks this machine as
  // virtual.
  testing::TempTree xen(kIdentity / "desktop-i7-4c8t");
  xen.Write("/sys/hypervisor/type", "xen\n");
  EXPECT_TRUE(ReadMachineFacts(xen.root()).virtualMachine);
}

// The facts are filled in by position: processor vendor, board vendor, virtual machine, loaded
// modules.
struct HintRow {
  const char* name;
  MachineFacts facts;
  const char* modprobe;  // the command line, or "" when every module is loaded
  bool msr;              // the register path with root is offered
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages in
// place of its raw bytes.
void PrintTo(const HintRow& row, std::ostream* out) { *out << row.name; }

class NoTemperatureHint : public ::testing::TestWithParam<HintRow> {};

TEST_P(NoTemperatureHint, NamesTheModulesThatFitThenTheRootPath) {
  const HintRow& row = GetParam();
  const std::string hint = FormatNoTemperatureHint(row.facts);
  // Searching backwards from position 0 can only match at the very start, so this means "begins
  // with".
  EXPECT_EQ(hint.rfind("提示：没有读到任何温度。\n", 0), 0u) << hint;
  EXPECT_NE(hint.find(row.facts.virtualMachine ? "这台机器是虚拟机" : "如果这是一台虚拟机"), std::string::npos) << hint;
  if (*row.modprobe) {
    // The newlines on both sides pin down the whole command line: one module too many, one missing
    // or another order fails.
    EXPECT_NE(hint.find(std::string("\n  ") + row.modprobe + "\n"), std::string::npos) << hint;
  } else {
    // The "-a" matters, since the offer of the msr path also contains "modprobe" and may stand in
    // a hint without this command.
    EXPECT_EQ(hint.find("modprobe -a"), std::string::npos) << hint;
  }
  const auto msr = hint.find("sudo modprobe msr && sudo caldera --sensors");
  EXPECT_EQ(msr != std::string::npos, row.msr) << hint;
  if (row.msr) {
    EXPECT_NE(hint.find("root权限"), std::string::npos) << hint;
  }
  EXPECT_EQ(hint.back(), '\n');
}

// The command names the processor's driver, the board's and the disk's, in this order, without
// those already loaded. AmdOnGigabyte starts from k10temp, it87 and drivetemp and loses drivetemp,
// which leaves "k10temp it87". Without a known processor the first is left out, and without a
// known board maker nct6775 is taken. The msr path is expected only in the row where an Intel
// machine has coretemp loaded. Row names become parts of test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Machines, NoTemperatureHint,
    ::testing::Values(HintRow{"IntelGuestWithNothingLoaded",
                              {"GenuineIntel", "", true, {}},
                              "sudo modprobe -a coretemp nct6775 drivetemp",
                              false},
                      HintRow{"AmdOnGigabyte",
                              {"AuthenticAMD", "Gigabyte Technology Co., Ltd.", false, {"drivetemp"}},
                              "sudo modprobe -a k10temp it87",
                              false},
                      HintRow{"HygonOnAsus",
                              {"HygonGenuine", "ASUSTeK COMPUTER INC.", false, {}},
                              "sudo modprobe -a k10temp nct6775 drivetemp",
                              false},
                      // coretemp is loaded and still gave nothing: now the registers.
                      HintRow{"IntelWhoseDriverGaveNothing",
                              {"GenuineIntel", "ASUSTeK COMPUTER INC.", false, {"coretemp"}},
                              "sudo modprobe -a nct6775 drivetemp",
                              true},
                      HintRow{"AmdWithEveryDriverLoaded",
                              {"AuthenticAMD", "", false, {"k10temp", "nct6775", "drivetemp"}},
                              "",
                              false},
                      HintRow{"UnknownProcessor", {"", "", false, {}}, "sudo modprobe -a nct6775 drivetemp", false}),
    [](const ::testing::TestParamInfo<HintRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
