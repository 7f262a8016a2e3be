// The update worker against a real HTTP server on 127.0.0.1 and a real
// program folder: what is fetched, what is refused, and what is started.
#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "model/user_texts.h"
#include "services/http_fetch_linux.h"
#include "services/updater_folder_linux.h"
#include "services/updater_location_linux.h"
#include "services/updater_worker_linux.h"
#include "services/upgrade_description.h"
#include "tests/services_capture/update_server.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadText;
using testing::ScopedEnvironmentVariable;
using testing::TempFolder;
using testing::UpdateServer;
using testing::WriteText;

// The name on the server. The downloaded file is expected under kUpdaterFileName in the program
// folder, whatever the description calls it.
constexpr char kServedName[] = "ksup_setup";

// The mode is set after the bytes are written, so that a file can end up without write permission
// and still have its contents, and the umask plays no part.
void WriteFile(const std::string& path, const std::string& bytes,
               fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  WriteText(path, bytes);
  fs::permissions(path, perms);
}

// Each object makes a new random pair, so a second KeyPair serves as a key that the configuration
// does not know. The constructor uses EXPECT because GoogleTest's ASSERT macros return from the
// function and cannot stand in a constructor.
struct KeyPair {
  KeyPair() {
    EXPECT_EQ(sodium_init() >= 0, true);
    crypto_sign_keypair(publicKey.data(), secretKey);
  }
  std::string Sign(const std::string& bytes) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secretKey);
    return signature;
  }
  UpdaterPublicKey publicKey{};
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES]{};
};

// Holds one temporary tree with three parts: what the server hands out, the program folder where
// the updater is placed, and the folder where started updaters leave their records. A test fills
// the first two, calls Run, and then compares the outcome with the server's requests and the
// records. Run counts the starts, and the destructor waits for as many records.
class UpdaterWorkerTest : public ::testing::Test {
 protected:
  UpdaterWorkerTest() {
    fs::create_directories(ServerFile("dl"));
    fs::create_directories(program_);
    fs::create_directories(launches_);
  }
  // Every updater started must have finished writing before its folder goes.
  ~UpdaterWorkerTest() override { WaitForLaunches(started_.load()); }

  std::string ServerFile(const std::string& name) const { return temp_.File("server/" + name); }
  std::string ProgramFile(const std::string& name) const { return program_ + name; }

  // The test's updater records its arguments, one a line, in a file of its
  // own per start, written under a temporary name and then renamed.
  std::string UpdaterScript() const {
    // printf repeats its format for each argument, so two arguments give two lines. The shell's
    // process id in the name keeps simultaneous starts apart, and mv within one folder is a
    // rename, so a reader finds a start record complete or not at all.
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + launches_ + "/.$$\" && mv \"" + launches_ + "/.$$\" \"" +
           launches_ + "/start.$$\"\n";
  }
  void Describe(const std::string& text) { WriteFile(ServerFile("kestrel/upgrade3.xml"), text); }
  void DescribeServedUpdater() { Describe(std::string("<xml><ksup><installfile>") + kServedName + "</installfile>"); }
  void Serve(const std::string& name, const std::string& bytes, const std::string& signature) {
    WriteFile(ServerFile("dl/" + name), bytes);
    WriteFile(ServerFile("dl/" + name + ".sig"), signature);
  }
  void ServeSignedUpdater() {
    DescribeServedUpdater();
    Serve(kServedName, UpdaterScript(), keys_.Sign(UpdaterScript()));
  }
  void PlaceUpdater(const std::string& bytes, const std::string* signature) {
    WriteFile(ProgramFile(kUpdaterFileName), bytes, fs::perms::owner_all);
    if (signature) WriteFile(ProgramFile(kUpdaterSignatureFileName), *signature);
  }

  // fileWait is short because tests in which no updater arrives have to sit it out; the other
  // limits leave room for a slow machine, and single tests change the one they examine.
  UpdaterConfig Config(const UpdateServer& server) const {
    UpdaterConfig config;
    config.updateServer = server.base();
    config.downloadServer = server.base() + "/dl/";
    config.publicKey = keys_.publicKey;
    config.limits.connectTimeout = 5s;
    config.limits.descriptionTimeout = 10s;
    config.limits.downloadTimeout = 20s;
    config.limits.fileWait = 300ms;
    config.limits.writerWait = 60s;
    return config;
  }
  // Starts are counted here for the destructor. The counter is atomic because
  // TwoWorkersAtOnceFetchTheUpdaterOnce calls this from two threads.
  UpdaterOutcome Run(const UpdaterConfig& config, LaunchStep step = LaunchStep::kUpdateCheck) {
    const UpdaterOutcome outcome = EnsureUpdaterAndLaunch(config, program_, step, stop_);
    if (outcome == UpdaterOutcome::kStarted) ++started_;
    return outcome;
  }

