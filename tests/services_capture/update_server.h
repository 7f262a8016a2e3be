#pragma once
// Starts update_server.py on 127.0.0.1 for one test and stops it again.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace caldera::testing {

class UpdateServer {
 public:
  // Serves the files below root; with cert and key over https.
  explicit UpdateServer(const std::string& root, const std::string& cert = "", const std::string& key = "")
      : log_(root + "/.requests.log") {
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "update_server.py").string();
    std::vector<std::string> args{"python3", script, root, log_};
    if (!cert.empty()) {
      args.push_back(cert);
      args.push_back(key);
      scheme_ = "https";
    }
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ReadPort(out[0]);
    ::close(out[0]);
  }
  ~UpdateServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  bool running() const { return port_ > 0; }
  std::string base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
  // Every request target so far ("/kestrel/upgrade3.xml?r=123"), in order.
  std::vector<std::string> Requests() const { return Lines(log_); }
  // The caching, agent and encoding headers of every request ("Pragma: no-cache").
  std::vector<std::string> Headers() const { return Lines(log_ + ".headers"); }

 private:
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The server prints "PORT <n>" once it listens; 20 s is far beyond a start.
  void ReadPort(int fd) {
    std::string text;
    char buffer[64];
    while (text.find('\n') == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20'000) <= 0) return;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) return;
      text.append(buffer, static_cast<size_t>(got));
    }
    std::istringstream line(text);
    std::string word;
    line >> word >> port_;
  }

  std::string log_;
  std::string scheme_ = "http";
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace caldera::testing
