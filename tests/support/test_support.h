#pragma once
// Helpers for the channel and instance tests: a thread that serves a
// ChannelServer the way the event loop does, a flood of local connections,
// the Qt event loop and its warnings.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ipc/message_channel_linux.h"

namespace caldera::testing {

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
      server_.DropSilent();
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents) {
        const std::vector<int> accepted = server_.AcceptPending();
        open_.insert(accepted.begin(), accepted.end());
        server_.AnswerCompleteRequests();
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

// A client socket connected to path, or -1 (nobody listens; for a
// non-blocking connect also a full backlog).
inline int ConnectUnix(const std::string& path, int extraFlags = 0) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | extraFlags, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A socket connected to path without blocking, or -1.
inline int ConnectNonBlocking(const std::string& path) { return ConnectUnix(path, SOCK_NONBLOCK); }

// A child process that becomes the user nobody (the test runs as root),
// sends request to the socket at path and waits for an answer. It exits with
// 0 when none came, 1 on an answer, 3 when it could not change user and 4
// when it could not connect. It only calls what is safe after fork beside
// other threads.
inline pid_t ForkStrangerSending(const std::string& path, const std::vector<uint8_t>& request) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
  const int fd = ConnectUnix(path);
  if (fd < 0) _exit(4);
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  uint8_t reply[64];
  _exit(recv(fd, reply, sizeof(reply), 0) > 0 ? 1 : 0);
}

// A listener that never accepts, with its backlog filled up: a hung program's
// socket.
class FullBacklogListener {
 public:
  explicit FullBacklogListener(std::string path) : path_(std::move(path)) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path_.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd_, 0) != 0) return;
    while (queued_.size() < 1000) {
      const int fd = ConnectNonBlocking(path_);
      if (fd < 0) {
        full_ = true;
        break;
      }
      queued_.push_back(fd);
    }
  }
  ~FullBacklogListener() {
    Close();
    for (const int fd : queued_) close(fd);
    unlink(path_.c_str());
  }
  bool full() const { return full_; }
  // Stops listening; a connect blocked on the backlog then fails.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool full_ = false;
  std::vector<int> queued_;
};

// Runs call on a thread of its own and waits up to limit for its result. When
// it has not returned by then, release() must make it return, and the result
// is nullopt: a test of a call that might hang fails instead of hanging.
template <class Call>
auto RunBounded(Call call, std::chrono::milliseconds limit, const std::function<void()>& release)
    -> std::optional<decltype(call())> {
  std::promise<decltype(call())> result;
  auto future = result.get_future();
  std::thread thread([&] { result.set_value(call()); });
  const bool returned = future.wait_for(limit) == std::future_status::ready;
  if (!returned) release();
  thread.join();
  if (!returned) return std::nullopt;
  return future.get();
}

// Opens connections to path as fast as it can on its own thread, as a
// misbehaving local program of the same user would: most say nothing, every
// fourth sends half a header. Keeps the newest `held` open.
class ConnectionFlood {
 public:
  explicit ConnectionFlood(std::string path, std::size_t held = 64) : path_(std::move(path)), held_(held) {
    thread_ = std::thread([this] { Loop(); });
  }
  ~ConnectionFlood() {
    stop_ = true;
    thread_.join();
  }
  std::size_t made() const { return made_; }

 private:
  void Loop() {
    static const uint8_t kHalfHeader[10] = {'K', 'C', 'R', 'Q', 0x6E, 0x05, 0, 0, 0, 0};
    std::deque<int> open;
    while (!stop_) {
      const int fd = ConnectNonBlocking(path_);
      if (fd < 0) {
        std::this_thread::yield();  // backlog full: knock again at once
        continue;
      }
      if (made_++ % 4 == 3) send(fd, kHalfHeader, sizeof(kHalfHeader), MSG_NOSIGNAL | MSG_DONTWAIT);
      open.push_back(fd);
      if (open.size() > held_) {
        close(open.front());
        open.pop_front();
      }
    }
    for (const int fd : open) close(fd);
  }

  std::string path_;
  std::size_t held_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> made_{0};
  std::thread thread_;
};

// The one Qt application of a test program that drives Qt objects.
inline QCoreApplication& CoreApp() {
  static QCoreApplication* app = [] {
    static int argc = 1;
    static char name[] = "caldera-tests";
    static char* argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
  }();
  return *app;
}

// Runs the Qt event loop of this thread until done() holds or limit passed;
// returns done().
inline bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  CoreApp();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done() || std::chrono::steady_clock::now() >= deadline) loop.quit();
  });
  check.start(5);
  if (!done()) loop.exec();
  return done();
}

// Collects the warnings Qt prints while the object lives.
class QtWarnings {
 public:
  QtWarnings() {
    {
      std::lock_guard lock(mutex());
      lines().clear();
    }
    previous_ = qInstallMessageHandler(&QtWarnings::Record);
  }
  ~QtWarnings() { qInstallMessageHandler(previous_); }
  static std::vector<std::string> Lines() {
    std::lock_guard lock(mutex());
    return lines();
  }

 private:
  static void Record(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    std::lock_guard lock(mutex());
    if (lines().size() < 100) lines().push_back(text.toStdString());
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }

  QtMessageHandler previous_ = nullptr;
};

}  // namespace caldera::testing
