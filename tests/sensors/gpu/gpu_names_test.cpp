/*
 * Checks the text that names a machine's graphics cards, from its parts up to the whole.
 * FormatGpuNames turns captions and memory sizes into lines and a count, LookupPciIds and
 * PciAdapterCaption turn numeric ids into a caption, and ReadGpuNames is run on complete recorded
 * machines. Tables of cases drive most of the checks, and the last test adds a card without PCI
 * ids to a copied tree.
 */
#include "sensors/gpu/gpu_names.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gpu_fixture.h"
#include "sensors/gpu/pci_ids.h"

namespace caldera {
namespace {

constexpr uint64_t kMiB = 1 << 20;
// Shifting the 64-bit kMiB keeps the result 64 bits wide, so 16 * kGiB, which is 17179869184, does
// not overflow as it would in 32 bits.
constexpr uint64_t kGiB = kMiB << 10;

// The text in what serves twice: it is printed when a case fails, and it is turned into the test's
// name below.
struct NamesCase {
  const char* what;
  std::vector<GpuAdapterEntry> adapters;
  std::string description;
  int count;
};

// GoogleTest finds this overload by the argument's type; without it a failing case would be shown
// as raw bytes.
void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.what; }

class FormatGpuNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FormatGpuNamesTest, BuildsDescriptionAndCount) {
  const GpuNames names = FormatGpuNames(GetParam().adapters);
  EXPECT_EQ(names.description, GetParam().description);
  EXPECT_EQ(names.adapterCount, GetParam().count);
}

