// The whole `--sensors` report as the console builds it: one SystemSensors,
// the same parts and range rules as the window's run.
#include "sensors/collect_report.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "sensors/system_sensors_linux.h"
#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

struct Collected {
  SensorReport report;
  std::vector<std::string> messages;
  int coreRecords = 0;
};

Collected Collect(const SystemRoot& root) {
  Collected out;
  SensorRecords records;
  SystemSensors sensors(root, records, [&out](std::string_view text, std::string_view caption, MessageIcon) {
    out.messages.push_back(std::string(caption) + ": " + std::string(text));
  });
  out.report = CollectSensorReport(sensors, records);
  out.coreRecords = int(records.cores.size());
  return out;
}

bool HasNote(const SensorReport& report, std::string_view part) {
  return std::any_of(report.notes.begin(), report.notes.end(),
                     [&](const std::string& note) { return note.find(part) != std::string::npos; });
}

TEST(CollectSensorReport, ReadsThroughTheProgramsOwnParts) {
  const Collected c = Collect(SystemRoot(CALDERA_FIXTURES "/cpu/intel-2socket"));
  EXPECT_EQ(c.coreRecords, 6);  // the core records discovery creates, TjMax included
  const auto cpu = std::count_if(c.report.readings.begin(), c.report.readings.end(),
                                 [](const SensorReading& r) { return r.kind == "cpu"; });
  EXPECT_EQ(cpu, 6);
  EXPECT_EQ(c.report.readings[0].source, "msr");
  EXPECT_DOUBLE_EQ(c.report.readings[0].value, 61);  // TjMax from the core record, less the readout
  EXPECT_TRUE(c.messages.empty());
}

// An Intel machine with neither register access nor a kernel sensor says why,
// once.
TEST(CollectSensorReport, IntelWithoutAnySourceGetsTheMessageOnce) {
  testing::TempTree tree;
  tree.Write("/proc/cpuinfo",
             "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 4\n"
             "physical id\t: 0\ncore id\t\t: 0\n\n"
             "processor\t: 1\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 4\n"
             "physical id\t: 0\ncore id\t\t: 1\n");
  const Collected c = Collect(tree.root());
  EXPECT_EQ(c.messages, std::vector<std::string>{"Kestrel温控: 驱动加载失败"});
  EXPECT_TRUE(HasNote(c.report, "cpu: no temperature source could be read"));
}

// A FIFO planted where sysfs and procfs files are expected is refused; the
// report completes instead of waiting for a writer for ever.
TEST(CollectSensorReport, FifosInTheTreeDoNotHangIt) {
  testing::TempTree tree(std::filesystem::path(CALDERA_FIXTURES) / "identity" / "desktop-i7-4c8t");
  for (const char* file : {"/proc/stat", "/sys/class/thermal/thermal_zone0/temp", "/proc/ioports"}) {
    tree.Remove(file);
    ASSERT_EQ(::mkfifo(tree.root().Path(file).c_str(), 0600), 0) << file;
  }
  const Collected c = Collect(tree.root());
  EXPECT_TRUE(HasNote(c.report, "usage: /proc/stat not readable"));
  EXPECT_TRUE(HasNote(c.report, "processor: "));
}

// A recorded KVM guest has no temperature source at all: the report ends
// with the hint; a machine with readings gets none.
TEST(CollectSensorReport, NoTemperatureAnywhereEndsWithTheHint) {
  const Collected guest = Collect(SystemRoot(CALDERA_FIXTURES "/identity/vm-15cpu"));
  EXPECT_FALSE(HasTemperatureReading(guest.report));
  EXPECT_FALSE(guest.report.readings.empty()) << "usage and memory are still read";
  EXPECT_NE(guest.report.hint.find("这台机器是虚拟机"), std::string::npos) << guest.report.hint;
  EXPECT_NE(guest.report.hint.find("sudo modprobe -a coretemp nct6775 drivetemp"), std::string::npos);
  const std::string text = FormatReportText(guest.report);
  EXPECT_TRUE(text.ends_with("\n" + guest.report.hint)) << text;
  EXPECT_NE(FormatReportJson(guest.report).find("\"hint\": \"提示：没有读到任何温度。\\n"), std::string::npos);

  const Collected intel = Collect(SystemRoot(CALDERA_FIXTURES "/cpu/intel-2socket"));
  EXPECT_TRUE(HasTemperatureReading(intel.report));
  EXPECT_TRUE(intel.report.hint.empty());
  EXPECT_EQ(FormatReportJson(intel.report).find("\"hint\""), std::string::npos);
}

}  // namespace
}  // namespace caldera
