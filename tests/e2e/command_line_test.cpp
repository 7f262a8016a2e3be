// The real program's command line as a user meets it: refused options, the
// peers of a running instance against sockets the test holds, and a display
// that refuses the program.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "app/single_instance_linux.h"
#include "ipc/message_channel.h"
#include "tests/e2e/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_support.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;

// A listening socket at path, bound by this process; with asUser set, the
// listen is made by a child that became that user, so a client's
// SO_PEERCRED names that user. The child holds the socket till the end.
class TestListener {
 public:
  explicit TestListener(const std::string& path, std::optional<uid_t> asUser = std::nullopt) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (!asUser) {
      bound_ = bound_ && listen(fd_, 8) == 0;
      return;
    }
    int ready[2];
    if (!bound_ || pipe(ready) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      if (setgid(*asUser) != 0 || setuid(*asUser) != 0 || listen(fd_, 8) != 0) _exit(3);
      (void)!write(ready[1], "x", 1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    bound_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~TestListener() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(fd_);
  }
  bool ready() const { return bound_; }
  // The next connection within limit, or -1.
  int Accept(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(limit.count())) <= 0) return -1;
    return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
  pid_t child_ = -1;
};

// The request a client sent first on a connection: nullopt when it closed
// or stayed silent before a whole one.
std::optional<ChannelMessage> ReadRequest(int fd) {
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  std::vector<uint8_t> header(kRequestHeaderSize);
  if (recv(fd, header.data(), header.size(), MSG_WAITALL) != ssize_t(header.size())) return std::nullopt;
  RequestDecoder decoder;
  if (decoder.Feed(header) != RequestDecoder::Status::kComplete) return std::nullopt;
  return decoder.message();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(runtime_.path().c_str(), 0700);
    chmod(home_.path().c_str(), 0700);
  }
  // A run of the program's own copy with a private runtime folder and home
  // (no XDG cache or config folder set); its exit code, stderr in stderr_.
  int Run(const std::vector<std::string>& args, std::chrono::milliseconds limit = 15s) {
    Program program(args,
                    {{"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                     {"HOME", home_.path().c_str()},
                     {"XDG_CACHE_HOME", nullptr},
                     {"XDG_CONFIG_HOME", nullptr},
                     {"QT_QPA_PLATFORM", nullptr},
                     {"WAYLAND_DISPLAY", nullptr}},
                    stderrPath_, binary_);
    const int code = program.WaitExit(limit);
    stderr_ = ReadText(stderrPath_);
    return code;
  }
  std::string SocketPath() const {
    return InstancePathsFor(runtime_.path(), CurrentUserName(), kInstanceNameSuffix).socketPath;
  }

  TempFolder runtime_, home_, programDir_, output_;
  const std::string binary_ = caldera::testing::InstallProgramCopy(programDir_);
  const std::string stderrPath_ = output_.File("stderr");
  std::string stderr_;
};

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  const char* stderrText;
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class RefusedCommandLine : public CommandLineTest, public ::testing::WithParamInterface<RefusedCase> {};

// Refused before anything else runs: one Chinese line that says what is
// wrong, and exit code 2.
TEST_P(RefusedCommandLine, SaysWhatIsWrongAndExits2) {
  EXPECT_EQ(Run(GetParam().args), 2);
  EXPECT_EQ(stderr_, GetParam().stderrText);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{"CountNotANumber",
                    {"--feed", "--count", "x"},
                    "caldera: --count 的记录数 \"x\" 无效, 应为 0 或更大的整数。用法见 caldera --help\n"},
        RefusedCase{"CountMissing", {"--feed", "--count"}, "caldera: --count 后面缺少记录数。用法见 caldera --help\n"},
        RefusedCase{"UnknownOption", {"--fed"}, "caldera: 未知选项 --fed。用法见 caldera --help\n"},
        RefusedCase{"JsonWithoutSensors",
                    {"--json"},
                    "caldera: --json 只能与 --sensors 或 --history 一起使用。用法见 caldera --help\n"},
        RefusedCase{"LParamNotANumber",
                    {"--message", "1330", "abc"},
                    "caldera: --message 的LPARAM \"abc\" 无效, 应为 -9223372036854775808 到 9223372036854775807 "
                    "之间的整数。用法见 caldera --help\n"},
        RefusedCase{
            "ExtraArgument", {"--message", "1325", "1", "2"}, "caldera: 多余的参数 \"2\"。用法见 caldera --help\n"},
        RefusedCase{"TwoActions",
                    {"--feed", "--message", "1325"},
                    "caldera: --message 不能与 --feed 同时使用。用法见 caldera --help\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, HelpIsChinese) {
  Program help({"--help"}, {}, stderrPath_, binary_, output_.File("help"));
  ASSERT_EQ(help.WaitExit(), 0);
  const std::string text = ReadText(output_.File("help"));
  EXPECT_TRUE(text.starts_with("用法: caldera [选项]\n")) << text;
  EXPECT_EQ(text.find("Usage"), std::string::npos) << text;
}

// A client only looks for a running instance: with a valid runtime folder
// and no instance, no folder appears in the home.
TEST_F(CommandLineTest, PeersWithoutAnInstanceCreateNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--message", "1325"}, std::vector<std::string>{"--feed"}}) {
    EXPECT_EQ(Run(args), 1) << args[0];
    EXPECT_EQ(stderr_, "caldera: 没有正在运行的 caldera 实例。\n");
  }
  EXPECT_FALSE(std::filesystem::exists(home_.File(".cache"))) << "a client made ~/.cache";
  EXPECT_FALSE(std::filesystem::exists(home_.File(".config"))) << "a client made ~/.config";
}

