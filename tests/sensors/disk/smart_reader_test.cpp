#include "sensors/disk/smart_reader.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "sensors/inventory/source_inventory.h"
#include "tests/sensors/disk/replay_disk_devices.h"
#include "tests/sensors/disk/smart_block_builder.h"
#include "tests/support/generated_machine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using testing::IdentifyBlock;
using testing::NvmeHealthBlock;
using testing::ReadBlock;
using testing::RecordedAtaDrive;
using testing::ReplayDeviceOpener;
using testing::SmartDataBlock;
using testing::TempFolder;
using testing::WriteText;

const std::string kDesktop = CALDERA_FIXTURES "/disk/desktop";
constexpr uint8_t kPowerCheck = 0xE5, kEnable = 0xD8, kIdentify = 0xEC, kReadData = 0xD0, kReadThresholds = 0xD1;

// Counts the times a file is opened while it lives (inotify IN_OPEN).
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path;
  }
  ~OpenWatch() { ::close(fd_); }
  int Opens() {
    alignas(inotify_event) char buffer[4096];
    int opens = 0;
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->mask & IN_OPEN) ++opens;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
};

RecordedAtaDrive ActiveDrive(std::vector<uint8_t> smartData, const std::string& model = "ST2000DM008-2FR102") {
  RecordedAtaDrive drive;
  drive.identify = IdentifyBlock(model, 3907029168ull);
  drive.smartData = std::move(smartData);
  drive.smartThresholds = ReadBlock("qemu-harddisk.smart-thresholds.bin");
  return drive;
}

// The desktop tree: sda active, sdc spun down, nvme0 answering its health
// log, nvme1 without a device node, mmcblk0 without a SMART transport.
class DesktopDisks : public ::testing::Test {
 protected:
  DesktopDisks() { ReadFrom(kDesktop); }

  // Builds the reader over the desktop tree at root (the recorded one or a copy).
  void ReadFrom(const std::string& root) {
    auto opener = std::make_unique<ReplayDeviceOpener>(root);
    opener_ = opener.get();
    opener_->ata["/dev/sda"] =
        ActiveDrive(SmartDataBlock({{9, {0x8F, 0x4B}}, {194, {0x28, 0x00, 0x14, 0x00, 0x3C, 0x00}}}));
    RecordedAtaDrive asleep = ActiveDrive(SmartDataBlock({{194, {30}}}), "WDC WD10EZEX-08WN4A0");
    asleep.powerMode = 0x00;
    opener_->ata["/dev/sdc"] = asleep;
    opener_->nvme["/dev/nvme0"].healthLog = NvmeHealthBlock(317, 5321);
    opener_->nvme["/dev/nvme1"].healthLog = NvmeHealthBlock(320, 1);  // never reached: no node
    reader_ = std::make_unique<SmartReader>(SystemRoot(root), std::move(opener), "/nonexistent/caldera.ini");
  }

  ReplayDeviceOpener* opener_;
  std::unique_ptr<SmartReader> reader_;
  DiskTable table_;
  int lastRaw_ = -1;
};

TEST_F(DesktopDisks, NamesEveryDiskAndFoldsTheReadableOnes) {
  ASSERT_TRUE(reader_->ReadDiskTemperatures(table_, lastRaw_));
  EXPECT_EQ(table_.diskCount, 5);
  EXPECT_EQ(table_.names(), (std::vector<std::string>{
                                "希捷 ST2000DM008-2FR102(2000GB)",    // full IDENTIFY model, not sysfs's 16 characters
                                "西部数据 WDC WD10EZEX-08W(1000GB)",  // asleep: sysfs model
                                "Samsung SSD 970 EVO Plus 1TB(1000GB)",
                                "三星 MZQL23T8HCLS-00A07(3840GB)",
                                "mmcblk0(31GB)",
                            }));
  EXPECT_EQ(table_.current[0], 40.0f);  // raw bytes 0-1 of 28 00 14 00 3C 00
  EXPECT_EQ(table_.count[0], 1);
  EXPECT_EQ(table_.powerOnHours[0], 19343);
  EXPECT_EQ(table_.current[1], 0.0f);   // left asleep
  EXPECT_EQ(table_.current[2], 44.0f);  // 317 K
  EXPECT_EQ(table_.powerOnHours[2], 5321);
  EXPECT_EQ(table_.current[3], 0.0f);
  EXPECT_EQ(lastRaw_, 44);
  EXPECT_TRUE(table_.powerOnHoursRead[0] && table_.powerOnHoursRead[2]);
  EXPECT_FALSE(table_.powerOnHoursRead[1] || table_.powerOnHoursRead[4]);  // asleep; no SMART transport
}

