// The Linux back end over plain files standing in for the kernel's device
// nodes, and the initialise/shutdown life cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sensors/hw/hardware_access.h"
#include "sensors/hw/ols_api_linux.h"
#include "tests/sensors/hw/simulated_ols_api.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera::test {
namespace {
namespace fs = std::filesystem;

const SystemRoot kIntel2Socket(CALDERA_FIXTURES "/cpu/intel-2socket");
const SystemRoot kAmdZen2(CALDERA_FIXTURES "/cpu/amd-zen2");

// A system tree of device files that read as zeros.
class TempRoot {
 public:
  // Building the string from a count and '\0' gives a file of exactly that many zero bytes. The
  // size matters, because an offset past it is how a test provokes a short read.
  std::string File(const std::string& systemPath, size_t size) const {
    const std::string file = folder_.File(systemPath);
    testing::WriteText(file, std::string(size, '\0'));
    return file;
  }
  SystemRoot root() const { return SystemRoot(folder_.path()); }

 private:
  testing::TempFolder folder_;
};

TEST(LinuxOlsApi, MsrFromTheCpusDeviceFile) {
  LinuxOlsApi api(kIntel2Socket);
  uint32_t eax = 0, edx = 0;
  ASSERT_TRUE(api.Rdmsr(0, 0x19C, eax, edx));
  EXPECT_EQ(eax, 0x80A70000u);
  EXPECT_EQ(edx, 0u);
  ASSERT_TRUE(api.Rdmsr(kCurrentCpu, 0x1A2, eax, edx));  // a recorded tree counts as CPU 0
  EXPECT_EQ(eax, 100u << 16);

  // A marker value: the failing reads below must leave the output as it was, which the check for 7
  // proves.
  eax = 7;
  EXPECT_FALSE(api.Rdmsr(1, 0x19C, eax, edx));    // no device file for CPU 1
  EXPECT_FALSE(api.Rdmsr(0, 0x10000, eax, edx));  // beyond the end: short read
  EXPECT_FALSE(api.Rdmsr(-5, 0x19C, eax, edx));
  EXPECT_EQ(eax, 7u);
  EXPECT_EQ(api.MsrPath(3), kIntel2Socket.Path("/dev/cpu/3/msr"));
}

TEST(LinuxOlsApi, PciConfigOfThePackedAddress) {
  LinuxOlsApi api(kAmdZen2);
  // The packed form has the function in bits 0 to 2, the device in bits 3 to 7 and the bus above
  // them. 0xC3 is binary 11000 011, so device 0x18, function 3, on bus 0.
  EXPECT_EQ(api.PciConfigPath(0xC3), kAmdZen2.Path("/sys/bus/pci/devices/0000:00:18.3/config"));
  EXPECT_EQ(api.PciConfigPath(PciAddress(0x1A, 31, 7)), kAmdZen2.Path("/sys/bus/pci/devices/0000:1a:1f.7/config"));
  // By the PCI standard the first dword holds the vendor id in its low half, here 0x1022, and the
  // device id in its high half, here 0x1443.
  EXPECT_EQ(api.ReadPciConfigDword(0xC3, 0x00), 0x14431022u);
  uint32_t value = 5;
  EXPECT_FALSE(api.ReadPciConfigDwordEx(0xC3, 0xA4, value));  // an unprivileged view has 64 bytes
  EXPECT_FALSE(api.ReadPciConfigDwordEx(0xC3, 0x02, value));  // unaligned
  EXPECT_EQ(value, 5u);
  // This variant has no way to return failure, so all ones stands for it, as on a real bus where
  // no device answers.
  EXPECT_EQ(api.ReadPciConfigDword(PciAddress(0, 25, 3), 0x00), 0xFFFFFFFFu);  // no such device
}

TEST(LinuxOlsApi, PortsThroughThePortFile) {
  TempRoot temp;
  // The port number is the offset in the file, so 0x100 bytes cover ports 0 to 0xFF. The write to
  // 0x2E must change one byte and leave 0x2F at zero.
  const std::string port = temp.File("/dev/port", 0x100);
  LinuxOlsApi api(temp.root());
  api.WriteIoPortByte(0x2E, 0x87);
  EXPECT_EQ(api.ReadIoPortByte(0x2E), 0x87);
  EXPECT_EQ(api.ReadIoPortByte(0x2F), 0x00);
  EXPECT_EQ(api.ReadIoPortByte(0x4E0), 0xFF);  // past the end: nothing answers
  EXPECT_EQ(fs::file_size(port), 0x100u);

  LinuxOlsApi missing(SystemRoot("/nonexistent-root"));
  // Without a port file the write is dropped without an error, and the read gives the floating-bus
  // value.
  missing.WriteIoPortByte(0x2E, 0x87);
  EXPECT_EQ(missing.ReadIoPortByte(0x2E), 0xFF);
  EXPECT_EQ(LinuxOlsApi::AccessProblem(missing.PortPath(), true), "no such file");
  EXPECT_EQ(LinuxOlsApi::AccessProblem(port, true), "");
}

// Initialising succeeds even with no device present; the failure shows up in the operation that
// needs the missing file.
TEST(LinuxOlsApi, ReadyWithoutAnyDeviceAndEachOperationFailsOnItsOwn) {
  LinuxOlsApi api(SystemRoot("/nonexistent-root"));
  EXPECT_EQ(api.InitializeOls(), 1);
  uint32_t eax = 0, edx = 0;
  EXPECT_FALSE(api.Rdmsr(0, 0x19C, eax, edx));
}

TEST(HardwareAccess, LifeCycle) {
  struct Case {
    int32_t initialize;
    uint32_t status;
    int32_t ready;
    int warnings;
  };
  // The second row starts but reports a non-zero status, which gives one warning. The third fails
  // to start, and then the same status raises none.
  for (const Case& c : {Case{1, 0, 1, 0}, Case{1, 9, 1, 1}, Case{0, 9, 0, 0}}) {
    SimulatedOlsApi api;
    api.initializeResult = c.initialize;
    api.dllStatus = c.status;
    int warnings = 0;
    std::string shown;
    HardwareAccess access(&api, [&](std::string_view text, std::string_view caption, MessageIcon) {
      ++warnings;
      shown = std::string(text) + "/" + std::string(caption);
    });
    EXPECT_EQ(access.InitHardwareAccess(), c.ready);
    EXPECT_EQ(warnings, c.warnings);
    if (c.warnings) {
      EXPECT_EQ(shown, "驱动初始化失败/警告");
    }
    // The release count is 1 in the third row too, so a failed initialise is still followed by one
    // release.
    access.ShutdownHardwareAccess();
    access.ShutdownHardwareAccess();
    EXPECT_EQ(api.deinitializeCalls, 1) << "shutdown twice releases once";
    EXPECT_EQ(access.driverReady(), 0);
  }
  // With neither a back end nor a warning callback, initialising must report 0 and shutdown must
  // do nothing.
  HardwareAccess nothing(nullptr, nullptr);
  EXPECT_EQ(nothing.InitHardwareAccess(), 0);
  nothing.ShutdownHardwareAccess();
}

}  // namespace
}  // namespace caldera::test
