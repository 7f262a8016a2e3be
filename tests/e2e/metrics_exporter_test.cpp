// `caldera --exporter` on a recorded machine, scraped by a real Prometheus on
// private ports of 127.0.0.1, and its text checked by promtool.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/e2e/program_runner.h"
#include "tests/support/http_client.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::Get;
using caldera::testing::Program;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using caldera::testing::WaitUntil;
using caldera::testing::WriteText;

// A port nobody listens on now (the kernel's choice for a socket bound to 0).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The port the exporter says it listens on, 0 until it says so.
int ListeningPort(const std::string& stderrPath) {
  static const std::regex line("http://127\\.0\\.0\\.1:([0-9]+)/metrics");
  std::smatch match;
  const std::string text = ReadText(stderrPath);
  return std::regex_search(text, match, line) ? std::stoi(match[1]) : 0;
}

// Exit code and output of a shell command with text on its standard input.
std::pair<int, std::string> RunWithInput(const std::string& command, const std::string& input,
                                         const TempFolder& folder) {
  WriteText(folder.File("stdin"), input);
  const std::string full = command + " < " + folder.File("stdin") + " > " + folder.File("out") + " 2>&1";
  const int status = std::system(full.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder.File("out"))};
}

class MetricsExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = caldera::testing::InstallProgramCopy(folder_);
    exporter_ = std::make_unique<Program>(std::vector<std::string>{"--exporter", "--listen", "127.0.0.1:0"},
                                          Program::EnvChanges{{"CALDERA_SYSROOT", machine_.c_str()},
                                                              {"XDG_CONFIG_HOME", folder_.path().c_str()},
                                                              {"DISPLAY", nullptr},
                                                              {"WAYLAND_DISPLAY", nullptr}},
                                          folder_.File("exporter.err"), binary_);
    ASSERT_TRUE(WaitUntil([&] { return (port_ = ListeningPort(folder_.File("exporter.err"))) > 0; }, 60s))
        << ReadText(folder_.File("exporter.err"));
  }
  void TearDown() override {
    caldera::testing::ExpectNoSanitizerReport(folder_.File("exporter.err"));
    if (HasFailure()) std::fprintf(stderr, "--- exporter:\n%s\n", ReadText(folder_.File("exporter.err")).c_str());
  }

  const std::string machine_ = std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2";
  TempFolder folder_;
  std::string binary_;
  std::unique_ptr<Program> exporter_;
  int port_ = 0;
};

TEST_F(MetricsExporterTest, PromtoolFindsNothingToSayAboutAScrape) {
  const auto reply = Get(port_, "/metrics");
  ASSERT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("caldera_panel_celsius{kind=\"cpu\"} 55.25\n"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find("caldera_build_info{version="), std::string::npos);
  const auto [code, said] = RunWithInput("promtool check metrics", reply.body, folder_);
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(said, "") << said;
}

TEST_F(MetricsExporterTest, ARealPrometheusScrapesTheRecordedMachinesValues) {
  const int prometheusPort = FreePort();
  WriteText(folder_.File("prometheus.yml"),
            "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
            "scrape_configs:\n  - job_name: caldera\n    static_configs:\n      - targets: ['127.0.0.1:" +
                std::to_string(port_) + "']\n");
  Program prometheus({"--config.file=" + folder_.File("prometheus.yml"), "--storage.tsdb.path=" + folder_.File("tsdb"),
                      "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort), "--log.level=warn"},
                     {}, folder_.File("prometheus.err"), "/usr/bin/prometheus");
  const std::string query = "/api/v1/query?query=caldera_panel_celsius";
  std::string answer;
  const bool scraped = WaitUntil(
      [&] {
        answer = Get(prometheusPort, query, 2s).body;
        return answer.find("\"kind\":\"cpu\"") != std::string::npos;
      },
      60s);
  ASSERT_TRUE(scraped) << answer << "\n" << ReadText(folder_.File("prometheus.err"));
  EXPECT_NE(answer.find("\"55.25\""), std::string::npos) << answer;
  EXPECT_NE(answer.find("\"job\":\"caldera\""), std::string::npos) << answer;
  // Prometheus saw the target up, with every sample accepted.
  const std::string up = Get(prometheusPort, "/api/v1/query?query=up", 2s).body;
  EXPECT_NE(up.find("\"1\"]"), std::string::npos) << up;

  kill(exporter_->pid(), SIGTERM);
  EXPECT_EQ(exporter_->WaitExit(20s), 0);
  prometheus.Kill(SIGTERM);
}

}  // namespace
}  // namespace caldera
