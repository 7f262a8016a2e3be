// The one writer of whole files, on real files: what is at the target decides
// whether it is replaced or refused, nothing is written through a link, a
// refusal or a failure leaves the old file and no temporary behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "config/whole_file_writer_linux.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// in the comparisons.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// plant puts something at target before the write; it is also given bystander so that a link has
// somewhere to point. error is the errno value ReplaceWholeFile has to return.
struct TargetRow {
  const char* name;
  std::function<void(const std::string& target, const std::string& bystander)> plant;
  bool replaceSpecial;
  int error;  // 0: the new bytes are at the target, a regular file
};
void PrintTo(const TargetRow& row, std::ostream* out) { *out << row.name; }

class WholeFileTargetTest : public ::testing::TestWithParam<TargetRow> {};

TEST_P(WholeFileTargetTest, IsReplacedOrRefusedAndNothingElseIsTouched) {
  testing::TempFolder dir;
  const std::string target = dir.File("file");
  const std::string bystander = dir.File("bystander");
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before
  // anything reads it.
  std::ofstream(bystander) << "kept";
  GetParam().plant(target, bystander);
  WholeFileRules rules;
  rules.replaceSpecial = GetParam().replaceSpecial;

  EXPECT_EQ(ReplaceWholeFile(target, "new bytes", rules), GetParam().error);

  // In the link rows this is what the link points to: writing through it would put "new bytes"
  // here.
  EXPECT_EQ(Read(bystander), "kept");
  if (GetParam().error == 0) {
    // symlink_status looks at the entry itself; status would follow a leftover link to the
    // bystander and call it a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(Read(target), "new bytes");
  }
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(kWholeFileTemporaryInfix), std::string::npos) << entry.path();
  }
}

void Nothing(const std::string&, const std::string&) {}
void OldFile(const std::string& target, const std::string&) { std::ofstream(target) << "old"; }
void Link(const std::string& target, const std::string& bystander) { fs::create_symlink(bystander, target); }
// Opening a FIFO to write normally blocks until a reader comes, and there is none here, so a
// writer that opened it would hang.
void Fifo(const std::string& target, const std::string&) { ::mkfifo(target.c_str(), 0600); }
void Folder(const std::string& target, const std::string&) { fs::create_directory(target); }

// replaceSpecial turns the refusal of a link or a FIFO into a replacement; a folder gives EISDIR
// either way.
INSTANTIATE_TEST_SUITE_P(Targets, WholeFileTargetTest,
                         ::testing::Values(TargetRow{"Nothing", Nothing, false, 0},
                                           TargetRow{"OldFile", OldFile, false, 0},
                                           TargetRow{"LinkRefused", Link, false, ELOOP},
                                           TargetRow{"FifoRefused", Fifo, false, EINVAL},
                                           TargetRow{"FolderRefused", Folder, false, EISDIR},
                                           TargetRow{"LinkReplacedNotFollowed", Link, true, 0},
                                           TargetRow{"FifoReplacedNotOpened", Fifo, true, 0},
                                           TargetRow{"FolderRefusedEvenForOwnFiles", Folder, true, EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFileWriter, BytesOverTheBoundAreRefusedAndTheOldFileStays) {
  testing::TempFolder dir;
  const std::string target = dir.File("file");
  std::ofstream(target) << "old";
  WholeFileRules rules;
  // The bound is inclusive: five bytes give EFBIG, four are written.
  rules.maxBytes = 4;
  EXPECT_EQ(ReplaceWholeFile(target, "12345", rules), EFBIG);
  EXPECT_EQ(ReplaceWholeFile(target, "1234", rules), 0);
  EXPECT_EQ(Read(target), "1234");
}

TEST(WholeFileWriter, AReplacedFileKeepsItsModeWithTheOwnersReadAndWrite) {
  testing::TempFolder dir;
  const std::string target = dir.File("file");
  std::ofstream(target) << "old";
  // 0440 becomes 0640: the owner's write bit is added, group read is kept and others gain nothing.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(ReplaceWholeFile(target, "new"), 0);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WholeFileWriter, OnlyTheUsersOwnFolderWhenAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  testing::TempFolder dir;
  const std::string folder = dir.File("theirs");
  fs::create_directory(folder);
  // The owner only has to differ from the effective user, which is root here.
  ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
  WholeFileRules rules;
  rules.ownFolderOnly = true;
  EXPECT_EQ(ReplaceWholeFile(folder + "/file", "x", rules), EPERM);
  EXPECT_FALSE(fs::exists(folder + "/file"));
  // Root can write here whatever the owner, so success with the rule off shows that EPERM came
  // from the rule and not from the system.
  rules.ownFolderOnly = false;
  EXPECT_EQ(ReplaceWholeFile(folder + "/file", "x", rules), 0);
}

}  // namespace
}  // namespace caldera
