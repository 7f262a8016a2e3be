// Choosing the board source: kernel-owned chips through hwmon, free chips
// through the ports, and the claims in /proc/ioports that keep us off them.
#include "sensors/superio/board_sensor.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sensors/hw/ols_api_linux.h"
#include "sensors/superio/board_report.h"
#include "sensors/superio/board_sensor_linux.h"
#include "sensors/superio/board_temperature.h"
#include "sensors/superio/io_port_claims.h"
#include "tests/sensors/superio/superio_chip_emulator.h"

namespace caldera::test {
namespace {

// The paths are joined by the compiler, so CALDERA_FIXTURES must be a string literal.
const SystemRoot kNct6798(CALDERA_FIXTURES "/superio/nct6798");
const SystemRoot kIt8728(CALDERA_FIXTURES "/superio/it8728");
const SystemRoot kUnclaimed(CALDERA_FIXTURES "/superio/unclaimed");

// The monitor's ports at 0290 appear here only inside a pnp reservation, which does not count as a
// user, so a chip at that base is free to be read.
constexpr const char* kFreeIoports =
    "0000-0cf7 : PCI Bus 0000:00\n  0000-001f : dma1\n  002e-002f : pnp 00:01\n  0290-029f : pnp 00:02\n"
    "  03f8-03ff : serial\n";

ChipConfig Nuvoton() {
  ChipConfig c;
  c.id = 0xC5;
  c.revision = 0x62;
  c.reportedBase = 0x0290;
  c.monitorBase = 0x0290;
  c.banking = MonitorBanking::kNuvoton;
  return c;
}

// The inputs keep a plain pointer to the api, so it must outlive them; the tests declare it first.
// Access is granted here, and a test that needs a refusal changes the fields afterwards.
BoardSensor::Inputs PortInputs(SimulatedOlsApi& api, const char* ioports) {
  BoardSensor::Inputs inputs;
  inputs.api = &api;
  inputs.portsAccessible = true;
  inputs.claims = IoPortClaims::Parse(ioports);
  inputs.detect.settle = [] {};
  return inputs;
}

TEST(IoPortClaims, ParsesOwnersAndOverlaps) {
  const IoPortClaims claims = IoPortClaims::Load(kNct6798);
  ASSERT_TRUE(claims.usable());
  EXPECT_EQ(claims.SuperIODriver(), "nct6775");
  EXPECT_TRUE(claims.Claimed(0x0290, 0x0297));
  EXPECT_FALSE(claims.Claimed(0x002E, 0x002F)) << "a pnp reservation is not a user";
  EXPECT_FALSE(claims.Claimed(0x0A00, 0x0A07)) << "the PCI bus window is not a user";
  EXPECT_TRUE(claims.Claimed(0x03F0, 0x03F8));

  // The kernel shows zeros for the addresses to readers without privilege. The owners' names are
  // still readable, so the driver is found even though the list cannot tell which ports are free.
  EXPECT_FALSE(IoPortClaims::Load(kIt8728).usable()) << "all-zero ranges hide the addresses";
  EXPECT_EQ(IoPortClaims::Load(kIt8728).SuperIODriver(), "it87");
  EXPECT_FALSE(IoPortClaims::Load(SystemRoot("/nonexistent-root")).usable());
  // Bad lines are skipped one by one: no range at all, digits that are not hexadecimal, and a
  // range whose start lies above its end.
  EXPECT_EQ(IoPortClaims::Parse("garbage\n0x-12 : x\n  ffff-0000 : reversed\n").regions().size(), 0u);
}

TEST(BoardSensor, FreeChipThroughThePorts) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Nuvoton());
  api.Attach(chip);
  // Two channels get a value and a source selector each: 41 for channel 1 and 33 for channel 3.
  // The board temperature expected below is the lower one, 33.
  chip.SetRegister(0x075, 41);
  chip.SetRegister(0x200, 2);  // channel 1
  chip.SetRegister(0x077, 33);
  chip.SetRegister(0x300, 3);  // channel 3
  BoardSensor sensor = BoardSensor::Discover(PortInputs(api, kFreeIoports));
  ASSERT_TRUE(sensor.hasSource());
  // The name joins id 0xC5 and revision 0x62 but drops the revision's last digit, giving 0xC560.
  EXPECT_EQ(sensor.source(), "superio:NCT677X 0xC560");
  EXPECT_EQ(sensor.ReadBoardTemperature(), 33);
}

