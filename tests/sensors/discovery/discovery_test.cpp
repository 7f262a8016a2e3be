/*
 * Runs discovery, the hardware rescan and the board-and-disk pass against scripted machines and
 * checks the records they leave. A typical test fills in the fake sources and readers, lets
 * discovery create the records, then changes the fakes and runs a later step on the same records,
 * so that validity flags, averages and the count of sensor kinds carry over. Some cases put real
 * readers over a copied recorded tree instead, with a clock that the test moves by hand where
 * pauses matter. One test runs the rescan on a second thread beside the scheduler's graphics
 * timer.
 */
#include "sensors/discovery/discovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/sampling_scheduler.h"
#include "sensors/gpu/gpu_sensors.h"
#include "sensors/system_sensors_linux.h"
#include "tests/sensors/identity/temp_tree.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

// A scripted machine. Tests change the fields between steps, and the call counters and the call
// log show which sources were asked and in what order.
struct FakeSources : IDiscoverySources {
  CpuIdentity cpu{"GenuineIntel", 6, 0x2A, 7};
  int coreCount = 2;
  float tjmax = 98;
  bool smartAnswered = true;   // some disk gave attributes
  float smartTemperature = 0;  // 0: no temperature attribute
  // One temperature per disk, where the position in the list is the disk's index and 0 stands for
  // a disk without a reading.
  std::vector<double> fallback;
  int fallbackCalls = 0;
  // Zero means the source is absent. A chip with another value counts as detected even when that
  // value is out of range, which the board priority cases rely on.
  double chip = 0, probe = 0, zone = 0;
  int probeCalls = 0;
  int adl = 0;
  std::string diskCalls;  // 'F' the layout forgotten, 'R' a SMART pass

  CpuIdentity IdentifyCpu() override { return cpu; }
  std::string ReadProcessorName(int& count) override {
    count = coreCount;
    return "Test CPU 双核";
  }
  float GetTjMax(const CpuIdentity&, int) override { return tjmax; }
  void ForgetDiskLayout() override { diskCalls += 'F'; }
  bool ReadDiskTemperatures(DiskTable& disks) override {
    diskCalls += 'R';
    // Returns before touching the table, so a machine without SMART leaves the disk records as
    // they were.
    if (!smartAnswered) return false;
    disks.diskCount = 1;
    disks.setNames({"希捷 ST1000(1000GB)"});
    // The reading is folded into disk 0's statistics, so repeated passes move its minimum and
    // average. With 0 the disk is still named and counted, but gets no value.
    if (smartTemperature > 0) UpdateStat(DiskFields(disks, 0), smartTemperature, true);
    return true;
  }
  std::vector<DiskFallbackReading> ReadDiskTemperatureFallback() override {
    ++fallbackCalls;
    std::vector<DiskFallbackReading> readings;
    // Zeros are passed on too; leaving them out would shift later readings to the wrong disk.
    for (double t : fallback) readings.push_back({t, false});
    return readings;
  }
  bool DetectBoardChip() override { return chip != 0; }
  double ReadBoardTemperature() override { return chip; }
  void ReadTemperatureProbe(double& t) override {
    ++probeCalls;
    // A probe without a reading leaves the caller's value alone, and the thermal zone below does
    // the same.
    if (probe > 0) t = probe;
  }
  void ReadAcpiThermalZone(double& t) override {
    if (zone > 0) t = zone;
  }
  std::string ReadBoardName() override { return "华硕 P8Z77"; }
  std::string ReadGpuNames(int& count) override {
    count = 1;
    return "GeForce GTX 1080";
  }
  void UnloadAdl() override {}
  int LoadAdl() override { return adl; }
  SensorInventory inventory;
  SensorInventory ReadInventory() override { return inventory; }
};