TEST_F(DesktopDisks, SendsTheSmartSequenceAndNothingButThePowerCheckToASleepingDisk) {
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  EXPECT_EQ(opener_->commands["/dev/sda"],
            (std::vector<uint8_t>{kPowerCheck, kEnable, kIdentify, kReadData, kReadThresholds}));
  EXPECT_EQ(opener_->commands["/dev/sdc"], std::vector<uint8_t>{kPowerCheck});
  EXPECT_EQ(reader_->disks()[1].probe.status, DiskProbeStatus::kStandby);
  EXPECT_EQ(reader_->disks()[3].probe.status, DiskProbeStatus::kUnreadable);
  EXPECT_EQ(reader_->disks()[3].probe.error, DeviceError::kNoDevice);
}

TEST_F(DesktopDisks, KeepsTheIdentifiedNameWhileTheDiskSleeps) {
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  opener_->ata["/dev/sda"].powerMode = 0x01;
  opener_->commands.clear();
  ASSERT_TRUE(reader_->ReadDiskTemperatures(table_, lastRaw_));  // nvme0 still reads
  EXPECT_EQ(table_.names()[0], "希捷 ST2000DM008-2FR102(2000GB)");
  EXPECT_EQ(opener_->commands["/dev/sda"], std::vector<uint8_t>{kPowerCheck});
  EXPECT_EQ(table_.count[0], 1);  // no new sample
}

TEST_F(DesktopDisks, SuccessiveReadsFoldIntoTheStatistics) {
  opener_->ata["/dev/sda"].smartData = SmartDataBlock({{194, {40}}});
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  opener_->ata["/dev/sda"].smartData = SmartDataBlock({{194, {38}}});
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  EXPECT_EQ(table_.current[0], 38.0f);
  EXPECT_EQ(table_.maximum[0], 40.0f);
  EXPECT_EQ(table_.minimum[0], 38.0f);
  EXPECT_EQ(table_.average[0], 39.0f);
  EXPECT_EQ(table_.count[0], 2);
}

TEST_F(DesktopDisks, EveryTemperatureAttributeIsOneSample) {
  opener_->ata["/dev/sda"].smartData = SmartDataBlock({{190, {35}}, {194, {37}}});
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  EXPECT_EQ(table_.count[0], 2);
  EXPECT_EQ(table_.current[0], 37.0f);
  EXPECT_EQ(table_.minimum[0], 35.0f);
}

TEST_F(DesktopDisks, OutOfRangeTemperaturesAreDroppedButTheDataStillCounts) {
  opener_->nvme.clear();
  for (const uint8_t raw : {0, 150}) {
    opener_->ata["/dev/sda"].smartData = SmartDataBlock({{194, {raw}}});
    int lastRaw = -1;
    DiskTable table;
    EXPECT_TRUE(reader_->ReadDiskTemperatures(table, lastRaw)) << int(raw);
    EXPECT_EQ(table.count[0], 0);
    EXPECT_EQ(table.current[0], 0.0f);
    EXPECT_EQ(lastRaw, raw);
  }
}

TEST_F(DesktopDisks, EnableFailureIsNotedAndAttributesAreStillRead) {
  opener_->ata["/dev/sda"].smartEnableFails = true;
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  const DiskProbe probe = reader_->disks()[0].probe;
  EXPECT_EQ(probe.errorText, "Error 5 in reading SMART Enabled flag");
  EXPECT_EQ(opener_->commands["/dev/sda"], (std::vector<uint8_t>{kPowerCheck, kEnable, kReadData, kReadThresholds}));
  EXPECT_EQ(table_.current[0], 40.0f);
  EXPECT_EQ(table_.names()[0], "希捷 ST2000DM008-2FR1(2000GB)");  // never identified: sysfs model
}