  // The records of the updaters started so far, once there are count of them.
  // A started updater writes on its own; 20 s is far beyond a shell's start.
  std::vector<std::string> WaitForLaunches(size_t count) const {
    std::vector<std::string> records;
    // Looks up to 200 times, 100 ms apart. It returns once there are at least count records and
    // otherwise what it has found by the end, so the caller must check the size. The list is
    // emptied on each pass, or records would be counted twice; their order is that of the
    // directory, which is not sorted.
    for (int i = 0; i < 200; ++i) {
      records.clear();
      for (const auto& entry : fs::directory_iterator(launches_)) {
        if (entry.path().filename().string().rfind("start.", 0) == 0) records.push_back(ReadText(entry.path()));
      }
      if (records.size() >= count) break;
      std::this_thread::sleep_for(100ms);
    }
    return records;
  }
  std::string WaitForLaunchRecord() const {
    const std::vector<std::string> records = WaitForLaunches(1);
    // A count other than one is turned into text such as "(0 starts)", which equals no expected
    // record, so the failing comparison itself shows the number.
    return records.size() == 1 ? records[0] : "(" + std::to_string(records.size()) + " starts)";
  }
  bool Launched() const { return !fs::is_empty(launches_); }

  static int CountRequests(const std::vector<std::string>& requests, const std::string& prefix) {
    int count = 0;
    for (const std::string& r : requests) count += r.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  // Must stay the first member: program_ and launches_ are built from it, and it is destroyed
  // after them.
  TempFolder temp_;
  std::string program_ = temp_.File("program/");
  std::string launches_ = temp_.File("launches");
  KeyPair keys_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> started_{0};
};

struct StepCase {
  const char* name;
  LaunchStep step;
  const char* arguments;
};
void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }

class UpdaterLaunchTest : public UpdaterWorkerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(UpdaterLaunchTest, FetchesVerifiesAndStartsTheUpdaterWithTheStepsArguments) {
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  EXPECT_EQ(Run(Config(server), GetParam().step), UpdaterOutcome::kStarted);

  EXPECT_EQ(WaitForLaunchRecord(), GetParam().arguments);
  EXPECT_EQ(ReadText(ProgramFile(kUpdaterFileName)), UpdaterScript());
  EXPECT_EQ(ReadText(ProgramFile(kUpdaterSignatureFileName)), keys_.Sign(UpdaterScript()));
  EXPECT_TRUE((fs::status(ProgramFile(kUpdaterFileName)).permissions() & fs::perms::owner_exec) != fs::perms::none);
  for (const auto& entry : fs::directory_iterator(program_)) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  }
  const std::vector<std::string> requests = server.Requests();
  // An ASSERT, because the lines below index the list. The order is part of the check:
  // description, signature, then the updater; the tick may be negative, hence the optional minus.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(std::regex_match(requests[0], std::regex(R"(/kestrel/upgrade3\.xml\?r=-?\d+)"))) << requests[0];
  EXPECT_TRUE(std::regex_match(requests[1], std::regex(R"(/dl/ksup_setup\.sig\?skq=-?\d+)"))) << requests[1];
  EXPECT_TRUE(std::regex_match(requests[2], std::regex(R"(/dl/ksup_setup\?skq=-?\d+)"))) << requests[2];
}