// The owner here is the firmware and no known driver, so the search for a chip may begin, but it
// must stop before the monitor's ports. That is why one port of the claimed range is checked, and
// not an empty log as in the next test.
TEST(BoardSensor, ClaimedMonitorRangeIsNeverTouched) {
  SimulatedOlsApi api;
  SuperIOChipEmulator chip(Nuvoton());
  api.Attach(chip);
  BoardSensor sensor =
      BoardSensor::Discover(PortInputs(api, "0000-0cf7 : PCI Bus 0000:00\n  0290-0297 : ACPI OpRegion\n"));
  EXPECT_FALSE(sensor.hasSource());
  EXPECT_FALSE(api.TouchedPort(0x0295));
  // Without a source the temperature reads as 0, so callers have to ask hasSource() to tell this
  // from a reading.
  EXPECT_EQ(sensor.ReadBoardTemperature(), 0);
}

// Detecting a Super I/O chip already means writing to its configuration ports, so the log must be
// wholly empty: each of these conditions has to be decided before the first access.
TEST(BoardSensor, NoPortTrafficUnlessThePortsAreKnownFree) {
  struct Case {
    const char* name;
    bool accessible;
    const char* ioports;  // null: unreadable
    const char* note;
  };
  for (const Case& c :
       {Case{"driver claim", true, "  0295-0296 : nct6775\n", "kernel driver nct6775"},
        Case{"no access", false, kFreeIoports, "/dev/port"},
        Case{"hidden addresses", true, "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n", "/proc/ioports"},
        Case{"unreadable list", true, nullptr, "/proc/ioports"}}) {
    SimulatedOlsApi api;
    SuperIOChipEmulator chip(Nuvoton());
    api.Attach(chip);
    BoardSensor::Inputs inputs = PortInputs(api, c.ioports ? c.ioports : "");
    // Default-made claims stand for a list that could not be read at all, as opposed to a list
    // that was parsed.
    if (!c.ioports) inputs.claims = IoPortClaims();
    inputs.portsAccessible = c.accessible;
    // This text is set in all rows, also where the ports are accessible, so the note must come
    // from the real cause: the driver row has to name nct6775 and not /dev/port.
    inputs.portsProblem = "/dev/port not accessible (permission denied)";
    BoardSensor sensor = BoardSensor::Discover(inputs);
    EXPECT_FALSE(sensor.hasSource()) << c.name;
    EXPECT_TRUE(api.portLog.empty()) << c.name;
    ASSERT_EQ(sensor.notes().size(), 1u) << c.name;
    EXPECT_NE(sensor.notes()[0].find(c.note), std::string::npos) << sensor.notes()[0];
  }
}

TEST(BoardSensor, KernelDrivenChipThroughHwmon) {
  struct Case {
    SystemRoot root;
    const char* source;
    int board;
  };
  for (const Case& c : {Case{kNct6798, "hwmon:nct6798", 36}, Case{kIt8728, "hwmon:it8728", 38}}) {
    SimulatedOlsApi api;
    BoardSensor::Inputs inputs = PortInputs(api, kFreeIoports);
    // The ports are accessible and free in these inputs, so the empty log below shows that a chip
    // found through hwmon is preferred to probing. The root is captured by value, so the function
    // does not depend on the loop's case.
    inputs.scanSuperIOHwmon = [root = c.root] { return ScanSuperIOHwmon(root); };
    BoardSensor sensor = BoardSensor::Discover(inputs);
    EXPECT_EQ(sensor.source(), c.source);
    EXPECT_EQ(sensor.ReadBoardTemperature(), c.board);
    EXPECT_TRUE(api.portLog.empty());
  }
}

