// The inventory against the peers a Linux user compares it with, on the same
// recorded machines: Debian's prometheus-node-exporter (hwmon collector) and
// lm-sensors' `sensors -j`. Every hwmon temperature, fan and voltage they
// report must be in the inventory with the same chip, sensor and value;
// readings of sleeping devices are left out, since the inventory leaves
// those devices unread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sensors/collect_report.h"
#include "sensors/system_sensors_linux.h"
#include "tests/sensors/inventory/inventory_test_support.h"

extern char** environ;

namespace caldera {
namespace {

using testing::InventoryFixture;

// The machines whose trees are laid out as the kernel's (class links into
// sys/devices), which both peers can read.
const char* const kMachines[] = {"inventory/desktop-board", "disk/desktop", "gpu/amd_desktop", "gpu/nouveau_desktop",
                                 "gpu/hybrid_laptop"};

SensorInventory InventoryOf(const std::string& fixture) {
  SensorRecords records;
  SystemSensors sensors(SystemRoot(InventoryFixture(fixture)), records,
                        [](std::string_view, std::string_view, MessageIcon) {});
  return CollectSensorReport(sensors, records).inventory;
}

bool Executable(const char* path) { return access(path, X_OK) == 0; }

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A program's whole standard output and its exit status (-1 when it could not run).
std::pair<std::string, int> RunProgram(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {"", -1};
  const pid_t pid = Spawn(args, pipeFds[1]);
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; pid > 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(pipeFds[0]);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return {out, -1};
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// The body of GET /metrics on 127.0.0.1:port; empty when nobody answers.
std::string Scrape(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, request.data(), request.size()) == ssize_t(request.size())) {
      char buffer[8192];
      pollfd ready{fd, POLLIN, 0};
      while (poll(&ready, 1, 10000) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, std::size_t(n));
      }
    }
  }
  close(fd);
  const std::size_t body = reply.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

// node_exporter's hwmon metrics of one tree, started on a free loopback port.
std::string NodeExporterMetrics(const std::string& fixture) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    const pid_t pid = Spawn({"/usr/bin/prometheus-node-exporter", "--path.sysfs=" + fixture + "/sys",
                             "--path.procfs=" + fixture + "/proc", "--collector.disable-defaults", "--collector.hwmon",
                             "--web.listen-address=127.0.0.1:" + std::to_string(port)});
    if (pid <= 0) return {};
    std::string metrics;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (metrics.empty() && std::chrono::steady_clock::now() < deadline) {
      metrics = Scrape(port);
      if (metrics.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // the port was taken after all
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!metrics.empty()) return metrics;
  }
  return {};
}

// The readings node_exporter's label may stand for: the chip itself, or,
// where several nodes share one device (node_exporter then gives them one
// label and reports only one of them), each of the inventory's chips that
// add the driver name to that label.
std::vector<const InventoryReading*> Candidates(const SensorInventory& inventory, const std::string& chip,
                                                const std::string& sensor) {
  std::vector<const InventoryReading*> found;
  for (const auto& r : inventory.readings) {
    if (r.chip == chip && r.sensor == sensor) return {&r};
    if (r.chip.starts_with(chip + "_") && r.sensor == sensor) found.push_back(&r);
  }
  return found;
}

TEST(InventoryPeers, EveryNodeExporterHwmonReadingHasTheSameChipSensorAndValue) {
  if (!Executable("/usr/bin/prometheus-node-exporter")) GTEST_SKIP() << "prometheus-node-exporter is not installed";
  const std::regex value(
      R"re(^node_hwmon_(temp_celsius|fan_rpm|in_volts)\{chip="([^"]*)",sensor="([^"]*)"\} (\S+)$)re");
  for (const char* machine : kMachines) {
    SCOPED_TRACE(machine);
    const std::string metrics = NodeExporterMetrics(InventoryFixture(machine));
    ASSERT_FALSE(metrics.empty()) << "node_exporter gave no metrics";
    const SensorInventory inventory = InventoryOf(machine);
    int compared = 0;
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, value)) continue;
      const auto candidates = Candidates(inventory, m[2], m[3]);
      ASSERT_FALSE(candidates.empty()) << line;
      if (std::all_of(candidates.begin(), candidates.end(), [](const auto* r) { return r->asleep; })) continue;
      const double shown = std::stod(m[4]);
      EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(), [shown](const auto* r) {
        return r->value && std::fabs(*r->value - shown) < 1e-9;
      })) << line;
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

// `sensors -j` over a recorded tree in a private mount namespace: the real
// sysfs stays at /sys (libsensors reads more than the hwmon class), the
// tree's devices are bound over /sys/devices and its hwmon class into a
// tmpfs on /sys/class. The tree's path is an argument, never part of the script.
std::pair<std::string, int> SensorsJsonOf(const std::string& fixture) {
  return RunProgram({"/usr/bin/timeout", "60", "/usr/bin/unshare", "-m", "/bin/sh", "-c",
                     "mount --make-rprivate / && mount --bind \"$1/sys/devices\" /sys/devices && "
                     "mount -t tmpfs none /sys/class && mkdir /sys/class/hwmon && "
                     "mount --bind \"$1/sys/class/hwmon\" /sys/class/hwmon && exec sensors -j",
                     "sh", fixture});
}

TEST(InventoryPeers, EveryInputLmSensorsShowsHasTheSameValue) {
  if (!Executable("/usr/bin/sensors")) GTEST_SKIP() << "lm-sensors is not installed";
  if (const auto [out, status] = RunProgram({"/usr/bin/unshare", "-m", "/bin/true"}); status != 0) {
    GTEST_SKIP() << "unshare -m is not permitted here (a private mount namespace needs CAP_SYS_ADMIN)";
  }
  for (const char* machine : kMachines) {
    SCOPED_TRACE(machine);
    const auto [out, status] = SensorsJsonOf(InventoryFixture(machine));
    ASSERT_EQ(status, 0) << out;
    QJsonParseError error;
    const QJsonObject chips = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out;
    const SensorInventory inventory = InventoryOf(machine);
    int compared = 0;
    for (auto chip = chips.begin(); chip != chips.end(); ++chip) {
      const std::string driver = chip.key().section('-', 0, 0).toStdString();  // "nct6798-isa-0290" -> "nct6798"
      for (const auto& feature : chip.value().toObject()) {
        const QJsonObject subfeatures = feature.toObject();
        for (auto sub = subfeatures.begin(); sub != subfeatures.end(); ++sub) {
          if (!sub.key().endsWith("_input")) continue;
          const std::string sensor = sub.key().chopped(6).toStdString();
          const double shown = sub.value().toDouble();
          bool asleep = false, matched = false;
          for (const auto& r : inventory.readings) {
            if (r.chipName != driver || r.sensor != sensor) continue;
            asleep = asleep || r.asleep;
            matched = matched || (r.value && std::fabs(*r.value - shown) < 0.0005);
          }
          if (asleep && !matched) continue;
          EXPECT_TRUE(matched) << chip.key().toStdString() << " " << sensor << " " << shown;
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 0);
  }
}

}  // namespace
}  // namespace caldera