TEST_F(DesktopDisks, ADriverWithoutPassThroughOrAUserWithoutRawAccessGetsOneRequestOnly) {
  for (const DeviceError refusal : {DeviceError::kUnsupported, DeviceError::kPermissionDenied}) {
    opener_->ata["/dev/sda"].transportError = refusal;
    opener_->commands.clear();
    reader_->ReadDiskTemperatures(table_, lastRaw_);
    EXPECT_EQ(opener_->commands["/dev/sda"], std::vector<uint8_t>{kPowerCheck});
    EXPECT_EQ(reader_->disks()[0].probe.status, DiskProbeStatus::kNoSmartData);
    EXPECT_EQ(reader_->disks()[0].probe.error, refusal);
  }
}

TEST_F(DesktopDisks, WithoutPermissionThereIsNoSmartDataAndTheKernelSensorsStandIn) {
  opener_->openError = DeviceError::kPermissionDenied;
  EXPECT_FALSE(reader_->ReadDiskTemperatures(table_, lastRaw_));
  EXPECT_EQ(lastRaw_, -1);
  EXPECT_EQ(table_.diskCount, 5);  // names still come from sysfs
  EXPECT_EQ(reader_->disks()[0].probe.error, DeviceError::kPermissionDenied);
  const auto sensors = reader_->ReadDiskTemperatureHwmon();
  ASSERT_EQ(sensors.size(), 5u);
  EXPECT_DOUBLE_EQ(sensors[0].celsius, 36.0);
  EXPECT_EQ(sensors[0].source, "hwmon:drivetemp");
  EXPECT_DOUBLE_EQ(sensors[1].celsius, 33.0);
  EXPECT_DOUBLE_EQ(sensors[2].celsius, 41.85);  // "Composite", not "Sensor 1"
  EXPECT_EQ(sensors[2].source, "hwmon:nvme");
  EXPECT_DOUBLE_EQ(sensors[3].celsius, 47.85);  // sensor hung on the PCI device, as older kernels do
  EXPECT_EQ(sensors[4].celsius, 0.0);
  EXPECT_EQ(sensors[4].source, "");
}

// The desktop also has an AMD graphics card (hwmon5): the disk fallback must
// not read its sensor, which would wake the card from runtime suspend.
TEST_F(DesktopDisks, TheKernelSensorFallbackReadsNoGraphicsSensor) {
  const TempFolder desktop(kDesktop);  // a private copy: the files watched are not opened by tests beside it
  ReadFrom(desktop.path());
  OpenWatch gpuSensor(desktop.path() + "/sys/class/hwmon/hwmon5/temp1_input");
  opener_->openError = DeviceError::kPermissionDenied;
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  const auto sensors = reader_->ReadDiskTemperatureHwmon();
  EXPECT_DOUBLE_EQ(sensors[0].celsius, 36.0);
  EXPECT_EQ(gpuSensor.Opens(), 0);
}

// drivetemp asks the drive itself; a disk the power check found spun down is
// left alone by the fallback as by SMART.
TEST_F(DesktopDisks, TheKernelSensorFallbackLeavesASleepingDiskAlone) {
  const TempFolder desktop(kDesktop);
  ReadFrom(desktop.path());
  OpenWatch sleepingSensor(desktop.path() + "/sys/class/hwmon/hwmon4/temp1_input");
  reader_->ReadDiskTemperatures(table_, lastRaw_);
  ASSERT_EQ(reader_->disks()[1].probe.status, DiskProbeStatus::kStandby);
  const auto sensors = reader_->ReadDiskTemperatureHwmon();
  EXPECT_DOUBLE_EQ(sensors[0].celsius, 36.0);
  EXPECT_EQ(sensors[1].celsius, 0.0);
  EXPECT_EQ(sensors[1].source, "");
  EXPECT_EQ(sleepingSensor.Opens(), 0);
}

