#pragma once
// Helpers for the lifecycle tests: a private temporary folder and a thread that
// serves a ChannelServer the way the event loop does.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "ipc/message_channel_linux.h"

namespace caldera::testing {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/caldera-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Polls the listening socket and the open connections on its own thread; the
// server is touched by that thread only while it runs.
class ServingThread {
 public:
  explicit ServingThread(ChannelServer& server) : server_(server) {
    server_.SetCloseListener([this](int fd) { open_.erase(fd); });
    thread_ = std::thread([this] { Loop(); });
  }
  ~ServingThread() {
    stop_ = true;
    thread_.join();
    server_.SetCloseListener({});
  }

 private:
  void Loop() {
    while (!stop_) {
      std::vector<pollfd> fds{{server_.listenFd(), POLLIN, 0}};
      for (const int fd : open_) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents) {
        for (const int fd : server_.AcceptPending()) open_.insert(fd);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents) server_.ServiceConnection(fds[i].fd);
      }
    }
  }

  ChannelServer& server_;
  std::set<int> open_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace caldera::testing