INSTANTIATE_TEST_SUITE_P(Steps, UpdaterLaunchTest,
                         ::testing::Values(StepCase{"UpdateCheck", LaunchStep::kUpdateCheck, "-caldera\n"},
                                           StepCase{"SuiteInstall", LaunchStep::kSuiteInstall,
                                                    "-ks_42\n-installpackage\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DescriptionCase {
  const char* name;
  std::string description;
  bool downloads;
};
void PrintTo(const DescriptionCase& row, std::ostream* out) { *out << row.name; }

class UpgradeDescriptionTest : public UpdaterWorkerTest, public ::testing::WithParamInterface<DescriptionCase> {};

// The updater is served with a valid signature in every row, so the description alone decides. A
// download shows as two requests under /dl/, one for the signature and one for the file.
TEST_P(UpgradeDescriptionTest, OnlyAMarkedNonEmptyInstallFileIsDownloaded) {
  Describe(GetParam().description);
  Serve(kServedName, UpdaterScript(), keys_.Sign(UpdaterScript()));
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  const UpdaterOutcome outcome = Run(Config(server));

  const std::vector<std::string> requests = server.Requests();
  EXPECT_EQ(CountRequests(requests, "/dl/"), GetParam().downloads ? 2 : 0);
  EXPECT_EQ(outcome, GetParam().downloads ? UpdaterOutcome::kStarted : UpdaterOutcome::kNoUpdater);
  EXPECT_EQ(fs::exists(ProgramFile(kUpdaterFileName)), GetParam().downloads);
}

const std::string kMebibyteOfPadding(size_t{1} << 20, ' ');

// CutAtZeroByte needs the explicit length, since a string built from the bare literal would
// already end at the zero: 6 + 1 + 13 + 10 + 14 = 44 characters, and the literal's own closing
// zero makes 45. The two rows with padding lie on either side of the limit: tags behind 1048576
// blanks are not seen, while tags at the front are found although 2097152 blanks follow.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, UpgradeDescriptionTest,
    ::testing::Values(
        DescriptionCase{"LowerCaseTags", "<ksup><installfile>ksup_setup</installfile></ksup>", true},
        DescriptionCase{"UpperCaseTagsAndName", "<KSUP>\n<InstallFile>KSUP_Setup</INSTALLFILE>", true},
        DescriptionCase{"NoSuiteMarker", "<installfile>ksup_setup</installfile>", false},
        DescriptionCase{"InstallFileBeforeMarker", "<installfile>ksup_setup</installfile><ksup>", false},
        DescriptionCase{"EmptyFileName", "<ksup><installfile></installfile>", false},
        DescriptionCase{"NoClosingTag", "<ksup><installfile>ksup_setup", false},
        DescriptionCase{"CutAtZeroByte", std::string("<ksup>\0<installfile>ksup_setup</installfile>", 45), false},
        DescriptionCase{"TagsPastTheFirstMebibyte", kMebibyteOfPadding + "<ksup><installfile>ksup_setup</installfile>",
                        false},
        DescriptionCase{"TagsBeforeALongTail",
                        "<ksup><installfile>ksup_setup</installfile>" + kMebibyteOfPadding + kMebibyteOfPadding, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterWorkerTest, EveryRequestCarriesAFreshTickValue) {
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(Run(Config(server)), UpdaterOutcome::kStarted);
    ASSERT_EQ(WaitForLaunches(round + 1).size(), round + 1u);
    // Without its updater the next round has to download again, which gives three requests a round
    // and nine in all.
    fs::remove(ProgramFile(kUpdaterFileName));
  }
  std::set<std::string> values;
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 9u);
  for (const std::string& r : requests) values.insert(r.substr(r.find('=') + 1));
  EXPECT_EQ(values.size(), requests.size());
}

TEST_F(UpdaterWorkerTest, AnUpdaterAlreadyPresentIsStartedWithoutAnyRequest) {
  // The server could deliver a good updater too, so the empty request list shows that the worker
  // did not ask, not that asking failed.
  ServeSignedUpdater();
  const std::string signature = keys_.Sign(UpdaterScript());
  PlaceUpdater(UpdaterScript(), &signature);
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  EXPECT_EQ(Run(Config(server), LaunchStep::kSuiteInstall), UpdaterOutcome::kStarted);

  EXPECT_EQ(WaitForLaunchRecord(), "-ks_42\n-installpackage\n");
  EXPECT_TRUE(server.Requests().empty());
}

struct RefusalCase {
  const char* name = "";
  bool present = false;  // placed in the program folder; otherwise served
  bool withSignature = false;
  bool tampered = false;  // the file differs from what was signed
  bool otherKey = false;  // signed with a key the build does not know
};
void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class UpdaterRefusalTest : public UpdaterWorkerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UpdaterRefusalTest, IsNeverStarted) {
  const RefusalCase& c = GetParam();
  // The signature covers these bytes in every case. A tampered row adds a line to the file
  // afterwards, and an otherKey row signs the right bytes with a pair made on the spot, so each
  // row breaks one thing.
  const std::string signed_ = UpdaterScript();
  const std::string file = c.tampered ? signed_ + "touch /tmp/owned\n" : signed_;
  const std::string signature = c.otherKey ? KeyPair().Sign(signed_) : keys_.Sign(signed_);
  if (c.present) {
    PlaceUpdater(file, c.withSignature ? &signature : nullptr);
  } else {
    DescribeServedUpdater();
    WriteFile(ServerFile(std::string("dl/") + kServedName), file);
    if (c.withSignature) WriteFile(ServerFile(std::string("dl/") + kServedName + ".sig"), signature);
  }
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  EXPECT_NE(Run(Config(server)), UpdaterOutcome::kStarted);

  EXPECT_FALSE(Launched());
  // A refused download leaves nothing behind, so a later press fetches again.
  if (!c.present) {
    EXPECT_TRUE(fs::is_empty(program_));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UpdaterRefusalTest,
    ::testing::Values(
        RefusalCase{.name = "PresentUnsigned", .present = true, .withSignature = false},
        RefusalCase{.name = "PresentTampered", .present = true, .withSignature = true, .tampered = true},
        RefusalCase{.name = "PresentSignedByAnotherKey", .present = true, .withSignature = true, .otherKey = true},
        RefusalCase{.name = "ServedUnsigned", .present = false, .withSignature = false},
        RefusalCase{.name = "ServedTampered", .present = false, .withSignature = true, .tampered = true},
        RefusalCase{.name = "ServedSignedByAnotherKey", .present = false, .withSignature = true, .otherKey = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterWorkerTest, TheDescriptionIsReadToOneMebibyteAndNoFurther) {
  std::string large(3 << 20, 'a');
  // The letter at each 4096th byte moves on through the alphabet, so a block that is lost,
  // repeated or out of place changes the body and not merely its length.
  for (size_t i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>('a' + (i / 4096) % 26);
  Describe(large);
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  FetchOptions options;
  options.maxBytes = kUpgradeDescriptionMaxBytes;
  options.stop = &stop_;

  const std::string body = FetchBodyPrefix(server.base() + "/kestrel/upgrade3.xml", options);

  EXPECT_EQ(body.size(), kUpgradeDescriptionMaxBytes);
  EXPECT_EQ(body, large.substr(0, kUpgradeDescriptionMaxBytes));
}

// Proxy settings of the environment are ignored: the connection is direct.
class ProxyEnvironment {
 public:
  // Nothing is expected to listen on this port, so a request sent through the proxy would fail and
  // the updater would not start.
  ProxyEnvironment() {
    for (const char* name : kNames) ::setenv(name, "http://127.0.0.1:9", 1);
  }
  ~ProxyEnvironment() {
    for (const char* name : kNames) ::unsetenv(name);
  }

 private:
  static constexpr const char* kNames[] = {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
};

TEST_F(UpdaterWorkerTest, RequestsGoDirectWithNoCacheNoAgentAndNoContentEncoding) {
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  const ProxyEnvironment proxies;

  EXPECT_EQ(Run(Config(server)), UpdaterOutcome::kStarted);

  // Three requests with two recorded lines each give six entries. The list is compared as a whole,
  // so one further recorded line would fail the test as well.
  EXPECT_EQ(server.Headers(),
            (std::vector<std::string>{"Pragma: no-cache", "Cache-Control: no-cache", "Pragma: no-cache",
                                      "Cache-Control: no-cache", "Pragma: no-cache", "Cache-Control: no-cache"}));
}

TEST_F(UpdaterWorkerTest, AnUpdaterMissingOnTheServerLeavesNothingBehind) {
  DescribeServedUpdater();
  WriteFile(ServerFile(std::string("dl/") + kServedName + ".sig"), keys_.Sign(UpdaterScript()));
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  EXPECT_EQ(Run(Config(server)), UpdaterOutcome::kNoUpdater);

  // The question mark keeps the request for ksup_setup.sig out of the count. One request means the
  // worker did get as far as asking for the file; the signature fetched before it must not stay in
  // the folder.
  EXPECT_EQ(CountRequests(server.Requests(), "/dl/ksup_setup?"), 1);
  EXPECT_TRUE(fs::is_empty(program_));
}

TEST_F(UpdaterWorkerTest, ABuildWithoutAKeyNeitherFetchesNorStarts) {
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  UpdaterConfig config = Config(server);
  // Everything else is in order here, so the outcome and the empty request list come from the
  // missing key alone.
  config.publicKey.reset();

  EXPECT_EQ(Run(config), UpdaterOutcome::kNotVerified);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(Launched());
}

// The button's worker in such a build says why nothing happens, in one line;
// a build with a key says nothing there.
TEST_F(UpdaterWorkerTest, TheButtonWithoutAKeySaysSoInOneLine) {
  // No file is served, so the second report comes from a run whose download fails: the text is
  // kept for the missing key and does not appear for this other failure.
  DescribeServedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  const auto reported = [&](const UpdaterConfig& config) {
    std::FILE* report = std::tmpfile();
    EXPECT_NE(report, nullptr);
    if (!report) return std::string();
    RunUpdaterWorker(config, program_, LaunchStep::kUpdateCheck, stop_, report);
    std::rewind(report);
    std::string text;
    for (int c; (c = std::fgetc(report)) != EOF;) text += char(c);
    std::fclose(report);
    return text;
  };
  UpdaterConfig keyless = Config(server);
  keyless.publicKey.reset();

  // The keyless run goes first: the server's request list grows over the test, and the run with a
  // key adds to it.
  EXPECT_EQ(reported(keyless), kUpdaterWithoutKeyText);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(std::count(kUpdaterWithoutKeyText, kUpdaterWithoutKeyText + std::strlen(kUpdaterWithoutKeyText), '\n'), 1);
  EXPECT_EQ(reported(Config(server)), "");
}

TEST_F(UpdaterWorkerTest, AServerThatNeverAnswersEndsTheWorkerAtItsBound) {
  ServeSignedUpdater();
  // With this extra file beside the description the server takes the request for it and does not
  // answer.
  WriteFile(ServerFile("kestrel/upgrade3.xml.hang"), "");
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  UpdaterConfig config = Config(server);
  config.limits.descriptionTimeout = 1s;

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(config), UpdaterOutcome::kNoUpdater);
  const auto took = std::chrono::steady_clock::now() - start;

  // The bound is 1 s for the request and 0.3 s for the file; anything near
  // the test's own time-out means the bound did not hold.
  EXPECT_LT(took, 30s);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdaterWorkerTest, ASetStopEndsAWorkerWaitingOnAServer) {
  ServeSignedUpdater();
  WriteFile(ServerFile("kestrel/upgrade3.xml.hang"), "");
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  UpdaterConfig config = Config(server);
  // Far longer than the test should last, so the stop flag is what ends the wait.
  config.limits.descriptionTimeout = 10min;

  // The pause gives the worker time to get into its request, so that the flag is set while it
  // waits and not before it starts.
  std::thread stopper([this] {
    std::this_thread::sleep_for(200ms);
    stop_ = true;
  });
  EXPECT_EQ(Run(config), UpdaterOutcome::kStopped);
  stopper.join();
}

TEST_F(UpdaterWorkerTest, AFolderInTheWayIsMovedAsideWithItsContents) {
  ServeSignedUpdater();
  const std::string blocking = ProgramFile(kUpdaterFileName);
  // The file has no permissions and both folders lack write permission, yet the move has to work.
  // The file must be written before its folders are closed to writing.
  WriteFile(blocking + "/inner/data", "kept", fs::perms::none);
  fs::permissions(blocking + "/inner", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(blocking, fs::perms::owner_read | fs::perms::owner_exec);
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());

  EXPECT_EQ(Run(Config(server)), UpdaterOutcome::kStarted);

  EXPECT_EQ(WaitForLaunchRecord(), "-caldera\n");
  EXPECT_TRUE(fs::is_regular_file(blocking));
  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(program_)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ksup.bak", 0) == 0) backups.push_back(name);
  }
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(std::regex_match(backups[0], std::regex(R"(ksup\.bak\d{10,}\d{3})"))) << backups[0];
  fs::permissions(ProgramFile(backups[0] + "/inner/data"), fs::perms::owner_read);
  EXPECT_EQ(ReadText(ProgramFile(backups[0] + "/inner/data")), "kept");
}

TEST_F(UpdaterWorkerTest, AccessRepairGivesTheOwnerTheWholeTreeAndLeavesLinksAlone) {
  const std::string tree = ProgramFile("ksup");
  // Permissions are taken away from the inside out: once a folder has none, an ordinary user can
  // no longer reach what lies below it to change it.
  WriteFile(tree + "/a/b/file", "x", fs::perms::none);
  fs::create_symlink("/etc/hostname", tree + "/a/link");
  fs::permissions(tree + "/a/b", fs::perms::none);
  fs::permissions(tree + "/a", fs::perms::none);
  fs::permissions(tree, fs::perms::none);
  const FolderHandle folder = OpenOwnFolder(program_);
  ASSERT_TRUE(folder.valid());

  EXPECT_TRUE(GrantAccessTree(folder, "ksup"));

  for (const std::string sub : {"", "/a", "/a/b"}) {
    EXPECT_EQ(fs::status(tree + sub).permissions() & fs::perms::owner_all, fs::perms::owner_all) << sub;
  }
  // Folders need the execute bit to be entered; a plain file gets read and write without it, so
  // the repair does not turn data into a program.
  EXPECT_EQ(fs::status(tree + "/a/b/file").permissions() & fs::perms::owner_all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::read_symlink(tree + "/a/link"), "/etc/hostname");
}

TEST_F(UpdaterWorkerTest, TwoWorkersAtOnceFetchTheUpdaterOnce) {
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""));
  ASSERT_TRUE(server.running());
  const UpdaterConfig config = Config(server);

  UpdaterOutcome first{}, second{};
  std::thread a([&] { first = Run(config); });
  std::thread b([&] { second = Run(config); });
  a.join();
  b.join();

  // Both must report a start although the file was requested once: the worker that comes later
  // uses what the other has placed.
  EXPECT_EQ(first, UpdaterOutcome::kStarted);
  EXPECT_EQ(second, UpdaterOutcome::kStarted);
  EXPECT_EQ(CountRequests(server.Requests(), "/dl/ksup_setup?"), 1);
  EXPECT_EQ(WaitForLaunches(2), (std::vector<std::string>{"-caldera\n", "-caldera\n"}));
}

TEST_F(UpdaterWorkerTest, AnHttpsServerWorksWithItsCertificateAuthority) {
  const std::string cert = temp_.File("cert.pem");
  const std::string key = temp_.File("key.pem");
  // The address is an IP number, so the certificate must carry it as a subject alternative name;
  // -nodes leaves the key unencrypted, so the server can load it without a passphrase.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "openssl is installed by tools/setup.sh";
  ServeSignedUpdater();
  UpdateServer server(ServerFile(""), cert, key);
  ASSERT_TRUE(server.running());
  UpdaterConfig config = Config(server);
  // Makes sure that the server speaks TLS; over plain HTTP the certificate checks below would mean
  // nothing.
  ASSERT_EQ(config.updateServer.rfind("https://", 0), 0u);

  // The run without the authority must come first. After the successful run the updater lies in
  // the program folder and would be started without a connection, so a refusal could not be seen.
  UpdaterConfig untrusted = config;
  EXPECT_EQ(Run(untrusted), UpdaterOutcome::kNoUpdater) << "an unknown certificate is refused";
  config.caFile = cert;
  EXPECT_EQ(Run(config), UpdaterOutcome::kStarted);
  EXPECT_EQ(WaitForLaunchRecord(), "-caldera\n");
}

TEST_F(UpdaterWorkerTest, AFolderReachedThroughAnotherUsersLinkIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const std::string link = temp_.File("link-to-program");
  fs::create_symlink(program_, link);
  // The same link is accepted first, so the refusals after lchown can come just from its new
  // owner.
  EXPECT_TRUE(OpenOwnFolder(link + "/").valid()) << "a link of this user is followed";

  ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
  EXPECT_FALSE(OpenOwnFolder(link + "/").valid());
  UpdaterConfig config;
  config.publicKey = keys_.publicKey;
  EXPECT_EQ(EnsureUpdaterAndLaunch(config, link, LaunchStep::kUpdateCheck, stop_), UpdaterOutcome::kUntrustedFolder);

  const std::string foreign = temp_.File("foreign");
  fs::create_directories(foreign + "/inside");
  ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
  // The inner folder belongs to this user but its parent does not, so the folders on the way
  // count, not just the last one.
  EXPECT_FALSE(OpenOwnFolder(foreign + "/inside").valid()) << "another user's folder on the way";
}

// Another process rewrites the updater in place, over and over, switching
// between the signed bytes and its own of the same length, while the worker
// checks and starts it: only the bytes that were checked may ever run.
TEST_F(UpdaterWorkerTest, AWriterRewritingTheUpdaterDuringLaunchesNeverGetsItsBytesRun) {
  const std::string genuine = UpdaterScript();
  std::string foreign = "#!/bin/sh\n: > \"" + launches_ + "/foreign.$$\"\nexit 0\n";
  ASSERT_LT(foreign.size(), genuine.size());
  // Padding makes both versions equally long: with 100 and 70 bytes, 29 signs and a newline would
  // be added. Each full pwrite then replaces the whole file without truncating it, so its size
  // stays the same. The added line is a shell comment after exit 0 and does nothing.
  foreign.append(genuine.size() - foreign.size() - 1, '#').push_back('\n');
  const std::string signature = keys_.Sign(genuine);
  PlaceUpdater(genuine, &signature);
  const std::string path = ProgramFile(kUpdaterFileName);

  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // The child loops until it is killed and must not return into the test runner. An open that
  // fails is passed over and tried again on the next round.
  if (writer == 0) {
    for (unsigned round = 0;; ++round) {
      const std::string& bytes = round % 2 ? genuine : foreign;
      const int fd = ::open(path.c_str(), O_WRONLY);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
      }
    }
  }
  UpdaterConfig config;  // no server: the updater is there
  config.publicKey = keys_.publicKey;
  // A launch may well be refused when the foreign bytes are there, so outcomes are not checked one
  // by one; Run counts those that started.
  for (int launch = 0; launch < 100; ++launch) Run(config);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);

  // Every updater started leaves one record, its own or the foreign one.
  size_t records = 0, foreignRuns = 0;
  for (int i = 0; i < 200 && records < started_; ++i) {
    std::this_thread::sleep_for(100ms);
    records = foreignRuns = 0;
    for (const auto& entry : fs::directory_iterator(launches_)) {
      const std::string name = entry.path().filename().string();
      records += name.rfind("start.", 0) == 0 || name.rfind("foreign.", 0) == 0 ? 1 : 0;
      foreignRuns += name.rfind("foreign.", 0) == 0 ? 1 : 0;
    }
  }
  // Without at least one start, zero foreign runs would prove nothing.
  EXPECT_GT(started_.load(), 0u) << "some launches found the signed bytes";
  EXPECT_EQ(foreignRuns, 0u) << "of " << started_ << " launches";
  // The destructor waits for start records alone; foreign runs left in the count would make it
  // wait out its full 20 s.
  started_ = started_ - foreignRuns;
}