// The kernel has powered sda (its SCSI device) and nvme0 (its PCI function)
// down: neither is opened, asked or read through its sensor.
TEST_F(DesktopDisks, ARuntimeSuspendedDiskIsNeitherAskedNorReadThroughItsSensor) {
  const TempFolder desktop(kDesktop);
  ReadFrom(desktop.path());
  WriteText(desktop.path() + "/sys/block/sda/device/power/runtime_status", "suspended\n");
  WriteText(desktop.path() + "/sys/class/nvme/nvme0/device/power/runtime_status", "suspending\n");
  WriteText(desktop.path() + "/sys/class/nvme/nvme1/device/power/runtime_status", "active\n");
  OpenWatch sdaSensor(desktop.path() + "/sys/class/hwmon/hwmon1/temp1_input");
  OpenWatch nvmeSensor(desktop.path() + "/sys/class/hwmon/hwmon2/temp1_input");

  reader_->ReadDiskTemperatures(table_, lastRaw_);
  EXPECT_EQ(opener_->commands.count("/dev/sda"), 0u) << "the device node is not even opened";
  EXPECT_EQ(reader_->disks()[0].probe.status, DiskProbeStatus::kSuspended);
  EXPECT_EQ(reader_->disks()[2].probe.status, DiskProbeStatus::kSuspended);
  EXPECT_EQ(table_.names()[0], "希捷 ST2000DM008-2FR1(2000GB)");  // named from sysfs, never identified
  EXPECT_EQ(table_.current[0], 0.0f);
  EXPECT_EQ(table_.current[2], 0.0f);

  const auto sensors = reader_->ReadDiskTemperatureHwmon();
  EXPECT_EQ(sensors[0].celsius, 0.0);
  EXPECT_EQ(sensors[2].celsius, 0.0);
  EXPECT_DOUBLE_EQ(sensors[3].celsius, 47.85);  // nvme1 is awake
  EXPECT_EQ(sdaSensor.Opens(), 0);
  EXPECT_EQ(nvmeSensor.Opens(), 0);
}

// Without raw access the power check cannot be sent, so a drive may be spun
// down unseen: its drivetemp input is read once per interval, the NVMe
// sensors on every pass.
TEST_F(DesktopDisks, AnUncheckedDriveIsReadThroughItsSensorOncePerInterval) {
  const TempFolder desktop(kDesktop);
  ReadFrom(desktop.path());
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  reader_->SetClock([&now] { return now; });
  opener_->openError = DeviceError::kPermissionDenied;
  OpenWatch sdaSensor(desktop.path() + "/sys/class/hwmon/hwmon1/temp1_input");
  OpenWatch nvmeSensor(desktop.path() + "/sys/class/hwmon/hwmon2/temp1_input");
  auto pass = [&] {
    reader_->ReadDiskTemperatures(table_, lastRaw_);
    return reader_->ReadDiskTemperatureHwmon();
  };

  EXPECT_DOUBLE_EQ(pass()[0].celsius, 36.0);  // the first pass reads it
  EXPECT_EQ(sdaSensor.Opens(), 1);
  EXPECT_EQ(nvmeSensor.Opens(), 1);
  for (int i = 0; i < 5; ++i) {  // the watch is drained after each pass: inotify merges repeated opens
    now += std::chrono::seconds(10);
    const auto sensors = pass();
    EXPECT_EQ(sensors[0].celsius, 0.0);
    EXPECT_DOUBLE_EQ(sensors[2].celsius, 41.85);
    EXPECT_EQ(sdaSensor.Opens(), 0);
    EXPECT_EQ(nvmeSensor.Opens(), 1);
  }
  now += kUncheckedDriveSensorInterval;
  EXPECT_DOUBLE_EQ(pass()[0].celsius, 36.0);
  EXPECT_EQ(sdaSensor.Opens(), 1);
}