// Scripted readings for processor, graphics and memory. The pass over several cores and the single
// read use different values, so a result shows which of the two was called.
struct FakeReaders : ISensorReaders {
  std::vector<double> perCore{45, 47, 49, 51};
  double single = 50;
  int nvidia = 0;
  double adl = 0;
  void ReadCpuTemperature(int, double& v) override { v = single; }
  void SampleCoreTemperatures(int n, const std::function<void(int, double)>& f) override {
    // The list wraps around, so a test may ask for more cores than there are values.
    for (int i = 0; i < n; ++i) f(i, perCore[std::size_t(i) % perCore.size()]);
  }
  void ReadAdlTemperature(double& c) override {
    if (adl > 0) c = adl;
  }
  void ReadNvidiaTemperature(int& c, int&, int&) override {
    if (nvidia > 0) c = nvidia;
  }
  int GetCpuUsage() override { return 0; }
  MemoryStatus ReadMemoryStatus() override { return {40, 8192, 4915.2}; }
};

// Google Test builds a new fixture for each test, so the records start empty. A second discovery
// within one test needs records of its own.
struct DiscoveryTest : ::testing::Test {
  SensorRecords records;
  RunState run;
  FakeSources sources;
  FakeReaders readers;
  void Discover() { DiscoverSensors(records, run, sources, readers); }
};

TEST_F(DiscoveryTest, IntelTwoCoresGetOwnReadingsAndTjMax) {
  run.gpuSource = kGpuSourceNvidia;
  Discover();
  // This must stop the test on failure, because the lines below index into the vector.
  ASSERT_EQ(records.cores.size(), 2u);
  EXPECT_FLOAT_EQ(records.cores[0]->current, 45);
  EXPECT_FLOAT_EQ(records.cores[1]->average, 47);
  EXPECT_FLOAT_EQ(records.cores[1]->tjmax, 98);
  EXPECT_EQ(records.cores[1]->count.get(), 1);
  EXPECT_TRUE(records.flags.cpuValid);
  EXPECT_EQ(records.cpuVendor.get(), "GenuineIntel");
  // CPU, disk (SMART answered), memory and usage; no graphics, no board.
  EXPECT_EQ(records.flags.sensorKindCount.get(), 4);
  EXPECT_FALSE(records.flags.gpuValid);
  EXPECT_FALSE(records.flags.boardValid);
}

TEST_F(DiscoveryTest, SingleCoreReadsWithoutPass) {
  sources.coreCount = 1;
  // The list for passes still holds 45, so a processor marked invalid proves that a single core
  // goes through the direct read. Its record is created all the same.
  readers.single = 0;  // nothing read
  Discover();
  ASSERT_EQ(records.cores.size(), 1u);
  EXPECT_FALSE(records.flags.cpuValid);
}

// SMART attributes without a temperature are enough to make the disks valid. The 40 from the
// kernel is ignored, since the fallback is for machines where no disk answered.
TEST_F(DiscoveryTest, SmartWithoutTemperatureStillCountsAndSkipsFallback) {
  sources.fallback = {40};
  Discover();
  EXPECT_TRUE(records.flags.diskValid);
  EXPECT_EQ(sources.fallbackCalls, 0);
}

TEST_F(DiscoveryTest, KernelSensorsFillEachDiskWhenNoSmartAtAll) {
  sources.smartAnswered = false;
  sources.fallback = {150, 0};  // out of range, none
  Discover();
  EXPECT_FALSE(records.flags.diskValid);
  sources.fallback = {0, 41, 36};
  // Fresh records keep the failed first discovery from influencing the second.
  SensorRecords fresh;
  DiscoverSensors(fresh, run, sources, readers);
  EXPECT_TRUE(fresh.flags.diskValid);
  // Disk 0 had no reading and keeps 0, while disks 1 and 2 stay at their own indexes.
  EXPECT_FLOAT_EQ(fresh.disks.current[0], 0);
  EXPECT_FLOAT_EQ(fresh.disks.current[1], 41);
  EXPECT_FLOAT_EQ(fresh.disks.minimum[2], 36);
  EXPECT_FLOAT_EQ(fresh.disks.average[2], 36);
  // Slot 9 has no disk behind it and its count is still 1, so the counts also advance for unused
  // slots.
  EXPECT_EQ(fresh.disks.count[9].get(), 1);
  sources.fallback = {0, 43, 149.5};
  SampleBoardAndDisks(fresh, sources);
  EXPECT_FLOAT_EQ(fresh.disks.current[1], 43);
  // Two accepted readings make the average: (41 + 43) / 2 = 42.
  EXPECT_FLOAT_EQ(fresh.disks.average[1], 42);
  EXPECT_FLOAT_EQ(fresh.disks.current[2], 36);  // 149.5 is out of range
}