// The socket in the user's folder is held by another user: said so, and not
// mistaken for no instance.
TEST_F(CommandLineTest, SocketOfAnotherUserIsNamedAsSuch) {
  TestListener stranger(SocketPath(), uid_t{65534});
  ASSERT_TRUE(stranger.ready());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--message", "1325"}, std::vector<std::string>{"--feed"}}) {
    EXPECT_EQ(Run(args), 1) << args[0];
    EXPECT_EQ(stderr_, "caldera: 套接字 " + SocketPath() + " 属于另一个用户, 不与它通信。\n");
  }
}

struct FirstRequestCase {
  const char* name;
  std::vector<std::string> args;
  uint32_t number;
  int64_t lParam;
};

void PrintTo(const FirstRequestCase& row, std::ostream* out) { *out << row.name; }

class FirstConnection : public CommandLineTest, public ::testing::WithParamInterface<FirstRequestCase> {};

// A peer's first connection carries its request: no empty trial connection
// comes before it.
TEST_P(FirstConnection, CarriesTheRequest) {
  TestListener instance(SocketPath());
  ASSERT_TRUE(instance.ready());
  const FirstRequestCase& c = GetParam();
  auto run = std::async(std::launch::async, [&] { return Run(c.args); });
  // Each connection gets its reply, so the client ends whatever it sent.
  std::vector<std::optional<ChannelMessage>> requests;
  for (int fd; (fd = instance.Accept(requests.empty() ? 10s : 2s)) >= 0;) {
    requests.push_back(ReadRequest(fd));
    const auto reply = EncodeReply(0);
    send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(fd);
  }
  EXPECT_EQ(run.get(), 0) << stderr_;
  ASSERT_FALSE(requests.empty());
  ASSERT_TRUE(requests[0]) << "the first connection carried no request";
  EXPECT_EQ(requests[0]->number, c.number);
  EXPECT_EQ(requests[0]->lParam, c.lParam);
}

INSTANTIATE_TEST_SUITE_P(Peers, FirstConnection,
                         ::testing::Values(FirstRequestCase{"Message", {"--message", "1325"}, 1325, 0},
                                           FirstRequestCase{"MessageWithLParam", {"--message", "1330", "-4"}, 1330, -4},
                                           FirstRequestCase{"Feed", {"--feed", "--count", "0"}, 74, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An X server that refuses the program: one message of the program's own,
// with the server's reason once, at the first refusal.
TEST_F(CommandLineTest, RefusingDisplayIsReportedOnce) {
  if (std::system("command -v Xvfb >/dev/null && command -v xauth >/dev/null") != 0) {
    GTEST_SKIP() << "needs Xvfb and xauth";
  }
  const std::string cookies = output_.File("cookies");
  ASSERT_EQ(std::system(("xauth -q -f " + cookies + " add :0 . 00112233445566778899aabbccddeeff").c_str()), 0);
  int displayNumber[2];
  ASSERT_EQ(pipe(displayNumber), 0);
  Program server({"-displayfd", std::to_string(displayNumber[1]), "-auth", cookies, "-nolisten", "tcp"}, {},
                 output_.File("xvfb"), "/usr/bin/Xvfb");
  close(displayNumber[1]);
  char number[16] = {};
  pollfd p{displayNumber[0], POLLIN, 0};
  ASSERT_GT(poll(&p, 1, 10000), 0) << "Xvfb did not start";
  ASSERT_GT(read(displayNumber[0], number, sizeof(number) - 1), 0);
  close(displayNumber[0]);
  const std::string display = ":" + std::string(number).substr(0, std::string(number).find('\n'));
  Program refused({},
                  {{"DISPLAY", display.c_str()},
                   {"XAUTHORITY", output_.File("no-cookies").c_str()},
                   {"XDG_RUNTIME_DIR", runtime_.path().c_str()},
                   {"QT_QPA_PLATFORM", nullptr},
                   {"WAYLAND_DISPLAY", nullptr}},
                  stderrPath_, binary_);
  EXPECT_EQ(refused.WaitExit(), 1);
  const std::string text = ReadText(stderrPath_);
  EXPECT_TRUE(text.starts_with("caldera: 图形显示 \"" + display + "\" 拒绝了连接")) << text;
  std::size_t said = 0;
  for (std::size_t at = 0; (at = text.find("Authorization required", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << text;
}

}  // namespace
}  // namespace caldera
