// The update check's pure rules: addresses, tick values, backup names,
// signatures, the suite's path and where the menu opens.
#include <sodium.h>

#include <gtest/gtest.h>

#include <set>

#include "config/config_location.h"
#include "config/registry_key.h"
#include "services/suite_path.h"
#include "services/update_menu_position.h"
#include "services/updater_addresses.h"
#include "services/updater_signature.h"
#include "services/upgrade_description.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

TEST(UpdaterAddresses, CarryThePathTheFileNameAndTheTick) {
  EXPECT_EQ(UpgradeDescriptionAddress("https://update.example", 42),
            "https://update.example/kestrel/upgrade3.xml?r=42");
  // Both trailing slashes of the base go, so that one slash separates host and path; the tick is
  // signed, and -7 is written with its minus.
  EXPECT_EQ(UpgradeDescriptionAddress("http://u.example//", -7), "http://u.example/kestrel/upgrade3.xml?r=-7");
  EXPECT_EQ(UpdaterDownloadAddress("http://dl.example/", "ksup_v3", 1234), "http://dl.example/ksup_v3?skq=1234");
}

TEST(UpdaterAddresses, BackupNameHasSecondsAndThreeTickDigits) {
  // The tick is padded to three digits, so 5 becomes 005 behind the seconds; of 123456 just the
  // last three digits, 456, are kept.
  EXPECT_EQ(UpdaterBackupName("/opt/caldera/ksup", 1766400000, 5), "/opt/caldera/ksup.bak1766400000005");
  EXPECT_EQ(UpdaterBackupName("ksup", 1766400000, 123456), "ksup.bak1766400000456");
}

TEST(FreshTickCount, NeverRepeatsEvenWithinOneMillisecond) {
  // insert().second turns false at the first value seen before. A tight loop makes several calls
  // in one millisecond, where a bare clock reading would repeat.
  std::set<int32_t> seen;
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(seen.insert(FreshTickCount()).second);
}

TEST(UpgradeDescription, NameIsLowerCasedAndTakenAsFound) {
  EXPECT_EQ(FindInstallFileName("<KSUP><INSTALLFILE>Setup_V3.Bin</INSTALLFILE>"), "setup_v3.bin");
  EXPECT_EQ(FindInstallFileName("<ksup><installfile>a</installfile><installfile>b</installfile>"), "a");
  EXPECT_EQ(FindInstallFileName("<ksup><installfile>dir/ksup</installfile>"), "dir/ksup");
  EXPECT_EQ(FindInstallFileName("<ksup><installfile>bad name</installfile>"), "") << "not part of any request";
  // A line break taken into the name would end the request line early and add a header to the
  // request, so the whole name is dropped.
  EXPECT_EQ(FindInstallFileName("<ksup><installfile>x\r\nHost: evil</installfile>"), "");
  EXPECT_EQ(FindInstallFileName(""), "");
}

TEST(UpdaterSignature, KeyParsingAndVerification) {
  // sodium_init returns 0 at first, 1 when it has already been called in this process and -1 on
  // failure, hence the comparison with zero.
  ASSERT_GE(sodium_init(), 0);
  UpdaterPublicKey key{};
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(key.data(), secret);
  const std::string file = "#!/bin/sh\necho updater\n";
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(file.data()), file.size(), secret);

  EXPECT_TRUE(UpdaterSignatureValid(file, signature, key));
  EXPECT_FALSE(UpdaterSignatureValid(file + " ", signature, key));
  EXPECT_FALSE(UpdaterSignatureValid(file, signature + "x", key));
  EXPECT_FALSE(UpdaterSignatureValid(file, "", key));

  std::string hex;
  for (const unsigned char byte : key) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    hex += pair;
  }
  EXPECT_EQ(ParseUpdaterPublicKey(hex), key);
  EXPECT_FALSE(ParseUpdaterPublicKey(""));
  // Without its first digit the text has an odd length; the next one has the right length but ends
  // in two characters that are not hex digits, so both length and digits are covered.
  EXPECT_FALSE(ParseUpdaterPublicKey(hex.substr(1)));
  EXPECT_FALSE(ParseUpdaterPublicKey(hex.substr(0, 62) + "zz"));
}

