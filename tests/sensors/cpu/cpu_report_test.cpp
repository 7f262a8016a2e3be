// The CPU lines of the one-shot report over recorded machines.
#include <gtest/gtest.h>

#include "sensors/cpu/cpu_report_linux.h"
#include "sensors/cpu/cpu_temperature_reader.h"
#include "sensors/discovery/discovery.h"
#include "sensors/system_sensors_linux.h"

namespace caldera::test {
namespace {

// The CPU section as `--sensors` builds it: through the program's own parts,
// with the core records (and their TjMax) discovery would create.
SensorReport CpuReport(const SystemRoot& root, std::vector<std::string>* messages = nullptr) {
  SensorRecords records;
  SystemSensors sensors(root, records, [messages](std::string_view text, std::string_view, MessageIcon) {
    // Callers that do not care about messages pass no vector. The caption and icon are dropped
    // because the text is enough here.
    if (messages != nullptr) messages->emplace_back(text);
  });
  // The order matters: hardware access is set up first, then the core records, and the count
  // returned by that step is the number of cores the report reads.
  sensors.InitHardwareAccess();
  const int cores = CreateCoreRecords(records, sensors);
  SensorReport report;
  AppendCpuReadings(report, *sensors.cpuReader(), sensors.api(), root, cores);
  return report;
}

// Looks for a fragment, so a note may carry more detail around the expected words.
bool HasNote(const SensorReport& report, std::string_view text) {
  for (const auto& note : report.notes) {
    if (note.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(CpuReport, RegistersWhereReadableKernelSensorsElsewhere) {
  const SensorReport report = CpuReport(SystemRoot(CALDERA_FIXTURES "/cpu/intel-2socket"));
  ASSERT_EQ(report.readings.size(), 6u);
  EXPECT_EQ(report.readings[0].label, "Core 0");
  EXPECT_EQ(report.readings[0].source, "msr");  // only CPU 0 has a readable register file
  // The register value 61 differs from what coretemp holds for the same core, 41, so the number
  // confirms the source name. The last core, package 1 core 8, reads 53 from the kernel.
  EXPECT_DOUBLE_EQ(report.readings[0].value, 61);
  EXPECT_EQ(report.readings[0].unit, "°C");
  for (int core = 1; core < 6; ++core) EXPECT_EQ(report.readings[core].source, "hwmon:coretemp");
  EXPECT_DOUBLE_EQ(report.readings[5].value, 53);
  EXPECT_TRUE(report.notes.empty());
}

TEST(CpuReport, ZenUsesTheKernelPackageValue) {
  const SensorReport report = CpuReport(SystemRoot(CALDERA_FIXTURES "/cpu/amd-zen2"));
  ASSERT_EQ(report.readings.size(), 4u);
  EXPECT_EQ(report.readings[3].source, "hwmon:k10temp");
  EXPECT_DOUBLE_EQ(report.readings[3].value, 55.25);
  // The note explains why the registers were passed over and appears even though each core has a
  // reading.
  EXPECT_TRUE(HasNote(report, "AMD family 0x17 has no northbridge temperature register"));
}

TEST(CpuReport, EmptyMachineSaysWhatIsMissing) {
  std::vector<std::string> messages;
  const SensorReport report = CpuReport(SystemRoot(CALDERA_FIXTURES "/superio/unclaimed"), &messages);
  // Without a source the report leaves the CPU lines out and does not print zeros; the notes carry
  // the explanation.
  EXPECT_TRUE(report.readings.empty());
  EXPECT_TRUE(HasNote(report, "hwmon: no coretemp, k10temp or zenpower device"));
  EXPECT_TRUE(HasNote(report, "cpu: no temperature source could be read"));
}

}  // namespace
}  // namespace caldera::test

namespace caldera::test {
namespace {

TEST(SystemCpuSources, TopologyAndKernelSensorsOfTheRoot) {
  const SystemRoot root(CALDERA_FIXTURES "/cpu/amd-zen2");
  // No register API is given and access is marked not ready, so the values can come from the
  // kernel's sensors alone. Family 23 is 0x17 in the recorded cpuinfo.
  CpuTemperatureReader reader(SystemCpuSources(root, nullptr, 0, IdentifyCpuOf(root)));
  EXPECT_EQ(reader.cpu().family, 23);
  std::vector<double> values;
  reader.SampleCoreTemperatures(4, [&](int, double v) { values.push_back(v); });
  EXPECT_EQ(values, (std::vector<double>{55.25, 55.25, 55.25, 55.25}));
}

}  // namespace
}  // namespace caldera::test
