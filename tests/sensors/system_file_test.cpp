// The one reader of system files: a FIFO or a device node planted in a tree
// is refused at once instead of blocking the reader.
#include "sensors/system_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "sensors/identity/thermal_zone.h"
#include "tests/sensors/identity/temp_tree.h"

namespace caldera {
namespace {

TEST(SystemFile, ReadsRegularFilesOnly) {
  testing::TempTree tree;
  tree.Write("/sys/class/thermal/thermal_zone0/type", "acpitz\n");
  const std::string fifo = tree.root().Path("/sys/class/thermal/thermal_zone0/temp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  std::string contents = "unchanged", error;
  EXPECT_FALSE(ReadWholeFile(fifo, contents, &error));  // no writer: a blocking open would wait for ever
  EXPECT_EQ(error, "not a regular file");
  EXPECT_EQ(contents, "unchanged");
  EXPECT_FALSE(ReadWholeFile("/dev/null", contents, &error));
  EXPECT_FALSE(ReadSysfsAttribute(fifo));

  // The reader above it carries on with the rest of the tree.
  int celsius = -1000;
  EXPECT_TRUE(ReadAcpiThermalZone(tree.root(), celsius));
  EXPECT_EQ(celsius, -1000);
  EXPECT_EQ(ReadSysfsAttribute(tree.root().Path("/sys/class/thermal/thermal_zone0/type")), "acpitz");
}

TEST(SystemFile, NamesWhyAFileCannotBeRead) {
  std::string contents, error;
  EXPECT_FALSE(ReadWholeFile("/nonexistent/file", contents, &error));
  EXPECT_EQ(error, "no such file");
}

}  // namespace
}  // namespace caldera