// A caption is dropped only when it equals the one just before it, so A, A, B, A gives three lines
// and a count of 3. A size is shown from 1 MiB up to and including 16 GiB, in whole MB: 2 GiB
// becomes 2048. Spaces are removed in pairs, so two vanish entirely and three leave one, which is
// how "Big  Card   X" becomes "BigCard X".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGpuNamesTest,
    ::testing::Values(NamesCase{"none", {}, "", 0},
                      NamesCase{"same caption twice is one line", {{"C", kGiB}, {"C", kGiB}}, "C (1024 MB)", 1},
                      NamesCase{"second adapter on its own line", {{"A", 0}, {"B", 2 * kGiB}}, "A\nB (2048 MB)", 2},
                      NamesCase{
                          "repeat between others counts again", {{"A", 0}, {"A", 0}, {"B", 0}, {"A", 0}}, "A\nB\nA", 3},
                      NamesCase{"below 1 MiB has no size", {{"A", kMiB - 1}}, "A", 1},
                      NamesCase{"exactly 1 MiB", {{"A", kMiB}}, "A (1 MB)", 1},
                      NamesCase{"exactly 16 GiB", {{"A", 16 * kGiB}}, "A (16384 MB)", 1},
                      NamesCase{"above 16 GiB has no size", {{"A", 16 * kGiB + 1}}, "A", 1},
                      NamesCase{"double spaces inside a caption are removed", {{"Big  Card   X", 0}}, "BigCard X", 1},
                      NamesCase{"empty first caption is not an adapter", {{"", 0}, {"B", 0}}, "B", 1}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "exactly 1 MiB"
      // becomes "exactly_1_MiB". Two descriptions that differ only in punctuation would collide.
      std::string name = info.param.what;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct LookupCase {
  uint16_t vendor;
  uint16_t device;
  std::string caption;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.caption; }

class PciIdsTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PciIdsTest, NamesAdapterFromDatabase) {
  std::ifstream database(test::FixtureTree("pci_ids/pci.ids"));
  // Stops here if the database cannot be opened; otherwise each lookup would fail with a
  // misleading caption.
  ASSERT_TRUE(database);
  const auto& c = GetParam();
  // The caption degrades in steps: both names when both are known, the vendor's name with "device
  // 73bf" when only the vendor is, and "vendor 1a03 device 2000" when neither is. Ids are written
  // as four hex digits, so 3 appears as 0003.
  EXPECT_EQ(PciAdapterCaption(LookupPciIds(database, c.vendor, c.device), c.vendor, c.device), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PciIdsTest,
    ::testing::Values(LookupCase{0x10de, 0x2204, "NVIDIA Corporation GA102 [GeForce RTX 3090]"},
                      LookupCase{0x1002, 0x73bf,
                                 "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]"},
                      // 73bf is also listed under another vendor before NVIDIA's block.
                      LookupCase{0x10de, 0x73bf, "NVIDIA Corporation device 73bf"},
                      // Subsystem lines are not devices: "1043 85cd" sits under 1c82.
                      LookupCase{0x10de, 0x1043, "NVIDIA Corporation device 1043"},
                      LookupCase{0x8086, 0x9a49, "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]"},
                      LookupCase{0x1a03, 0x2000, "vendor 1a03 device 2000"},
                      // The class section at the end holds no vendors.
                      LookupCase{0x0003, 0x0000, "vendor 0003 device 0000"}));

TEST(PciIds, ToleratesBrokenLinesAndCarriageReturns) {
  // The first two lines have no four-digit id and must be passed over. The "zzzz" line is not
  // hexadecimal, yet it must not end the NVIDIA block, or 2204 below it would be lost. The
  // carriage returns have to be stripped, since the names are compared exactly.
  std::istringstream database("garbage\n10d  short\n10de  NVIDIA Corporation\r\n\tzzzz  bad\n\t2204  GA102\r\n");
  const auto names = LookupPciIds(database, 0x10de, 0x2204);
  EXPECT_EQ(names.vendor, "NVIDIA Corporation");
  EXPECT_EQ(names.device, "GA102");
}

struct MachineCase {
  const char* machine;
  std::string description;
  int count;
};

void PrintTo(const MachineCase& c, std::ostream* out) { *out << c.machine; }

class ReadGpuNamesTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(ReadGpuNamesTest, NamesRecordedMachine) {
  const GpuNames names = ReadGpuNames(SystemRoot(test::FixtureTree(GetParam().machine)));
  EXPECT_EQ(names.description, GetParam().description);
  EXPECT_EQ(names.adapterCount, GetParam().count);
}

// The two desktop cards have the same caption and size, so they collapse into one line and the
// count is 1, not 2.
INSTANTIATE_TEST_SUITE_P(
    Machines, ReadGpuNamesTest,
    ::testing::Values(
        // Two identical cards, 16 GB each as amdgpu reports it; connectors are not cards.
        MachineCase{"amd_desktop",
                    "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT] (16368 MB)", 1},
        MachineCase{"hybrid_laptop",
                    "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]\n"
                    "NVIDIA Corporation GA107M [GeForce RTX 3050 Mobile]",
                    2},
        // Database under /usr/share/hwdata; the BMC's ids are not in it.
        MachineCase{"nouveau_desktop", "NVIDIA Corporation GP107 [GeForce GTX 1050 Ti]\nvendor 1a03 device 2000", 2}),
    [](const auto& info) { return std::string(info.param.machine); });

TEST(ReadGpuNames, NoGraphicsCardsGiveEmptyText) {
  const GpuNames names = ReadGpuNames(SystemRoot("/nonexistent-root"));
  EXPECT_EQ(names.description, "");
  EXPECT_EQ(names.adapterCount, 0);
}

TEST(ReadGpuNames, NonPciCardIsNamedByItsDriver) {
  test::FixtureCopy copy("hybrid_laptop");
  // A system-on-chip display: the device is a platform device without ids.
  const std::string card = "/sys/devices/platform/soc/fe400000.gpu";
  std::filesystem::create_directories(copy.root().Path(card + "/drm/card2"));
  // Link targets are relative to the folder that holds the link, so they resolve inside the copied
  // tree and not in the real /sys. From card2, three steps up lead to soc.
  std::filesystem::create_directory_symlink("../../../fe400000.gpu", copy.root().Path(card + "/drm/card2/device"));
  // The expected name, vc4-drm, is the last part of this target.
  std::filesystem::create_directory_symlink("../../../../bus/platform/drivers/vc4-drm",
                                            copy.root().Path(card + "/driver"));
  std::filesystem::create_directory_symlink("../../devices/platform/soc/fe400000.gpu/drm/card2",
                                            copy.root().Path("/sys/class/drm/card2"));
  const GpuNames names = ReadGpuNames(copy.root());
  // Two cards come from the recorded laptop and the third is the one added here.
  EXPECT_EQ(names.adapterCount, 3);
  EXPECT_TRUE(names.description.ends_with("\nvc4-drm")) << names.description;
}

}  // namespace
}  // namespace caldera
