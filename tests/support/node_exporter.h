#pragma once
// Debian's prometheus-node-exporter with only its hwmon collector over a
// recorded tree, started on a free loopback port and scraped once: what the
// inventory and the metrics are compared with.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/http_client.h"

extern char** environ;

namespace caldera::testing {

inline constexpr const char* kNodeExporter = "/usr/bin/prometheus-node-exporter";

// node_exporter's hwmon metrics of one tree; empty when it gave none.
inline std::string NodeExporterMetrics(const std::string& fixture) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    const std::vector<std::string> args = {kNodeExporter,
                                           "--path.sysfs=" + fixture + "/sys",
                                           "--path.procfs=" + fixture + "/proc",
                                           "--collector.disable-defaults",
                                           "--collector.hwmon",
                                           "--web.listen-address=127.0.0.1:" + std::to_string(port)};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid <= 0) return {};
    std::string metrics;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (metrics.empty() && std::chrono::steady_clock::now() < deadline) {
      // HTTP/1.0, so the reply comes whole rather than in chunks.
      const HttpReply reply =
          SendRaw(port, "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n", std::chrono::seconds(10));
      if (reply.status == 200) metrics = reply.body;
      if (metrics.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // the port was taken after all
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!metrics.empty()) return metrics;
  }
  return {};
}

}  // namespace caldera::testing