// The fallback matches each sensor once and stops at the table's disks:
// sensors of disks beyond the tenth are never read.
TEST(SmartReader, TheSensorFallbackReadsTheTablesDisksOnly) {
  testing::GeneratedMachine machine(4, 12);
  ReplayDeviceOpener* opener = nullptr;
  auto replay = std::make_unique<ReplayDeviceOpener>(machine.path().string());
  opener = replay.get();
  opener->openError = DeviceError::kPermissionDenied;
  SmartReader reader(machine.root(), std::move(replay), "");
  OpenWatch eleventh((machine.path() / testing::GeneratedMachine::SensorInput(10)).string());
  DiskTable table;
  int lastRaw = 0;
  EXPECT_FALSE(reader.ReadDiskTemperatures(table, lastRaw));
  const auto sensors = reader.ReadDiskTemperatureHwmon();
  ASSERT_EQ(sensors.size(), 12u);
  for (int d = 0; d < kMaxDisks; ++d) EXPECT_DOUBLE_EQ(sensors[std::size_t(d)].celsius, 20 + 0.1 * d) << d;
  EXPECT_EQ(sensors[10].celsius, 0.0);
  EXPECT_EQ(sensors[11].celsius, 0.0);
  EXPECT_EQ(eleventh.Opens(), 0);
}

// Read through its health log, an NVMe drive gives the inventory its
// composite and each sensor it implements, under its serial.
TEST_F(DesktopDisks, TheHealthLogsSensorsJoinTheCompositeInTheInventory) {
  opener_->nvme["/dev/nvme0"].healthLog = NvmeHealthBlock(317, 5321, {311, 0, 322});
  ASSERT_TRUE(reader_->ReadDiskTemperatures(table_, lastRaw_));
  std::vector<InventoryReading> inventory;
  for (const auto& entry : reader_->disks()) {
    if (entry.disk.name != "nvme0n1") continue;
    const auto disk = SmartTemperatureOf(entry, "S4EWNX0R123456");
    ASSERT_TRUE(disk);
    AppendSmartInventory(inventory, *disk);
  }
  struct Expected {
    const char* id;
    const char* label;
    double celsius;
  };
  const Expected expected[] = {
      {"nvme_s4ewnx0r123456/temp1", "Samsung SSD 970 EVO Plus 1TB(1000GB)", 44},
      {"nvme_s4ewnx0r123456/temp2", "Sensor 1", 38},
      {"nvme_s4ewnx0r123456/temp4", "Sensor 3", 49},
  };
  ASSERT_EQ(inventory.size(), std::size(expected));
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    EXPECT_EQ(inventory[i].id(), expected[i].id);
    EXPECT_EQ(inventory[i].label, expected[i].label);
    EXPECT_EQ(inventory[i].value, expected[i].celsius) << expected[i].id;
    EXPECT_EQ(inventory[i].unit, "°C");
    EXPECT_EQ(inventory[i].type, ReadingType::kTemp);
    EXPECT_EQ(inventory[i].source, "nvme-log");
    EXPECT_EQ(inventory[i].serial, "S4EWNX0R123456");
  }
}

// A drive that reports sensors but no composite still lists the sensors.
TEST(SmartInventory, SensorsWithoutACompositeAreListed) {
  DiskSmartEntry entry;
  entry.disk.name = "nvme2n1";
  entry.disk.transport = DiskTransport::kNvme;
  testing::ReplayNvmeDevice device(testing::RecordedNvmeDrive{NvmeHealthBlock(0, 1, {0, 300})});
  entry.probe = ProbeNvmeDisk(device);
  const auto disk = SmartTemperatureOf(entry, "");
  ASSERT_TRUE(disk);
  std::vector<InventoryReading> inventory;
  AppendSmartInventory(inventory, *disk);
  ASSERT_EQ(inventory.size(), 1u);
  EXPECT_EQ(inventory[0].id(), "nvme_nvme2n1/temp3");  // no serial: the kernel name stands in
  EXPECT_EQ(inventory[0].label, "Sensor 2");
  EXPECT_EQ(inventory[0].value, 27);

  testing::ReplayNvmeDevice noTemperature(testing::RecordedNvmeDrive{NvmeHealthBlock(0, 1)});
  entry.probe = ProbeNvmeDisk(noTemperature);
  EXPECT_FALSE(SmartTemperatureOf(entry, ""));
}

