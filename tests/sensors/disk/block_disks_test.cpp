/*
 * Checks disk enumeration against the desktop fixture tree, so names, sizes and paths come from
 * that tree and not from the machine running the test. The transport test picks disks by position
 * and so relies on the order pinned by the first test. Name ordering and virtual-name detection
 * are checked on plain strings, with no tree behind them.
 */
#include "sensors/disk/block_disks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace caldera {
namespace {

const std::string kDesktop = CALDERA_FIXTURES "/disk/desktop";

// Resolves symlinks, because sensorDevices is compared as real paths. canonical throws when the
// path does not exist, so an incomplete fixture fails the test here.
std::string Real(const std::string& systemPath) { return std::filesystem::canonical(kDesktop + systemPath).string(); }

TEST(BlockDisks, ListsWholeDisksInKernelOrderWithoutVirtualOrRemovableOnes) {
  const auto disks = EnumerateBlockDisks(SystemRoot(kDesktop));
  std::vector<std::string> names;
  for (const auto& d : disks) names.push_back(d.name);
  // Left out: loop0, zram0, dm-0, md127, the USB stick sdb, the empty slot sdd, the optical sr0.
  EXPECT_EQ(names, (std::vector<std::string>{"sda", "sdc", "nvme0n1", "nvme1n1", "mmcblk0"}));
}

TEST(BlockDisks, DescribesEachTransport) {
  const auto disks = EnumerateBlockDisks(SystemRoot(kDesktop));
  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_EQ(disks.size(), 5u);
  const BlockDisk& sata = disks[0];
  EXPECT_EQ(sata.transport, DiskTransport::kAta);
  EXPECT_EQ(sata.deviceNode, "/dev/sda");
  EXPECT_EQ(sata.vendor, "");  // libata's "ATA" placeholder
  // The SCSI inquiry product field holds 16 bytes, so the model ends after "-2FR1".
  EXPECT_EQ(sata.model, "ST2000DM008-2FR1");
  // Sysfs counts sizes in 512-byte sectors: 3907029168 of them make 2000398934016 bytes.
  EXPECT_EQ(sata.sizeBytes, 3907029168ull * 512);
  EXPECT_EQ(sata.sensorDevices,
            std::vector<std::string>{Real("/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0")});

  const BlockDisk& nvme = disks[2];
  EXPECT_EQ(nvme.transport, DiskTransport::kNvme);
  // The node is the controller, not the namespace nvme0n1 that names the disk.
  EXPECT_EQ(nvme.deviceNode, "/dev/nvme0");
  EXPECT_EQ(nvme.model, "Samsung SSD 970 EVO Plus 1TB");
  EXPECT_EQ(nvme.sensorDevices,
            (std::vector<std::string>{Real("/sys/class/nvme/nvme0"), Real("/sys/class/nvme/nvme0/device")}));

  // A multipath namespace head: its controller is found through the paths.
  const BlockDisk& multipath = disks[3];
  EXPECT_EQ(multipath.deviceNode, "/dev/nvme1");
  EXPECT_EQ(multipath.model, "SAMSUNG MZQL23T8HCLS-00A07");

  EXPECT_EQ(disks[4].transport, DiskTransport::kNone);
  EXPECT_EQ(disks[4].deviceNode, "");
}

TEST(BlockDisks, MissingTreeGivesNoDisks) { EXPECT_TRUE(EnumerateBlockDisks(SystemRoot("/nonexistent-root")).empty()); }

TEST(BlockDisks, NameOrderFollowsKernelNaming) {
  // Plain string order would fail here: sdz must precede sdaa, and nvme1n1 must precede nvme10n1.
  // Names outside the known families, abc and xyz1, go last in alphabetical order.
  std::vector<std::string> names = {"sdaa",    "nvme10n1", "sdb", "nvme1n1", "sda",  "nvme0n2",
                                    "mmcblk0", "nvme0n1",  "sdz", "vda",     "xyz1", "abc"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return DiskNameLess(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"sda", "sdb", "sdz", "sdaa", "vda", "nvme0n1", "nvme0n2", "nvme1n1",
                                             "nvme10n1", "mmcblk0", "abc", "xyz1"}));
}

TEST(BlockDisks, VirtualNamesAreRecognised) {
  for (const char* name : {"loop3", "ram0", "zram0", "dm-2", "md127", "nbd0", "sr0", "fd0"})
    EXPECT_TRUE(IsVirtualDiskName(name)) << name;
  for (const char* name : {"sda", "nvme0n1", "mmcblk0", "vda", "hda"}) EXPECT_FALSE(IsVirtualDiskName(name)) << name;
}

}  // namespace
}  // namespace caldera