// The machine-wide store as the suite's installer would leave it.
class SuitePathTest : public ::testing::Test {
 protected:
  // An empty argument leaves its value unwritten, instead of storing an empty string, so a test
  // can set up half an installation.
  void Install(const std::string& folder, const std::string& exeName) {
    RegistryKey key(SystemConfigFiles(), store_);
    // The root is chosen before the key is opened; a key left at its default root ends up where
    // GetSuitePath does not look, as TheUsersOwnStoreIsNotTheMachinesOne shows.
    key.SetRoot(RegistryRoot::kLocalMachine);
    ASSERT_TRUE(key.OpenKey(kSuiteRegistryKey, true));
    if (!folder.empty()) {
      ASSERT_TRUE(key.SetStringValue(kSuiteInstallDirValue, folder));
    }
    if (!exeName.empty()) {
      ASSERT_TRUE(key.SetStringValue(kSuiteExeNameValue, exeName));
    }
  }
  std::string Read() const { return GetSuitePath(SystemConfigFiles(), store_); }

  testing::TempFolder temp_;
  std::string store_ = temp_.File("etc/xdg/caldera/registry.ini");
};

TEST_F(SuitePathTest, BothValuesGiveTheMainProgramsPath) {
  Install("/opt/kestrel", "kestrel");
  EXPECT_EQ(Read(), "/opt/kestrel/kestrel");
}

TEST_F(SuitePathTest, AMissingValueOrStoreGivesNothing) {
  EXPECT_EQ(Read(), "") << "no store";
  Install("/opt/kestrel", "");
  EXPECT_EQ(Read(), "") << "Install_Dir without ExeName";
}

TEST_F(SuitePathTest, TheUsersOwnStoreIsNotTheMachinesOne) {
  RegistryKey user(SystemConfigFiles(), store_);
  ASSERT_TRUE(user.OpenKey(kSuiteRegistryKey, true));
  ASSERT_TRUE(user.SetStringValue(kSuiteInstallDirValue, "/opt/kestrel"));
  ASSERT_TRUE(user.SetStringValue(kSuiteExeNameValue, "kestrel"));
  EXPECT_EQ(Read(), "");
}

TEST(JoinPathComponents, OneSeparatorAndABoundedLength) {
  EXPECT_EQ(JoinPathComponents("/opt/k/", "main"), "/opt/k/main");
  EXPECT_EQ(JoinPathComponents("/opt/k", "/usr/bin/k"), "/usr/bin/k");
  EXPECT_EQ(JoinPathComponents("/opt/k", ""), "");
  // 1 + 4090 characters, a separator and the 4 of "main" make 4096, which is past the bound: the
  // result is empty, not a shortened path.
  EXPECT_EQ(JoinPathComponents("/" + std::string(4090, 'a'), "main"), "");
}

struct MenuCase {
  const char* name;
  int cursorX, cursorY;
  int expectedX, expectedY;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure,
// instead of the struct's bytes.
void PrintTo(const MenuCase& row, std::ostream* out) { *out << row.name; }

class UpdateMenuPlacement : public ::testing::TestWithParam<MenuCase> {};

// Two monitors side by side; the first has a 40-pixel panel at the bottom.
const std::vector<Monitor> kMonitors{{{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
                                     {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}}};

TEST_P(UpdateMenuPlacement, MenuLiesInsideAWorkArea) {
  const MenuCase& c = GetParam();
  const MenuPosition at = PlaceUpdateMenu(c.cursorX, c.cursorY, 200, 60, kMonitors);
  EXPECT_EQ(at.x, c.expectedX);
  EXPECT_EQ(at.y, c.expectedY);
}

// The menu is 200 by 60. At y 1000 the limit is 984, so its top goes to 984 - 60 = 924. At x 3150
// it would end at 3350, past 1280 + 1920 = 3200, and is put left of the cursor, 3150 - 200 = 2950,
// not merely pushed back to 3000. Points outside both monitors are brought in: -300 becomes 0, and
// 1100 becomes 1080 - 60 = 1020.
INSTANTIATE_TEST_SUITE_P(Cursors, UpdateMenuPlacement,
                         ::testing::Values(MenuCase{"AtTheCursor", 100, 100, 100, 100},
                                           MenuCase{"AboveThePanel", 100, 1000, 100, 924},
                                           MenuCase{"LeftOfTheRightEdge", 3150, 500, 2950, 500},
                                           MenuCase{"LeftOfEveryMonitor", -300, 200, 0, 200},
                                           MenuCase{"BelowTheSecondMonitor", 1500, 1100, 1500, 1020}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateMenuPlacementWithoutMonitors, StaysAtTheCursor) {
  const MenuPosition at = PlaceUpdateMenu(5, 6, 200, 60, {});
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 6);
}

}  // namespace
}  // namespace caldera
