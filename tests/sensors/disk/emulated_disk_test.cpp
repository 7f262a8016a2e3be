// Runs the disk probe inside a small VM whose emulated SATA and NVMe disks
// answer real SMART commands through the kernel's SCSI and NVMe drivers, and
// compares what it reads with smartctl's view of the same disks. Skipped when
// the VM tool or its packages (qemu-system-x86, linux-image-amd64,
// busybox-static, smartmontools) are not on this machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace caldera {
namespace {

namespace fs = std::filesystem;

std::string VmTool() {
  if (const char* tool = std::getenv("CALDERA_QEMU_ATA")) return tool;
  return (fs::path(CALDERA_FIXTURES) / "../../../shared/tools/qemu-ata/run").lexically_normal().string();
}

bool HaveKernel() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/boot", ec)) {
    if (entry.path().filename().string().starts_with("vmlinuz-")) return true;
  }
  return false;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

std::string Capture(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

TEST(EmulatedDisk, ReadingsMatchSmartctl) {
  const std::string tool = VmTool();
  const std::string probe = CALDERA_BUILD_DIR "/tests/support/disk_probe/caldera_disk_probe";
  if (!fs::exists(tool) || !fs::exists(probe) || !HaveKernel() || !fs::exists("/usr/sbin/smartctl") ||
      RunCommand("command -v qemu-system-x86_64").empty()) {
    GTEST_SKIP() << "the emulated-disk VM is not available here";
  }
  const std::string out =
      RunCommand("bash '" + tool + "' --model ST500DM002-1BD142 --size 500000000000 --nvme '" + probe + "' 2>&1");
  const auto program = out.substr(0, out.find("=== smartctl"));
  const auto smartctl = out.substr(std::min(out.size(), out.find("=== smartctl")));
  ASSERT_NE(program.find("=== exit 0"), std::string::npos) << out;

  // The SATA disk: full IDENTIFY model with its brand prefix, size, attribute 190 and 9.
  const std::string sata = "disk\tsda 希捷 ST500DM002-1BD142\\(500GB\\)\t";
  const std::string airflow =
      Capture(smartctl, R"(\n190 Airflow_Temperature_Cel\s+\S+\s+\d+\s+\d+\s+\d+\s+\S+\s+\S+\s+\S+\s+(\d+))");
  const std::string hours =
      Capture(smartctl, R"(\n  9 Power_On_Hours\s+\S+\s+\d+\s+\d+\s+\d+\s+\S+\s+\S+\s+\S+\s+(\d+))");
  ASSERT_FALSE(airflow.empty()) << smartctl;
  EXPECT_EQ(Capture(program, sata + R"(([\d.]+) °C\t\(smart\))"), airflow + ".0") << program;
  EXPECT_EQ(Capture(program, sata + R"(([\d.]+) h\t\(smart\))"), hours + ".0") << program;

  // The NVMe disk: health log temperature and power-on hours.
  const std::string nvme = "disk\tnvme0n1 QEMU NVMe Ctrl\\(\\d+GB\\)\t";
  const std::string nvmeTemperature = Capture(smartctl, R"(\nTemperature:\s+(\d+) Celsius)");
  const std::string nvmeHours = Capture(smartctl, R"(\nPower On Hours:\s+(\d+))");
  ASSERT_FALSE(nvmeTemperature.empty()) << smartctl;
  EXPECT_EQ(Capture(program, nvme + R"(([\d.]+) °C\t\(nvme-log\))"), nvmeTemperature + ".0") << program;
  EXPECT_EQ(Capture(program, nvme + R"(([\d.]+) h\t\(nvme-log\))"), nvmeHours + ".0") << program;
  EXPECT_EQ(program.find("note:"), std::string::npos) << program;
}

}  // namespace
}  // namespace caldera