// The readings of the three board sources, the expected record and whether the probe should have
// been asked, which tells a skipped source from one that had nothing to give.
struct BoardCase {
  const char* name;
  double chip, probe, zone;
  bool wantValid;
  float want;
  bool wantProbeAsked;
};

void PrintTo(const BoardCase& row, std::ostream* out) { *out << row.name; }

// The shared fixture is not parameterised itself, so the parameter interface is mixed in beside
// it.
class BoardPriority : public DiscoveryTest, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(BoardPriority, ChipThenProbeThenThermalZone) {
  const BoardCase& c = GetParam();
  sources.chip = c.chip;
  sources.probe = c.probe;
  sources.zone = c.zone;
  Discover();
  EXPECT_EQ(records.flags.boardValid.get(), c.wantValid);
  EXPECT_FLOAT_EQ(records.board.current, c.want);
  EXPECT_EQ(sources.probeCalls > 0, c.wantProbeAsked);
  EXPECT_EQ(records.boardDescription.get(), "华硕 P8Z77");
}

// A detected chip ends the search even when its value is refused: 200 leaves the board invalid and
// the probe unasked, though probe and zone have good values. The probe and then the zone get their
// turn when no chip is found. A refused reading leaves the current value at 0.
INSTANTIATE_TEST_SUITE_P(Cases, BoardPriority,
                         ::testing::Values(BoardCase{"chip", 38, 50, 60, true, 38, false},
                                           BoardCase{"chip_without_channels_is_not_replaced", 200, 50, 60, false, 0,
                                                     false},
                                           BoardCase{"thermal_zone_last", 0, 0, 40, true, 40, true},
                                           BoardCase{"probe_before_zone", 0, 35, 40, true, 35, true},
                                           BoardCase{"above_100_rejected", 101, 0, 0, false, 0, false},
                                           BoardCase{"nothing", 0, 0, 0, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Discovery takes an NVIDIA reading of 1, while the rescan needs more than that. The same
// unchanged sensor therefore passes the first check and fails the second.
TEST_F(DiscoveryTest, GraphicsRangesDifferBetweenDiscoveryAndRescan) {
  run.gpuSource = kGpuSourceNvidia;
  readers.nvidia = 1;
  Discover();
  EXPECT_TRUE(records.flags.gpuValid);  // 1 is accepted at discovery
  const int kinds = records.flags.sensorKindCount;
  RescanHardware(records, run, sources, readers);
  EXPECT_FALSE(records.flags.gpuValid);  // ... but not at rescan
  readers.nvidia = 70;
  RescanHardware(records, run, sources, readers);
  EXPECT_TRUE(records.flags.gpuValid);
  EXPECT_FLOAT_EQ(records.gpu.current, 70);
  EXPECT_EQ(records.gpuAdapterCount.get(), 1);
  EXPECT_EQ(records.gpuDescription.get(), "GeForce GTX 1080");
  EXPECT_EQ(records.flags.sensorKindCount.get(), kinds + 1);
  RescanHardware(records, run, sources, readers);  // already valid: no new kind
  EXPECT_EQ(records.flags.sensorKindCount.get(), kinds + 1);
}

// The NVML and AMD kinds use the scripted readers; the nouveau kind reads a sysfs tree through the
// real graphics code.
enum class GpuKind { kAmd, kNvml, kNouveau };

struct GpuBoundCase {
  const char* name;
  GpuKind kind;
  double celsius;
  bool atDiscovery;
  bool atRescan;
};

void PrintTo(const GpuBoundCase& row, std::ostream* out) { *out << row.name; }

// The graphics reading as the real nouveau reader gives it, from a copy of
// the recorded desktop whose sensor reads `celsius`.
class NouveauTree {
 public:
  explicit NouveauTree(double celsius) : folder_(CALDERA_FIXTURES "/gpu/nouveau_desktop") {
    // The kernel file holds thousandths of a degree, so 45 is written as 45000. Rounding comes
    // before the conversion to text because a plain cast could lose one unit.
    testing::WriteText(folder_.File("sys/devices/pci0000:00/0000:00:01.0/0000:01:00.0/hwmon/hwmon2/temp1_input"),
                       std::to_string(std::lround(celsius * 1000)) + "\n");
  }
  // The root points into a folder owned by this object, so the tree must outlive the readers made
  // from it.
  SystemRoot root() const { return SystemRoot(folder_.path()); }

 private:
  testing::TempFolder folder_;
};

// Replaces the NVIDIA read with the real one and keeps the other fakes. The library path does not
// exist, so NVML cannot load, even on a machine that has the driver, and the kernel's sensor has
// to answer.
struct NouveauReaders : FakeReaders {
  explicit NouveauReaders(const SystemRoot& root) : gpu(root, "/nonexistent/libnvidia-ml.so.1") {}
  void ReadNvidiaTemperature(int& c, int& mn, int& mx) override { gpu.ReadNvidiaTemperature(c, mn, mx); }
  GpuSensors gpu;
};

class GraphicsBounds : public DiscoveryTest, public ::testing::WithParamInterface<GpuBoundCase> {};

TEST_P(GraphicsBounds, AtDiscoveryAndAtRescan) {
  const GpuBoundCase& c = GetParam();
  NouveauTree tree(c.celsius);
  NouveauReaders nouveau(tree.root());
  // Discovery and rescan get the same readers through this pointer, which moves to the real ones
  // for the nouveau rows.
  ISensorReaders* gpuReaders = &readers;
  if (c.kind == GpuKind::kAmd) {
    run.gpuSource = kGpuSourceAmd;
    run.adlAvailable = 1;
    // The rescan picks the graphics source again by loading ADL, so the fake must report success
    // here, or the AMD choice made above would not last.
    sources.adl = 1;
    readers.adl = c.celsius;
  } else {
    run.gpuSource = kGpuSourceNvidia;
    readers.nvidia = int(c.celsius);
    if (c.kind == GpuKind::kNouveau) gpuReaders = &nouveau;
  }
  DiscoverSensors(records, run, sources, *gpuReaders);
  EXPECT_EQ(records.flags.gpuValid.get(), c.atDiscovery);
  // The value is checked after an accepted reading; after a refusal the flag is what counts.
  if (c.atDiscovery) {
    EXPECT_FLOAT_EQ(records.gpu.current, float(c.celsius));
  }
  RescanHardware(records, run, sources, *gpuReaders);
  EXPECT_EQ(records.flags.gpuValid.get(), c.atRescan);
}

// Both ends are exclusive for AMD: 1 and 150 fail while 1.5 and 149.9 pass, at both steps. For
// NVIDIA and nouveau, 1 passes at discovery and fails at the rescan, and 150 fails for NVIDIA at
// both.
INSTANTIATE_TEST_SUITE_P(Cases, GraphicsBounds,
                         ::testing::Values(GpuBoundCase{"amd_1", GpuKind::kAmd, 1, false, false},
                                           GpuBoundCase{"amd_1_5", GpuKind::kAmd, 1.5, true, true},
                                           GpuBoundCase{"amd_149_9", GpuKind::kAmd, 149.9, true, true},
                                           GpuBoundCase{"amd_150", GpuKind::kAmd, 150, false, false},
                                           GpuBoundCase{"nvidia_1", GpuKind::kNvml, 1, true, false},
                                           GpuBoundCase{"nvidia_2", GpuKind::kNvml, 2, true, true},
                                           GpuBoundCase{"nvidia_149", GpuKind::kNvml, 149, true, true},
                                           GpuBoundCase{"nvidia_150", GpuKind::kNvml, 150, false, false},
                                           GpuBoundCase{"nouveau_1", GpuKind::kNouveau, 1, true, false},
                                           GpuBoundCase{"nouveau_45", GpuKind::kNouveau, 45, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiscoveryTest, DisksFoundAtRescanAddOneKind) {
  sources.smartAnswered = false;  // no SMART and no kernel sensor at start
  Discover();
  ASSERT_FALSE(records.flags.diskValid);
  const int kinds = records.flags.sensorKindCount;
  sources.smartAnswered = true;
  RescanHardware(records, run, sources, readers);
  EXPECT_TRUE(records.flags.diskValid);
  // Disks that turn up later raise the number of kinds by one, and that happens on the change from
  // invalid to valid, not on each rescan that finds them.
  EXPECT_EQ(records.flags.sensorKindCount.get(), kinds + 1);
  RescanHardware(records, run, sources, readers);  // still valid: no second count
  EXPECT_EQ(records.flags.sensorKindCount.get(), kinds + 1);
}

// The board-and-disk passes reuse the disks the last one found; a rescan
// makes its pass enumerate them afresh, so a disk added since is found.
TEST_F(DiscoveryTest, RescanEnumeratesTheDisksAfresh) {
  Discover();
  EXPECT_EQ(sources.diskCalls, "R");
  RescanHardware(records, run, sources, readers);
  // The layout has to be forgotten before the second read; the other way round, that read would
  // still use the old list of disks.
  EXPECT_EQ(sources.diskCalls, "RFR");
}

// Discovery does not have to know the source: the rescan tries ADL itself and switches to AMD when
// it loads.
TEST_F(DiscoveryTest, RescanPicksAmdWhenAdlLoads) {
  sources.adl = 1;
  readers.adl = 55.5;
  Discover();
  RescanHardware(records, run, sources, readers);
  EXPECT_EQ(run.gpuSource, kGpuSourceAmd);
  EXPECT_FLOAT_EQ(records.gpu.current, 55.5f);
}

TEST_F(DiscoveryTest, BoardAndDiskPassUpdatesAndRejects) {
  sources.chip = 40;
  sources.smartTemperature = 35;
  Discover();
  sources.chip = 44;
  sources.smartTemperature = 37;
  SampleBoardAndDisks(records, sources);
  EXPECT_FLOAT_EQ(records.board.current, 44);
  // The average covers discovery and this pass: (40 + 44) / 2 = 42.
  EXPECT_FLOAT_EQ(records.board.average, 42);
  EXPECT_FLOAT_EQ(records.disks.current[0], 37);
  sources.chip = 101;
  SampleBoardAndDisks(records, sources);
  // 101 is above the board's limit of 100, so the last good reading stays in place.
  EXPECT_FLOAT_EQ(records.board.current, 44);
}

// Builds an inventory entry. The input name is fixed, so a choice is written as the chip name
// followed by "/temp1". A sleeping sensor is given no value and the asleep flag.
InventoryReading PassTemperature(std::string chip, std::optional<double> value, bool asleep = false) {
  InventoryReading reading;
  reading.chip = std::move(chip);
  reading.sensor = "temp1";
  reading.value = value;
  reading.asleep = asleep;
  reading.source = "hwmon";
  return reading;
}

// The board and the disk take a chosen inventory reading from the pass that
// read it; a missing or sleeping one leaves the automatic rules in charge.
TEST_F(DiscoveryTest, BoardAndDiskPassAppliesTheChosenSources) {
  struct Case {
    const char* name;
    std::string boardKey, diskKey;
    float wantBoard, wantDisk;
    bool boardNamed;  // the tooltips name a chosen source in use
  };
  // With the automatic rules the second pass gives 44 for the board and 37 for the disk. Any other
  // result must come from the chosen sensor. A key that matches nothing and a sensor that sleeps
  // both fall back to 44 and 37.
  const Case cases[] = {
      {"automatic", "", "", 44, 37, false},
      {"chosen_present", "acpitz/temp1", "nvme_nvme0/temp1", 61, 45, true},
      {"chosen_missing", "gone/temp1", "gone/temp1", 44, 37, false},
      {"chosen_asleep", "amdgpu/temp1", "amdgpu/temp1", 44, 37, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own records, because the minimum and the average build up over passes.
    SensorRecords pass;
    sources.chip = 40;
    sources.smartTemperature = 35;
    DiscoverSensors(pass, run, sources, readers);
    sources.chip = 44;
    sources.smartTemperature = 37;
    // The inventory is the same in the four cases, so the chosen keys alone make the difference.
    sources.inventory = {{PassTemperature("acpitz", 61), PassTemperature("nvme_nvme0", 45),
                          PassTemperature("amdgpu", std::nullopt, true)}};
    SensorChoices choices;
    choices.source[std::size_t(SensorPanel::kBoard)] = c.boardKey;
    choices.source[std::size_t(SensorPanel::kDisk)] = c.diskKey;
    pass.choices.set(choices);
    SampleBoardAndDisks(pass, sources);
    EXPECT_FLOAT_EQ(pass.board.current, c.wantBoard);
    EXPECT_FLOAT_EQ(pass.disks.current[0], c.wantDisk);
    // The value for the history must follow the chosen source as well, not just the current
    // reading.
    EXPECT_FLOAT_EQ(HistoryDisk(pass.disks), c.wantDisk);
    EXPECT_EQ(pass.choices.applied(SensorPanel::kBoard).has_value(), c.boardNamed);
    // The next pass folds the chosen sensor's reading into its own statistics.
    sources.smartTemperature = 39;
    SampleBoardAndDisks(pass, sources);
    // With the NVMe sensor chosen, the minimum is 45 although SMART gave 35 at discovery, so the
    // old source's statistics are not mixed in. Otherwise the readings 35, 37 and 39 keep the
    // minimum at 35.
    EXPECT_FLOAT_EQ(pass.disks.minimum[0], c.diskKey == "nvme_nvme0/temp1" ? 45 : 35);
  }
}

// Timers that do nothing: the test calls the timer handler itself, so no event loop is needed.
struct IdleTimers : ITimerHost {
  void ArmTimer(int, int) override {}
  void KillTimer(int) override {}
};

// The rescan runs on its own thread and picks the graphics source again while
// the UI thread's graphics timer reads it; the ThreadSanitizer build must see
// no data race between them.
TEST_F(DiscoveryTest, RescanBesideTheGraphicsTimerSharesNoPlainState) {
  readers.nvidia = 70;
  Discover();
  Settings settings;
  IdleTimers timers;
  testing::CallLog log;
  testing::RecordingSurfaces windows(log);
  SamplingScheduler scheduler(records, run, settings, readers, windows.surfaces, timers);
  // The fake sources have plain counters and a plain string, which is fine while this thread alone
  // uses them. The readers are shared by both threads, so their fields must not be changed until
  // the join.
  std::thread rescan([&] {
    for (int i = 0; i < 200; ++i) RescanHardware(records, run, sources, readers);
  });
  for (int i = 0; i < 200; ++i) scheduler.OnTimer(kTimerGpu);
  // Joining first makes the rescan's last writes visible to the checks and keeps the thread from
  // outliving the objects it refers to.
  rescan.join();
  EXPECT_EQ(run.gpuSource, kGpuSourceNvidia);
  EXPECT_FLOAT_EQ(records.gpu.current, 70);
}

// The recorded desktop's disks for a user without raw access: its SATA
// drives cannot be asked whether they are spun down, so their drivetemp
// inputs are read once per half hour; the NVMe sensors on every pass.
struct RescanCase {
  // The name also becomes part of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool nvmeSensors;                  // false: a machine with SATA drives only
  std::chrono::seconds rescanAfter;  // after the discovery's read
  bool driveSensorsGone;             // the drivetemp sensors are gone by the rescan
  bool wantValid;
  float wantDisk0;
};

void PrintTo(const RescanCase& row, std::ostream* out) { *out << row.name; }

class RescanOfSparedDrives : public ::testing::TestWithParam<RescanCase> {
 protected:
  // Works on a copy because the cases delete and rewrite sensor files. Links are copied as links,
  // which keeps the layout of the recorded tree.
  RescanOfSparedDrives() {
    std::filesystem::copy(CALDERA_FIXTURES "/disk/desktop", tree_.root().root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  }

  testing::TempTree tree_;
};

TEST_P(RescanOfSparedDrives, KeepADiskWhoseSensorIsPausedAndDropAMissingOne) {
  const RescanCase& c = GetParam();
  // These two sensor folders belong to the NVMe disks. Without them no live sensor can keep the
  // disks valid, and the result depends on the paused SATA ones.
  if (!c.nvmeSensors) {
    tree_.Remove("/sys/class/hwmon/hwmon2");
    tree_.Remove("/sys/class/hwmon/hwmon3");
  }
  SensorRecords records;
  RunState run;
  FakeReaders readers;
  SystemSensors sensors(tree_.root(), records, nullptr);
  // The clock starts one hour in, so the first paced read is stamped 3600000 ms and cannot be
  // mistaken for the 0 of a disk without a paced reading.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The clock refers to the local variable, so adding to it moves time on for the disk reader
  // without waiting.
  sensors.disks().SetClock([&now] { return now; });

  DiscoverSensors(records, run, sensors, readers);
  ASSERT_TRUE(records.flags.diskValid);
  ASSERT_FLOAT_EQ(records.disks.current[0], 36);
  // sda's value is from its paced sensor, read now; the NVMe disk's is live.
  EXPECT_EQ(records.disks.pacedReadAtMs[0].get(), 3600 * 1000);
  EXPECT_EQ(records.disks.pacedReadAtMs[2].get(), 0);
  const int kinds = records.flags.sensorKindCount;
  now += std::chrono::seconds(10);
  SampleBoardAndDisks(records, sensors);  // the loop's pass: sda is spared
  // The sensor changes after the last pass. A later 36 therefore means the remembered value was
  // used, and 39 means the file was read again.
  tree_.Write("/sys/class/hwmon/hwmon1/temp1_input", "39000\n");
  if (c.driveSensorsGone) {
    tree_.Remove("/sys/class/hwmon/hwmon1");
    tree_.Remove("/sys/class/hwmon/hwmon4");
  }
  // Ten seconds have passed already, so 20 more put the rescan 30 seconds after the first read,
  // well inside the half hour. The row with the full interval lands past its end.
  now += c.rescanAfter;
  RescanHardware(records, run, sensors, readers);

  EXPECT_EQ(records.flags.diskValid.get(), c.wantValid);
  // When the sensors are gone the last value, 36, stays in the record; the validity flag is what
  // tells the reader not to use it.
  EXPECT_FLOAT_EQ(records.disks.current[0], c.wantDisk0);
  EXPECT_EQ(records.disks.diskCount.get(), 5);
  // The disks were valid before the rescan, so finding them again must not count as a new kind.
  EXPECT_EQ(records.flags.sensorKindCount.get(), kinds);
}

// The second and third rows are the opposites of the first: one lets the pause run out and expects
// the new 39, the other removes the sensors during the pause and expects no valid disk. A
// remembered value may bridge a pause but not a missing sensor.
INSTANTIATE_TEST_SUITE_P(
    Desktop, RescanOfSparedDrives,
    ::testing::Values(
        RescanCase{"sata_only_inside_the_pause_keeps_its_disk", false, std::chrono::seconds(20), false, true, 36},
        RescanCase{"sata_only_after_the_pause_reads_anew", false, kUncheckedDriveSensorInterval, false, true, 39},
        RescanCase{"sata_only_sensors_gone_leaves_no_disk", false, std::chrono::seconds(20), true, false, 36},
        RescanCase{"nvme_beside_inside_the_pause", true, std::chrono::seconds(20), false, true, 36}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
