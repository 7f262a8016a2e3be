// `caldera --exporter` on a recorded machine, scraped by a real Prometheus on
// private ports of 127.0.0.1, its text checked by promtool, every query of the
// Grafana dashboard run against that Prometheus, and its readings joined with
// node_exporter's on the same machines.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/program_runner.h"
#include "tests/support/http_client.h"
#include "tests/support/node_exporter.h"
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

// A real Prometheus on a private loopback port, scraping one target every second.
class ScrapingPrometheus {
 public:
  ScrapingPrometheus(const TempFolder& folder, int targetPort) : folder_(folder), port_(FreePort()) {
    WriteText(folder.File("prometheus.yml"),
              "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
              "scrape_configs:\n  - job_name: caldera\n    static_configs:\n      - targets: ['127.0.0.1:" +
                  std::to_string(targetPort) + "']\n");
    program_ = std::make_unique<Program>(
        std::vector<std::string>{"--config.file=" + folder.File("prometheus.yml"),
                                 "--storage.tsdb.path=" + folder.File("tsdb"),
                                 "--web.listen-address=127.0.0.1:" + std::to_string(port_), "--log.level=warn"},
        Program::EnvChanges{}, folder.File("prometheus.err"), "/usr/bin/prometheus");
  }
  ~ScrapingPrometheus() { program_->Kill(SIGTERM); }

  int port() const { return port_; }
  std::string log() const { return ReadText(folder_.File("prometheus.err")); }
  // The body of the query API's answer to one instant query, an error's too
  // ("" when none came).
  std::string Query(const std::string& promql) const {
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(promql));
    // HTTP/1.0, so a long answer comes whole rather than in chunks.
    const auto reply = caldera::testing::SendRaw(
        port_, "GET /api/v1/query?query=" + encoded.toStdString() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", 5s);
    return reply.body;
  }
  // Waits until the target's readings are in the database.
  bool WaitForScrape(std::string& answer) const {
    return WaitUntil(
        [&] {
          answer = Query("caldera_panel_celsius");
          return answer.find("\"kind\":\"cpu\"") != std::string::npos;
        },
        60s);
  }

 private:
  const TempFolder& folder_;
  int port_;
  std::unique_ptr<Program> program_;
};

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

  std::string machine_ = std::string(CALDERA_FIXTURES) + "/cpu/amd-zen2";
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
  const ScrapingPrometheus prometheus(folder_, port_);
  std::string answer;
  ASSERT_TRUE(prometheus.WaitForScrape(answer)) << answer << "\n" << prometheus.log();
  EXPECT_NE(answer.find("\"55.25\""), std::string::npos) << answer;
  EXPECT_NE(answer.find("\"job\":\"caldera\""), std::string::npos) << answer;
  // Prometheus saw the target up, with every sample accepted.
  const std::string up = prometheus.Query("up");
  EXPECT_NE(up.find("\"1\"]"), std::string::npos) << up;

  kill(exporter_->pid(), SIGTERM);
  EXPECT_EQ(exporter_->WaitExit(20s), 0);
}

// What the installed Grafana dashboard asks Prometheus: every panel's
// queries, and the series each template variable takes its values from.
struct DashboardQuery {
  std::string where;  // the panel's title and the target's refId, or the variable's name
  std::string promql;
};

std::vector<DashboardQuery> DashboardQueries(const std::string& path) {
  const QJsonDocument board = QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(path)));
  std::vector<DashboardQuery> queries;
  // "All" hosts, as the variable's allValue gives them.
  static const std::regex instance(R"(\$\{?instance\}?)");
  std::function<void(const QJsonArray&)> addPanels = [&](const QJsonArray& panels) {
    for (const QJsonValue& panel : panels) {
      const std::string title = panel["title"].toString().toStdString();
      for (const QJsonValue& target : panel["targets"].toArray()) {
        const std::string expr = target["expr"].toString().toStdString();
        queries.push_back(
            {title + " " + target["refId"].toString().toStdString(), std::regex_replace(expr, instance, ".+")});
      }
      addPanels(panel["panels"].toArray());  // a row's panels
    }
  };
  addPanels(board["panels"].toArray());
  static const std::regex labelValues(R"(^label_values\((.+), *(\w+)\)$)");
  for (const QJsonValue& variable : board["templating"]["list"].toArray()) {
    std::smatch m;
    const std::string definition = variable["definition"].toString().toStdString();
    if (std::regex_match(definition, m, labelValues)) {
      queries.push_back({"variable " + variable["name"].toString().toStdString(), m[1].str()});
    }
  }
  return queries;
}

