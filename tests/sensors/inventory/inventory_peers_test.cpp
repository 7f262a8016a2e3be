// The inventory against the peers a Linux user compares it with, on the same
// recorded machines: Debian's prometheus-node-exporter (hwmon collector) and
// lm-sensors' `sensors -j`. Every hwmon temperature, fan and voltage they
// report must be in the inventory with the same chip, sensor and value;
// readings of sleeping devices are left out, since the inventory leaves
// those devices unread.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sensors/collect_report.h"
#include "sensors/system_sensors_linux.h"
#include "tests/sensors/inventory/inventory_test_support.h"
#include "tests/support/node_exporter.h"

extern char** environ;

namespace caldera {
namespace {

using testing::InventoryFixture;
using testing::NodeExporterMetrics;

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
  if (!Executable(testing::kNodeExporter)) GTEST_SKIP() << "prometheus-node-exporter is not installed";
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
