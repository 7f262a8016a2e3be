/*
 * Checks the text shown for a disk and the table that names SMART attributes. A label is the
 * translated model name followed directly by the size in brackets, and each half is tested alone
 * before one joined example. The attribute table is followed from INI text to a map keyed by
 * attribute id, then from the executable's path to the file that is loaded, ending with the INI
 * file in the packaging folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sensors/disk/disk_display_name.h"
#include "sensors/disk/smart_attribute_names.h"

namespace caldera {
namespace {

struct NameCase {
  const char* vendor;
  const char* product;
  const char* name;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const NameCase& row, std::ostream* out) { *out << '"' << row.vendor << '"'; }

class DiskModelName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DiskModelName, TranslatesMakersAndAddsBrandPrefix) {
  EXPECT_EQ(MakeDiskModelName(GetParam().vendor, GetParam().product), GetParam().name);
}

// Vendor and product are joined without a separator: the gap in "三星 HD502HJ" is the product's own
// leading space. A brand prefix, by contrast, brings its space along, as in "希捷
// ST500DM002-1BD142". Repeated maker names are all translated, as the SEAGATE SEAGATE row shows.
INSTANTIATE_TEST_SUITE_P(
    Disks, DiskModelName,
    ::testing::Values(NameCase{"", "ST500DM002-1BD142", "希捷 ST500DM002-1BD142"},
                      NameCase{"SAMSUNG", " HD502HJ", "三星 HD502HJ"},
                      NameCase{"SAMSUNG ", "MZ7LN256HCHP", "三星MZ7LN256HCHP"},  // vendor trimmed: no space
                      NameCase{"", "WDC WD10EZEX-08WN4A0  ", "西部数据 WDC WD10EZEX-08WN4A0"},
                      NameCase{"", "HDS721010CLA332", "日立 HDS721010CLA332"},
                      NameCase{"SEAGATE ", "ST4000NM0033", "希捷ST4000NM0033"},  // "希捷" does not start with "ST"
                      NameCase{"", "Samsung SSD 970 EVO Plus 1TB", "Samsung SSD 970 EVO Plus 1TB"},  // case-sensitive
                      NameCase{"", "SEAGATE SEAGATE", "希捷 希捷"}, NameCase{"", "", ""}));

// Each division drops the remainder: 999999999 becomes 999999, then 999, then 0, so a disk just
// under one gigabyte shows as 0GB.
TEST(DiskSizeText, DividesByThousandThreeTimes) {
  EXPECT_EQ(MakeDiskSizeText(500000000000ull), "(500GB)");
  EXPECT_EQ(MakeDiskSizeText(500107862016ull), "(500GB)");
  EXPECT_EQ(MakeDiskSizeText(999999999ull), "(0GB)");
  EXPECT_EQ(MakeDiskSizeText(18000207937536ull), "(18000GB)");
  // Empty vendor, "ST" product, 500 000 000 000 bytes:
  EXPECT_EQ(MakeDiskModelName("", "ST500DM002") + MakeDiskSizeText(500000000000ull), "希捷 ST500DM002(500GB)");
}

TEST(AttributeNames, ReadsTheSectionsUpToMaxAttributes) {
  const auto names = ParseAttributeNames(
      "; SMART attribute names\r\n"
      "[General]\r\nMax Attributes = 3\r\n"
      "[Attrib0]\r\nId=194\r\nCritical=1\r\nName=Temperature\r\nDetails=Current internal temperature\r\n"
      "[attrib1]\r\nID=9\r\nname = Power-on hours \r\n"
      "[Attrib2]\r\nId=x\r\n"
      "[Attrib3]\r\nId=5\r\nName=beyond the count\r\n");
  // The count of 3 admits Attrib0 to Attrib2, giving ids 194, 9 and 0; Attrib3 lies beyond it, so
  // id 5 is absent.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names.at(194).critical, 1);
  EXPECT_EQ(names.at(194).details, "Current internal temperature");
  EXPECT_EQ(names.at(9).name, "Power-on hours");  // keys case-insensitive, value trimmed
  EXPECT_EQ(names.count(0), 1u);                  // a non-number reads as 0
  EXPECT_EQ(names.count(5), 0u);
}

TEST(AttributeNames, BadOrMissingInputGivesEmptyOrPartialTables) {
  EXPECT_TRUE(ParseAttributeNames("").empty());
  EXPECT_TRUE(ParseAttributeNames("[General]\nMax Attributes=-4\n[Attrib0]\nId=1\n").empty());
  EXPECT_TRUE(ParseAttributeNames("[General]\nMax Attributes=2147483647\n").empty());  // no sections: no work
  EXPECT_TRUE(ParseAttributeNames("Id=1\n[Attrib0\nId=2\n").empty());                  // no section, broken header
  // A section without an Id is stored under 0, hence at(0). The 3000-character name is cut to
  // 1023.
  EXPECT_EQ(
      ParseAttributeNames("[General]\nMax Attributes=1\n[Attrib0]\nName=" + std::string(3000, 'x')).at(0).name.size(),
      1023u);
  EXPECT_TRUE(LoadAttributeNames("/nonexistent/caldera.ini").empty());
}

TEST(AttributeNames, LoadsTheFileBesideTheExecutable) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("caldera-ini-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  const std::string exe = (folder / "caldera").string();
  // Only the path is used, so no executable has to exist. An extension is replaced and a missing
  // one is added; dots in the folder part, as in "caldera-1.0" or "./", do not count as the start
  // of an extension.
  EXPECT_EQ(AttributeNamesPath(exe), exe + ".ini");
  EXPECT_EQ(AttributeNamesPath("/opt/caldera-1.0/caldera.exe"), "/opt/caldera-1.0/caldera.ini");
  EXPECT_EQ(AttributeNamesPath("./caldera"), "./caldera.ini");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next line loads it.
  std::ofstream(exe + ".ini") << "[General]\nMax Attributes=1\n[Attrib0]\nId=190\nName=Airflow\n";
  EXPECT_EQ(LoadAttributeNames(AttributeNamesPath(exe)).at(190).name, "Airflow");
  std::filesystem::remove_all(folder);
}

// For a program in a bin folder, the second candidate is in the share folder next to bin, which
// keeps a staging prefix such as /tmp/stage intact. A bare name has no folder to derive it from
// and gives one candidate.
TEST(AttributeNames, InstalledProgramLooksBesideItselfThenInTheDataFolder) {
  EXPECT_EQ(AttributeNamesCandidates("/usr/bin/caldera"),
            (std::vector<std::string>{"/usr/bin/caldera.ini", "/usr/share/caldera/caldera.ini"}));
  EXPECT_EQ(AttributeNamesCandidates("/tmp/stage/usr/local/bin/caldera"),
            (std::vector<std::string>{"/tmp/stage/usr/local/bin/caldera.ini",
                                      "/tmp/stage/usr/local/share/caldera/caldera.ini"}));
  EXPECT_EQ(AttributeNamesCandidates("caldera"), std::vector<std::string>{"caldera.ini"});
}

TEST(AttributeNames, ShippedFileGivesEveryDeclaredEntry) {
  const SmartAttributeNames names = LoadAttributeNames(std::string(CALDERA_FIXTURES) + "/../../packaging/caldera.ini");
  // Entries are keyed by id, so two sections sharing an id would lower this count. Adding or
  // removing an attribute in the packaged file means changing the number here.
  EXPECT_EQ(names.size(), 24u);
  EXPECT_EQ(names.at(194).name, "Temperature");
  EXPECT_EQ(names.at(5).critical, 1);
}

}  // namespace
}  // namespace caldera