// Where the updater and its signature may be taken from: a folder nobody else
// can change entries of, and files of this user that nobody else may write.
struct PlacementCase {
  const char* name;
  fs::perms folderMode;
  fs::perms updaterMode;
  bool updaterIsLink;
  bool starts;
};
void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }

class UpdaterPlacementTest : public UpdaterWorkerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(UpdaterPlacementTest, OnlyAnUpdaterNoOneElseCanChangeIsStarted) {
  const PlacementCase& c = GetParam();
  const std::string signature = keys_.Sign(UpdaterScript());
  const std::string real = temp_.File("real-ksup");
  // The link leads to a file with good bytes, owner and mode, and its signature is in place, so
  // being a link is the sole reason for the refusal.
  if (c.updaterIsLink) {
    WriteFile(real, UpdaterScript(), c.updaterMode);
    WriteFile(ProgramFile(kUpdaterSignatureFileName), signature);
    fs::create_symlink(real, ProgramFile(kUpdaterFileName));
  } else {
    PlaceUpdater(UpdaterScript(), &signature);
    fs::permissions(ProgramFile(kUpdaterFileName), c.updaterMode);
  }
  fs::permissions(program_, c.folderMode);
  UpdaterConfig config;
  config.publicKey = keys_.publicKey;

  EXPECT_EQ(Run(config) == UpdaterOutcome::kStarted, c.starts);
  if (c.starts) {
    EXPECT_EQ(WaitForLaunchRecord(), "-caldera\n");
  }
  fs::permissions(program_, fs::perms::owner_all);
}