// The dashboard's queries over the recorded machine with every kind of chip
// (desktop-board), at a moment its graphics card is awake, with a processor
// whose counters move and a memory status, so every panel has something to show.
class DashboardQueriesTest : public MetricsExporterTest {
 protected:
  void SetUp() override {
    const std::string gpuPower = machine_copy_.File("sys/devices/pci0000:00/0000:00:01.0/0000:01:00.0/power");
    WriteText(gpuPower + "/runtime_status", "active\n");
    WriteText(machine_copy_.File("proc/meminfo"),
              ReadText(std::string(CALDERA_FIXTURES) + "/identity/desktop-i7-4c8t/proc/meminfo"));
    WriteProcStat(0);
    counters_ = std::thread([this] {
      for (int second = 1; !stop_; ++second) {
        WriteProcStat(second);
        for (int tick = 0; tick < 10 && !stop_; ++tick) std::this_thread::sleep_for(100ms);
      }
    });
    machine_ = machine_copy_.path();
    MetricsExporterTest::SetUp();
  }
  void TearDown() override {
    stop_ = true;
    counters_.join();
    MetricsExporterTest::TearDown();
  }
  // A processor a quarter busy: 25 ticks of work and 75 idle every second,
  // written whole so a reader never sees half a file.
  void WriteProcStat(int second) const {
    const std::string busy = std::to_string(1000 + 25 * second), idle = std::to_string(9000 + 75 * second);
    WriteText(machine_copy_.File("proc/stat.next"),
              "cpu  " + busy + " 0 0 " + idle + " 0 0 0 0 0 0\ncpu0 " + busy + " 0 0 " + idle + " 0 0 0 0 0 0\n");
    std::rename(machine_copy_.File("proc/stat.next").c_str(), machine_copy_.File("proc/stat").c_str());
  }

  const TempFolder machine_copy_{std::string(CALDERA_FIXTURES) + "/inventory/desktop-board"};
  std::atomic<bool> stop_{false};
  std::thread counters_;
};

TEST_F(DashboardQueriesTest, EveryPanelsQueryReturnsDataFromARealPrometheus) {
  const std::vector<DashboardQuery> queries =
      DashboardQueries(std::string(CALDERA_FIXTURES) + "/../../packaging/grafana/caldera-dashboard.json");
  ASSERT_FALSE(queries.empty()) << "no panel targets in the dashboard";
  const ScrapingPrometheus prometheus(folder_, port_);
  std::string answer;
  ASSERT_TRUE(prometheus.WaitForScrape(answer)) << answer << "\n" << prometheus.log();
  // Usage needs two of the program's samples: a few scrapes in.
  WaitUntil([&] { return prometheus.Query("caldera_cpu_usage_ratio").find("\"value\"") != std::string::npos; }, 20s);
  for (const DashboardQuery& query : queries) {
    SCOPED_TRACE(query.where + ": " + query.promql);
    const QJsonDocument reply = QJsonDocument::fromJson(QByteArray::fromStdString(prometheus.Query(query.promql)));
    ASSERT_EQ(reply["status"].toString().toStdString(), "success") << reply.toJson().toStdString();
    const QJsonArray result = reply["data"]["result"].toArray();
    EXPECT_FALSE(result.isEmpty()) << "no data";
    for (const QJsonValue& series : result) {
      EXPECT_EQ(series["metric"]["instance"].toString().toStdString(), "127.0.0.1:" + std::to_string(port_));
    }
  }
}

// The names given in the desktop program's sensor window, stored in the
// settings file of this portable copy before the exporter starts.
class RenamedSensorsExporterTest : public MetricsExporterTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.File("config"));
    WriteText(folder_.File("config/caldera.xml"), kSettings);
    MetricsExporterTest::SetUp();
  }
  static constexpr char kSettings[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Caldera>\n"
      "<More><Sensors Nk10temp.temp1=\"处理器\" Ck10temp=\"CPU 芯片\"/></More>\n</Caldera>\n";
};

TEST_F(RenamedSensorsExporterTest, AScrapeNamesTheSensorsAsTheUserDidAndLeavesTheFileAlone) {
  const auto reply = Get(port_, "/metrics");
  ASSERT_EQ(reply.status, 200);
  const auto has = [&reply](const std::string& line) { return reply.body.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has(R"(caldera_sensor_label{chip="k10temp",sensor="temp1",label="Tctl",name="处理器"} 1)")) << reply.body;
  EXPECT_TRUE(has(R"(caldera_sensor_label{chip="k10temp",sensor="temp3",label="Tccd1",name="Tccd1"} 1)")) << reply.body;
  EXPECT_TRUE(has(R"(caldera_chip_name{chip="k10temp",chip_name="k10temp",name="CPU 芯片"} 1)")) << reply.body;
  EXPECT_TRUE(has(R"(caldera_temp_celsius{chip="k10temp",sensor="temp1",kind="cpu"} 55.25)")) << reply.body;
  const auto [code, said] = RunWithInput("promtool check metrics", reply.body, folder_);
  EXPECT_EQ(code, 0) << said;
  kill(exporter_->pid(), SIGTERM);
  EXPECT_EQ(exporter_->WaitExit(20s), 0);
  EXPECT_EQ(ReadText(folder_.File("config/caldera.xml")), kSettings);
}

