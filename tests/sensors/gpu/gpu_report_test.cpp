#include "sensors/gpu/gpu_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gpu_fixture.h"

namespace caldera {
namespace {

// The graphics section through the program's own graphics readers.
void AppendGpuReadings(SensorReport& report, const SystemRoot& root,
                       const std::string& nvmlLibrary = DefaultNvmlLibrary()) {
  // Lives only for this call, so its readers have been destroyed by the time a test looks at the
  // library's session count.
  GpuSensors gpu(root, nvmlLibrary);
  // The qualified name selects the program's function and not this wrapper of the same name.
  caldera::AppendGpuReadings(report, gpu);
}

bool HasNote(const SensorReport& report, const std::string& part) {
  return std::any_of(report.notes.begin(), report.notes.end(),
                     [&](const std::string& note) { return note.find(part) != std::string::npos; });
}

TEST(GpuReport, AmdDesktopReportsBothCards) {
  SensorReport report;
  AppendGpuReadings(report, SystemRoot(test::FixtureTree("amd_desktop")), "/nonexistent/libnvidia-ml.so.1");
  // An assertion rather than an expectation, because the lines below index both elements.
  ASSERT_EQ(report.readings.size(), 2u);
  for (const auto& reading : report.readings) {
    EXPECT_EQ(reading.kind, "gpu");
    EXPECT_EQ(reading.source, "hwmon:amdgpu");
    EXPECT_EQ(reading.unit, "°C");
    EXPECT_EQ(reading.label, "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
  }
  // Each card keeps its own reading here, in order of address, whereas the single-value AMD read
  // reports only the last one.
  EXPECT_DOUBLE_EQ(report.readings[0].value, 49.0);
  EXPECT_DOUBLE_EQ(report.readings[1].value, 57.0);
  EXPECT_TRUE(HasNote(report, "drm: card1 0000:0a:00.0 (amdgpu): Advanced Micro Devices"));
  EXPECT_TRUE(HasNote(report, "nvml: /nonexistent/libnvidia-ml.so.1"));
}

TEST(GpuReport, LaptopWithSleepingGpuSaysSo) {
  test::FakeNvml nvml;
  nvml.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3050 Laptop GPU", 66, 0);
  SensorReport report;
  AppendGpuReadings(report, SystemRoot(test::FixtureTree("hybrid_laptop")), test::FakeNvml::Path());
  EXPECT_TRUE(report.readings.empty());
  EXPECT_TRUE(HasNote(report, "nvml: 0000:01:00.0 is runtime-suspended; not read"));
  // No initialisation at all shows that the sleep state was taken from sysfs before NVML was
  // started.
  EXPECT_EQ(nvml.initCalls(), 0);
}

TEST(GpuReport, LaptopWithAwakeGpuReportsNvmlReading) {
  test::FakeNvml nvml;
  nvml.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3050 Laptop GPU", 66, 0);
  test::FixtureCopy laptop("hybrid_laptop");
  laptop.SetRuntimeStatus("0000:01:00.0", "active");
  SensorReport report;
  AppendGpuReadings(report, laptop.root(), test::FakeNvml::Path());
  ASSERT_EQ(report.readings.size(), 1u);
  EXPECT_EQ(report.readings[0].source, "nvml");
  // The label comes from the PCI database, not from the name that NVML was given above.
  EXPECT_EQ(report.readings[0].label, "NVIDIA Corporation GA107M [GeForce RTX 3050 Mobile]");
  EXPECT_DOUBLE_EQ(report.readings[0].value, 66.0);
  EXPECT_EQ(nvml.openSessions(), 0);
}

// The report applies discovery's graphics range, and no value outside any
// physical range reaches it at all.
TEST(GpuReport, ReadingsOutsideTheGraphicsRangeAreNotes) {
  // 150 could be a real temperature but is too high for the graphics range; 4294967295 is the
  // largest 32-bit unsigned value. Each must be rejected with its own note.
  for (const unsigned celsius : {150u, 4294967295u}) {
    test::FakeNvml nvml;
    nvml.addGpu("00000000:01:00.0", "NVIDIA GeForce RTX 3050 Laptop GPU", celsius, 0);
    test::FixtureCopy laptop("hybrid_laptop");
    laptop.SetRuntimeStatus("0000:01:00.0", "active");
    SensorReport report;
    AppendGpuReadings(report, laptop.root(), test::FakeNvml::Path());
    EXPECT_TRUE(report.readings.empty()) << celsius;
    EXPECT_TRUE(HasNote(report, celsius == 150 ? "outside the graphics range" : "outside any physical range"))
        << celsius;
  }
}

TEST(GpuReport, MachineWithoutGraphicsSaysSo) {
  SensorReport report;
  AppendGpuReadings(report, SystemRoot("/nonexistent-root"), "/nonexistent/libnvidia-ml.so.1");
  EXPECT_TRUE(report.readings.empty());
  EXPECT_TRUE(HasNote(report, "drm: no graphics card"));
}

// Whatever this machine has, the report runs and says what it found.
TEST(GpuReport, LiveSystemReportsSomething) {
  SensorReport report;
  // Uses the real root and the default NVML library, so no particular values can be expected.
  AppendGpuReadings(report, SystemRoot("/"));
  EXPECT_FALSE(report.notes.empty() && report.readings.empty());
}

}  // namespace
}  // namespace caldera