constexpr fs::perms kRwx = fs::perms::owner_all;
constexpr fs::perms kSharedFolder = fs::perms::all;
constexpr fs::perms kSticky = fs::perms::sticky_bit;

// In a sticky folder others may add entries but cannot remove or rename those of another user, so
// it passes although everyone may write; the same mode without that bit does not.
INSTANTIATE_TEST_SUITE_P(
    Placements, UpdaterPlacementTest,
    ::testing::Values(PlacementCase{"OwnPrivateFolder", kRwx, kRwx, false, true},
                      PlacementCase{"OwnStickySharedFolder", kSharedFolder | kSticky, kRwx, false, true},
                      PlacementCase{"OthersMayWriteTheFolder", kSharedFolder, kRwx, false, false},
                      PlacementCase{"GroupMayWriteTheFolder", kRwx | fs::perms::group_all, kRwx, false, false},
                      PlacementCase{"OthersMayWriteTheUpdater", kRwx, kRwx | fs::perms::others_write, false, false},
                      PlacementCase{"GroupMayWriteTheUpdater", kRwx, kRwx | fs::perms::group_write, false, false},
                      PlacementCase{"UpdaterIsALink", kRwx, kRwx, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterWorkerTest, AnUpdaterOrSignatureOfAnotherUserIsNeverStarted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string signature = keys_.Sign(UpdaterScript());
  UpdaterConfig config;
  config.publicKey = keys_.publicKey;
  for (const char* owned : {kUpdaterFileName, kUpdaterSignatureFileName}) {
    PlaceUpdater(UpdaterScript(), &signature);
    ASSERT_EQ(::chown(ProgramFile(owned).c_str(), 4242, 4242), 0);
    EXPECT_NE(Run(config), UpdaterOutcome::kStarted) << owned;
    // Removed so that the next round creates both files anew under this user, and one wrong owner
    // at a time is tested.
    fs::remove(ProgramFile(kUpdaterFileName));
    fs::remove(ProgramFile(kUpdaterSignatureFileName));
  }
  EXPECT_FALSE(Launched());
}

TEST_F(UpdaterWorkerTest, AFifoInPlaceOfTheUpdaterDoesNotHoldTheWorker) {
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here; a plain
  // blocking open would hold the worker for good.
  ASSERT_EQ(::mkfifo(ProgramFile(kUpdaterFileName).c_str(), 0600), 0);
  UpdaterConfig config;
  config.publicKey = keys_.publicKey;
  EXPECT_EQ(Run(config), UpdaterOutcome::kNoUpdater);
}

TEST(ChooseUpdaterFolder, TheProgramFolderWhenItTakesFilesElseTheUsersDataFolder) {
  TempFolder temp;
  EXPECT_EQ(ChooseUpdaterFolder(temp.path()), temp.path() + "/");
  const std::string data = temp.File("data");
  {
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", data);
    EXPECT_EQ(ChooseUpdaterFolder("/nonexistent-caldera-folder/"), data + "/caldera/");
  }
  EXPECT_TRUE(fs::is_directory(data + "/caldera"));
  // The mask takes in all permission bits, so the new folder must be closed to group and others,
  // not merely open to its owner.
  EXPECT_EQ(fs::status(data + "/caldera").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(ChooseUpdaterFolder, AnInstalledProgramKeepsItInTheUsersDataFolder) {
  TempFolder temp;
  // The folder can be written, so the layout decides: usr/bin with usr/share/caldera beside it
  // stands for an installed program.
  fs::create_directories(temp.File("usr/bin"));
  fs::create_directories(temp.File("usr/share/caldera"));
  const std::string data = temp.File("data");
  const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", data);
  EXPECT_EQ(ChooseUpdaterFolder(temp.File("usr/bin/")), data + "/caldera/") << "even where the user may write";
}

TEST(OpenOwnFolder, RelativeAndMissingPathsAreRefused) {
  EXPECT_FALSE(OpenOwnFolder("relative/folder").valid());
  EXPECT_FALSE(OpenOwnFolder("").valid());
  EXPECT_FALSE(OpenOwnFolder("/nonexistent-caldera-folder/x").valid());
  // Dot components in an absolute path are accepted, in contrast to the relative, empty and
  // missing paths above.
  EXPECT_TRUE(OpenOwnFolder("/tmp/../tmp/./").valid());
}

}  // namespace
}  // namespace caldera