// The machines whose trees are laid out as the kernel's, which node_exporter reads too.
const char* const kJoinedMachines[] = {"inventory/desktop-board", "disk/desktop", "gpu/amd_desktop",
                                       "gpu/nouveau_desktop", "gpu/hybrid_laptop"};

// What one scrape of the exporter says about the chips.
struct ScrapedReadings {
  std::map<std::string, double> values;  // "temp_celsius chip/sensor" -> value
  std::set<std::string> chips, asleep;
};

ScrapedReadings ParseScrape(const std::string& body) {
  static const std::regex value(R"re(^caldera_(temp_celsius|fan_rpm|in_volts)\{(.*)\} (\S+)$)re");
  static const std::regex chipAndSensor(R"re(chip="([^"]*)",sensor="([^"]*)")re");
  static const std::regex chipName(R"re(^caldera_chip_name\{chip="([^"]*)",.*\} 1$)re");
  static const std::regex asleep(R"re(^caldera_device_asleep\{chip="([^"]*)"\} 1$)re");
  ScrapedReadings scraped;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m, labels;
    if (std::regex_match(line, m, value)) {
      const std::string labelText = m[2];
      if (std::regex_search(labelText, labels, chipAndSensor)) {
        scraped.values[m[1].str() + " " + labels[1].str() + "/" + labels[2].str()] = std::stod(m[3]);
      }
    } else if (std::regex_match(line, m, chipName)) {
      scraped.chips.insert(m[1]);
    } else if (std::regex_match(line, m, asleep)) {
      scraped.asleep.insert(m[1]);
    }
  }
  return scraped;
}

// The exporter's chips node_exporter's label may stand for: the chip itself,
// or, where several hwmon nodes share one device (node_exporter then gives
// them one label and reports one of them), each chip that adds the driver name.
std::vector<std::string> JoinedChips(const ScrapedReadings& scraped, const std::string& chip) {
  if (scraped.chips.count(chip)) return {chip};
  std::vector<std::string> found;
  for (const std::string& c : scraped.chips) {
    if (c.starts_with(chip + "_")) found.push_back(c);
  }
  return found;
}

TEST(MetricsJoinTest, EveryNodeExporterHwmonReadingHasTheSameChipSensorAndValue) {
  if (access(caldera::testing::kNodeExporter, X_OK) != 0) GTEST_SKIP() << "prometheus-node-exporter is not installed";
  static const std::regex nodeValue(
      R"re(^node_hwmon_(temp_celsius|fan_rpm|in_volts)\{chip="([^"]*)",sensor="([^"]*)"\} (\S+)$)re");
  TempFolder folder;
  const std::string binary = caldera::testing::InstallProgramCopy(folder);
  for (const char* machine : kJoinedMachines) {
    SCOPED_TRACE(machine);
    const std::string fixture = std::string(CALDERA_FIXTURES) + "/" + machine;
    std::string errName = std::string("exporter-") + machine + ".err";
    std::replace(errName.begin(), errName.end(), '/', '_');
    const std::string err = folder.File(errName);
    Program exporter({"--exporter", "--listen", "127.0.0.1:0"},
                     {{"CALDERA_SYSROOT", fixture.c_str()},
                      {"XDG_CONFIG_HOME", folder.path().c_str()},
                      {"DISPLAY", nullptr},
                      {"WAYLAND_DISPLAY", nullptr}},
                     err, binary);
    int port = 0;
    ASSERT_TRUE(WaitUntil([&] { return (port = ListeningPort(err)) > 0; }, 60s)) << ReadText(err);
    // The first scrape, right after it listens, already has every reading.
    const auto reply = Get(port, "/metrics");
    ASSERT_EQ(reply.status, 200);
    const auto [code, said] = RunWithInput("promtool check metrics", reply.body, folder);
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(said, "") << said;

    const ScrapedReadings scraped = ParseScrape(reply.body);
    const std::string node = caldera::testing::NodeExporterMetrics(fixture);
    ASSERT_FALSE(node.empty()) << "node_exporter gave no metrics";
    int compared = 0;
    std::istringstream lines(node);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, nodeValue)) continue;
      const std::vector<std::string> chips = JoinedChips(scraped, m[2]);
      ASSERT_FALSE(chips.empty()) << "no chip for " << line;
      if (std::all_of(chips.begin(), chips.end(), [&](const auto& c) { return scraped.asleep.count(c) > 0; })) continue;
      const double shown = std::stod(m[4]);
      EXPECT_TRUE(std::any_of(chips.begin(), chips.end(), [&](const std::string& c) {
        const auto found = scraped.values.find(m[1].str() + " " + c + "/" + m[3].str());
        return found != scraped.values.end() &&
               std::fabs(found->second - shown) <= 1e-9 * std::max(1.0, std::fabs(shown));
      })) << line;
      ++compared;
    }
    EXPECT_GT(compared, 0);
    kill(exporter.pid(), SIGTERM);
    EXPECT_EQ(exporter.WaitExit(20s), 0);
    caldera::testing::ExpectNoSanitizerReport(err);
  }
}

}  // namespace
}  // namespace caldera
