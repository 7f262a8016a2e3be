#pragma once
// A private PulseAudio server with nothing but a null sink, a recorder on
// the sink's monitor that tells sound from silence, and the child processes
// they run as: for the tests that hear what the alarm plays, in this process
// or in a program the test starts.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace caldera::testing {

// A child process; ended with SIGTERM (then SIGKILL) and reaped on destruction.
// Its input and errors are /dev/null, its output a file or /dev/null.
class ChildProcess {
 public:
  // env: added to (or replacing in) this process's environment. stdoutPath:
  // where its standard output goes ("" keeps ours); its errors go to /dev/null.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
               const std::string& stdoutPath = "") {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : env) merged[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : merged) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    // A test that dies leaves no server behind for long: timeout ends it.
    argCopy.insert(argCopy.begin(), {"timeout", "300"});
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child holds none of the test's own output: a runner reading it to
    // the end must not wait for a server left behind.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    if (kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

inline bool ProgramInstalled(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs the Qt event loop until done() or the time is up.
inline bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// pulseaudio with nothing but a null sink and a socket in a private folder.
// Every client that this process makes afterwards talks to it.
class PrivateSoundServer {
 public:
  static constexpr const char* kSink = "caldera_null";

  PrivateSoundServer() {
    if (!ProgramInstalled("pulseaudio") || !ProgramInstalled("parec")) return;
    socket_ = dir_.File("native");
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "-n",
                                 "--disable-shm=yes", std::string("-Lmodule-null-sink sink_name=") + kSink,
                                 "-Lmodule-native-protocol-unix auth-anonymous=1 socket=" + socket_},
        std::map<std::string, std::string>{{"HOME", dir_.path()},
                                           {"XDG_RUNTIME_DIR", dir_.path()},
                                           {"PULSE_RUNTIME_PATH", dir_.File("run")},
                                           {"PULSE_STATE_PATH", dir_.File("state")},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/caldera-test-bus"}});
    for (int i = 0; i < 500 && !Answers(); ++i) usleep(10000);
    if (Answers()) setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
  }

  bool ready() const { return !socket_.empty() && Answers(); }
  std::string address() const { return "unix:" + socket_; }

 private:
  bool Answers() const {
    struct stat st {};
    if (stat(socket_.c_str(), &st) != 0) return false;
    return std::system(("PULSE_SERVER=unix:" + socket_ + " pactl info >/dev/null 2>&1").c_str()) == 0;
  }

  TempFolder dir_;
  std::string socket_;
  std::unique_ptr<ChildProcess> server_;
};

// Records the null sink's monitor as unsigned 8-bit mono at 8 kHz into a
// file. The monitor delivers zeros while nothing plays.
class SinkRecorder {
 public:
  static constexpr int kAudible = 20;      // of 128; the alarm peaks near 100
  static constexpr size_t kSecond = 8000;  // samples

  explicit SinkRecorder(const PrivateSoundServer& server)
      : path_(dir_.File("monitor.raw")),
        parec_({"parec", "--server=" + server.address(), "-d", std::string(PrivateSoundServer::kSink) + ".monitor",
                "--raw", "--format=u8", "--channels=1", "--rate=8000", "--latency-msec=20"},
               {}, path_) {}

  // Reads what arrived since the last call: true when any of it was loud.
  bool ScanForSound() {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(std::streamoff(consumed_));
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    consumed_ += data.size();
    bool loud = false;
    for (const char c : data) {
      const bool sample = std::abs(int(uint8_t(c)) - 128) >= kAudible;
      loud = loud || sample;
      quietRun_ = sample ? 0 : quietRun_ + 1;
      if (sample) {
        if (!firstLoud_) firstLoud_ = recorded_;
        lastLoud_ = recorded_;
      }
      ++recorded_;
    }
    return loud;
  }

  // Recorded seconds from the first loud sample to the last one so far.
  double LoudSpanSeconds() const { return firstLoud_ ? double(lastLoud_ - *firstLoud_ + 1) / kSecond : 0.0; }

  // Waits until something loud arrives.
  bool HearsSound(std::chrono::milliseconds limit) {
    return SpinUntil([&] { return ScanForSound(); }, limit);
  }

  // Waits for one recorded second of silence in a row.
  bool FallsSilent(std::chrono::milliseconds limit) {
    quietRun_ = 0;
    return SpinUntil(
        [&] {
          ScanForSound();
          return quietRun_ >= kSecond;
        },
        limit);
  }

 private:
  TempFolder dir_;
  std::string path_;
  ChildProcess parec_;
  size_t consumed_ = 0;
  size_t quietRun_ = 0;
  size_t recorded_ = 0;  // samples scanned
  std::optional<size_t> firstLoud_;
  size_t lastLoud_ = 0;
};

}  // namespace caldera::testing
