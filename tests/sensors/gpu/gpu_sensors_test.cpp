/*
 * Runs GpuSensors through the sequence used at start-up: read the names, try to load the AMD
 * adapters, then read a temperature. Results come back through reference arguments, so the cases
 * also check what happens to those when there is nothing to report.
 */
#include "sensors/gpu/gpu_sensors.h"

#include <gtest/gtest.h>

#include "gpu_fixture.h"

namespace caldera {
namespace {

// Start-up and rescan as the program runs them: names, then the AMD library.
TEST(GpuSensors, StartUpOnAmdDesktop) {
  GpuSensors gpu(SystemRoot(test::FixtureTree("amd_desktop")), "/nonexistent/libnvidia-ml.so.1");
  int adapters = 0;
  EXPECT_EQ(gpu.ReadGpuNames(adapters),
            "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT] (16368 MB)");
  // Two cards with one caption count as one. The 1 from LoadAdl below means that loading
  // succeeded, not how many cards there are.
  EXPECT_EQ(adapters, 1);
  EXPECT_EQ(gpu.LoadAdl(), 1);
  double celsius = 0;
  gpu.ReadAdlTemperature(celsius);
  EXPECT_DOUBLE_EQ(celsius, 57.0);
  // Rescan: unload, load again, read again.
  gpu.UnloadAdl();
  EXPECT_EQ(gpu.LoadAdl(), 1);
  // Cleared so that the 57 from the first read cannot satisfy the check after the rescan.
  celsius = 0;
  gpu.ReadAdlTemperature(celsius);
  EXPECT_DOUBLE_EQ(celsius, 57.0);
}

TEST(GpuSensors, StartUpOnNouveauDesktopTakesNvidiaPath) {
  GpuSensors gpu(SystemRoot(test::FixtureTree("nouveau_desktop")), "/nonexistent/libnvidia-ml.so.1");
  int adapters = 0;
  gpu.ReadGpuNames(adapters);
  EXPECT_EQ(adapters, 2);
  EXPECT_EQ(gpu.LoadAdl(), 0);
  int current = 0, minimum = 0, maximum = 0;
  gpu.ReadNvidiaTemperature(current, minimum, maximum);
  EXPECT_EQ(current, 45);
}

TEST(GpuSensors, NoCardsLeaveTheCountUnchanged) {
  GpuSensors gpu(SystemRoot("/nonexistent-root"), "/nonexistent/libnvidia-ml.so.1");
  int adapters = 3;
  EXPECT_EQ(gpu.ReadGpuNames(adapters), "");
  // The starting 3 must survive: with no cards the count is not overwritten with 0.
  EXPECT_EQ(adapters, 3);
}

}  // namespace
}  // namespace caldera