TEST(BoardSensor, HwmonChannelsFollowThePortDrivers) {
  HwmonDevice labelled;
  labelled.temperatures = {{1, "SYSTIN", 0}, {2, "CPUTIN", 45}, {3, "AUXTIN0", 38}, {7, "PECI Agent 0", 30}};
  // SYSTIN at 0 does not count, and of 45 and 38 the result is 38. The PECI value of 30 would be
  // lower still, but it is the processor's and must not pass for the board's.
  EXPECT_EQ(BoardRule(HwmonBoardChannels(labelled)), 38);
  HwmonDevice silent;
  silent.temperatures = {{1, "", 0}, {2, "", 0}, {3, "", 127}, {4, "", 20}};
  // Neither 0 nor 127 counts as a reading, and the 20 of temp4 is not taken in their place, so the
  // rule ends at 200.
  EXPECT_EQ(BoardRule(HwmonBoardChannels(silent)), 200);
  // The it87 driver's temp1..temp3 are the IT8728's registers 0x29..0x2B,
  // so the chip's own rule holds: channel 0, when it reads, stands for all three.
  HwmonDevice it8728;
  it8728.name = "it8728";
  it8728.temperatures = {{1, "", 40}, {2, "", 44}, {3, "", 35}};
  EXPECT_EQ(HwmonBoardChannels(it8728), (std::vector<float>{40, 40, 40}));
  it8728.temperatures[0].celsius = 0;
  EXPECT_EQ(HwmonBoardChannels(it8728), (std::vector<float>{0, 44, 35}));
  // The copy is taken while temp1 is 0, so it is set back to 40 below. The readings then equal the
  // first it8728 case and only the name differs, which shows that the name decides whether channel
  // 0 replaces the others.
  HwmonDevice it8721 = it8728;
  it8721.name = "it8721";
  it8721.temperatures[0].celsius = 40;
  EXPECT_EQ(HwmonBoardChannels(it8721), (std::vector<float>{40, 44, 35}));
  EXPECT_TRUE(IsSuperIOHwmonName("w83627dhg"));
  EXPECT_TRUE(IsSuperIOHwmonName("f71882fg"));
  EXPECT_FALSE(IsSuperIOHwmonName("nvme"));
  // This name begins like nct6798, so a test for the prefix "nct" alone would be too wide.
  EXPECT_FALSE(IsSuperIOHwmonName("nct7802"));
}

// Reading a graphics card's or a disk's temperature input can wake the device
// from runtime suspend; the board scan must open only the Super I/O chips' inputs.
TEST(BoardSensor, HwmonScanOpensNoOtherDevicesInputs) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time apart, and the removal clears what an earlier
  // run with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("caldera-board-scan-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto write = [&](const std::string& relative, const std::string& text) {
    const fs::path file = root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  write("sys/class/hwmon/hwmon0/name", "amdgpu\n");
  write("sys/class/hwmon/hwmon0/temp1_input", "51000\n");
  write("sys/class/hwmon/hwmon1/name", "nct6798\n");
  write("sys/class/hwmon/hwmon1/temp1_input", "34000\n");
  write("sys/class/hwmon/hwmon2/name", "drivetemp\n");
  write("sys/class/hwmon/hwmon2/temp1_input", "30000\n");

  // Without IN_NONBLOCK the read at the end would wait forever in the good case, when no event has
  // come.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watches are set after the files are written, since writing opens them too, and before the
  // scan. Only the inputs are watched: the scan may open the name files, which it needs to tell
  // the chips apart.
  for (const char* other : {"hwmon0", "hwmon2"}) {
    const fs::path input = root / "sys/class/hwmon" / other / "temp1_input";
    ASSERT_GE(::inotify_add_watch(watch, input.c_str(), IN_OPEN), 0);
  }

  const auto chips = ScanSuperIOHwmon(SystemRoot(root.string()));
  ASSERT_EQ(chips.size(), 1u);
  EXPECT_EQ(chips[0].name, "nct6798");
  ASSERT_EQ(chips[0].temperatures.size(), 1u);
  EXPECT_DOUBLE_EQ(chips[0].temperatures[0].celsius, 34);

  char events[4096];
  // An empty queue makes the read fail with EAGAIN, so a negative result means that neither input
  // was opened; a single open would return the bytes of its event.
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "another device's input was opened";
  ::close(watch);
  fs::remove_all(root);
}

TEST(BoardReport, ReadingsAndNotesFromRecordedMachines) {
  LinuxOlsApi api(kNct6798);
  BoardSensor nct = DiscoverBoardSensor(&api, kNct6798);
  SensorReport kernel;
  AppendBoardReadings(kernel, nct);
  ASSERT_EQ(kernel.readings.size(), 1u);
  EXPECT_EQ(kernel.readings[0].kind, "board");
  EXPECT_DOUBLE_EQ(kernel.readings[0].value, 36);
  EXPECT_EQ(kernel.readings[0].source, "hwmon:nct6798");

  LinuxOlsApi unclaimedApi(kUnclaimed);
  BoardSensor unclaimed = DiscoverBoardSensor(&unclaimedApi, kUnclaimed);
  SensorReport none;
  AppendBoardReadings(none, unclaimed);
  // A missing source must leave no reading at all, not one of 0 °C; the reason goes into the
  // notes.
  EXPECT_TRUE(none.readings.empty());
  ASSERT_EQ(none.notes.size(), 1u);
  EXPECT_EQ(none.notes[0], "superio: /dev/port not accessible (no such file)");
}

}  // namespace
}  // namespace caldera::test