TEST_F(DesktopDisks, TheLoopAndARescanMayReadAtTheSameTime) {
  DiskTable rescanTable;
  std::thread rescan([&] {
    for (int i = 0; i < 20; ++i) {
      int lastRaw = 0;
      reader_->ReadDiskTemperatures(rescanTable, lastRaw);
      reader_->ReadDiskTemperatureHwmon();
    }
  });
  for (int i = 0; i < 20; ++i) {
    reader_->ReadDiskTemperatures(table_, lastRaw_);
    EXPECT_EQ(reader_->disks().size(), 5u);
  }
  rescan.join();
  EXPECT_EQ(table_.count[0], 20);
  EXPECT_EQ(rescanTable.count[0], 20);
  EXPECT_EQ(opener_->commands["/dev/sdc"].size(), 40u);  // one power check per pass
}

// Folders copied out of sysfs: the links to the device tree lead nowhere, so
// sensors are matched to disks by the devices' kernel names.
TEST(SmartReader, MatchesSensorsByDeviceNameWhenLinksLeadNowhere) {
  const std::string root = CALDERA_FIXTURES "/disk/copied";
  SmartReader reader(SystemRoot(root), std::make_unique<ReplayDeviceOpener>(root), "");
  DiskTable table;
  int lastRaw = 0;
  EXPECT_FALSE(reader.ReadDiskTemperatures(table, lastRaw));
  EXPECT_EQ(table.names(), (std::vector<std::string>{"sda(500GB)", "nvme0n1(512GB)"}));
  const auto sensors = reader.ReadDiskTemperatureHwmon();
  ASSERT_EQ(sensors.size(), 2u);
  EXPECT_DOUBLE_EQ(sensors[0].celsius, 29.0);
  EXPECT_EQ(sensors[0].source, "hwmon:drivetemp");
  EXPECT_DOUBLE_EQ(sensors[1].celsius, 35.85);
  EXPECT_EQ(sensors[1].source, "hwmon:nvme");
}

// A pass at steady state lists /sys/block and reads the probes and the
// sensors, nothing of what the disks are: that is read again only when the
// listing changes or at a rescan, which finds a disk added since.
TEST(SmartReader, ReenumeratesOnlyForANewListingOrARescan) {
  namespace fs = std::filesystem;
  testing::GeneratedMachine machine(4, 2);
  auto replay = std::make_unique<ReplayDeviceOpener>(machine.path().string());
  replay->openError = DeviceError::kPermissionDenied;
  SmartReader reader(machine.root(), std::move(replay), "");
  // Drives that cannot be asked are read once per interval: every pass is a turn.
  std::chrono::steady_clock::time_point now{};
  reader.SetClock([&now] { return now += kUncheckedDriveSensorInterval; });
  const fs::path firstDevice = fs::canonical(machine.path() / "sys/block/sda/device");
  OpenWatch model((firstDevice / "model").string());
  const auto pass = [&reader] {
    DiskTable table;
    int lastRaw = 0;
    reader.ReadDiskTemperatures(table, lastRaw);
    return std::make_pair(table.names(), reader.ReadDiskTemperatureHwmon());
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pass().first.size(), 2u);
  EXPECT_EQ(model.Opens(), 1);
  WriteText(machine.path() / testing::GeneratedMachine::SensorInput(1), "38000\n");
  EXPECT_DOUBLE_EQ(pass().second[1].celsius, 38.0);  // the sensors are read every pass

  machine.AddDisk(2);
  const auto [names, sensors] = pass();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2], "DISK 2(1000GB)");
  ASSERT_EQ(sensors.size(), 3u);
  EXPECT_DOUBLE_EQ(sensors[2].celsius, 20.2);
  EXPECT_EQ(model.Opens(), 1);

  WriteText(firstDevice / "model", "DISK RENAMED\n");
  EXPECT_EQ(pass().first[0], "DISK 0(1000GB)");  // the same listing: what it was
  reader.ForgetLayout();
  EXPECT_EQ(pass().first[0], "DISK RENAMED(1000GB)");
}

// A drive sensor that moved (its driver reloaded under a new hwmon number)
// is found again in the same pass.
TEST(SmartReader, FindsAMovedDriveSensorInTheSamePass) {
  namespace fs = std::filesystem;
  testing::GeneratedMachine machine(4, 2);
  auto replay = std::make_unique<ReplayDeviceOpener>(machine.path().string());
  replay->openError = DeviceError::kPermissionDenied;
  SmartReader reader(machine.root(), std::move(replay), "");
  // Drives that cannot be asked are read once per interval: every pass is a turn.
  std::chrono::steady_clock::time_point now{};
  reader.SetClock([&now] { return now += kUncheckedDriveSensorInterval; });
  DiskTable table;
  int lastRaw = 0;
  reader.ReadDiskTemperatures(table, lastRaw);
  ASSERT_DOUBLE_EQ(reader.ReadDiskTemperatureHwmon()[0].celsius, 20.0);

  const fs::path hwmon = machine.path() / "sys/class/hwmon";
  const fs::path sensor = fs::canonical(hwmon / "hwmon1");
  const fs::path moved = sensor.parent_path() / "hwmon9";
  fs::rename(sensor, moved);
  fs::remove(hwmon / "hwmon1");
  fs::create_directory_symlink(moved, hwmon / "hwmon9");
  WriteText(moved / "temp1_input", "41000\n");

  reader.ReadDiskTemperatures(table, lastRaw);
  const auto sensors = reader.ReadDiskTemperatureHwmon();
  ASSERT_EQ(sensors.size(), 2u);
  EXPECT_DOUBLE_EQ(sensors[0].celsius, 41.0);
  EXPECT_DOUBLE_EQ(sensors[1].celsius, 20.1);
}

TEST(SmartReader, RecordsTenDisksAndStillReadsTheRest) {
  namespace fs = std::filesystem;
  const TempFolder folder;
  const fs::path root = folder.path();
  auto opener = std::make_unique<ReplayDeviceOpener>(root.string());
  fs::create_directories(root / "dev");
  for (int i = 0; i < 12; ++i) {
    const std::string name = std::string("sd") + char('a' + i);
    const fs::path device =
        root / "sys/devices/pci0000:00/0000:00:17.0" / ("ata" + std::to_string(i + 1)) / "host0/target0:0:0/0:0:0:0";
    fs::create_directories(device / "block" / name);
    std::ofstream(device / "block" / name / "size") << 1000000 << '\n';
    std::ofstream(device / "block" / name / "removable") << "0\n";
    std::ofstream(device / "model") << "DISK " << i << '\n';
    fs::create_directories(root / "sys/block");
    fs::create_directory_symlink(device / "block" / name, root / "sys/block" / name);
    fs::create_directory_symlink("../../..", device / "block" / name / "device");
    std::ofstream(root / "dev" / name);
    opener->ata["/dev/" + name] = ActiveDrive(SmartDataBlock({{194, {uint8_t(30 + i)}}}), "DISK " + std::to_string(i));
  }
  auto* log = opener.get();
  SmartReader reader(SystemRoot(root.string()), std::move(opener), "");
  DiskTable table;
  int lastRaw = 0;
  EXPECT_TRUE(reader.ReadDiskTemperatures(table, lastRaw));
  EXPECT_EQ(table.diskCount, kMaxDisks);
  ASSERT_EQ(table.names().size(), std::size_t(kMaxDisks));
  EXPECT_EQ(table.names()[9], "DISK 9(0GB)");
  EXPECT_EQ(table.current[9], 39.0f);
  EXPECT_EQ(lastRaw, 41);  // the twelfth disk was read
  EXPECT_FALSE(log->commands["/dev/sdl"].empty());
}

}  // namespace
}  // namespace caldera
