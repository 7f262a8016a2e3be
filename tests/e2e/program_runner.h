#pragma once
// Starting the real program for the end-to-end tests: a child process with a
// chosen environment and its stderr in a file, killed if the test ends first;
// the program's own copy for each test, and the check of a child's stderr.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

extern char** environ;

namespace caldera::testing {

using namespace std::chrono_literals;

inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// A sanitizer report in a child's output is a fault of the program even when
// the child went on running or its exit was not looked at (a ThreadSanitizer
// report, for one, does not end the child unless halt_on_error is set).
inline void ExpectNoSanitizerReport(const std::string& stderrPath) {
  const std::string text = ReadText(stderrPath);
  for (const char* marker :
       {"ThreadSanitizer", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
    EXPECT_EQ(text.find(marker), std::string::npos) << "sanitizer report in " << stderrPath << ":\n" << text;
  }
}

// The program's own copy in a folder of its own: it keeps its settings file
// in config/ beside itself, so no run sees another's and none is left in the
// build folder. Its modules (sound, metrics) go with it, where the build
// tree keeps them: lib/caldera/ beside the program. A hard link where the file system
// allows one, else a copy.
inline void LinkOrCopy(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) {
    std::filesystem::copy_file(from, to);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all);
  }
}

inline std::string InstallProgramCopy(const TempFolder& folder) {
  const std::string copy = folder.File("caldera");
  LinkOrCopy(CALDERA_BINARY, copy);
  // Every module of the build: the sound one and the metrics one.
  const std::filesystem::path modules = std::filesystem::path(CALDERA_SOUND_MODULE_FILE).parent_path();
  std::filesystem::create_directories(folder.File("lib/caldera"));
  for (const auto& module : std::filesystem::directory_iterator(modules)) {
    LinkOrCopy(module.path().string(), folder.File("lib/caldera/" + module.path().filename().string()));
  }
  return copy;
}

// The user's registry store under configHome (XDG_CONFIG_HOME) says the
// graphics tip has been seen, so no tip comes up over the windows of a test
// about something else on a machine without a graphics temperature.
inline void MarkGraphicsTipSeen(const TempFolder& configHome) {
  WriteText(configHome.File("caldera/registry.ini"),
            "[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n");
}

class Program {
 public:
  // Environment changes: a value sets the variable, nullptr removes it.
  using EnvChanges = std::map<std::string, const char*>;

  // Its standard output goes to stdoutPath.
  Program(const std::vector<std::string>& args, const EnvChanges& changes, const std::string& stderrPath,
          const std::string& binary = CALDERA_BINARY, const std::string& stdoutPath = "/dev/null") {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
      if (value) env[name] = value;
      else env.erase(name);
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv{const_cast<char*>(binary.c_str())};
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    for (auto& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its standard output is not the test's: ctest waits for every holder of
    // that pipe, so a child outliving a test that died would hang the run.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  bool Running() {
    if (exited_) return false;
    return waitpid(pid_, &status_, WNOHANG) == 0 || (exited_ = true, false);
  }
  // The exit code, or -1 when it did not end in time or died from a signal.
  int WaitExit(std::chrono::milliseconds timeout = 15s) {
    if (!WaitUntil([this] { return !Running(); }, timeout)) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  void Kill(int signal) {
    kill(pid_, signal);
    WaitExit();
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

// The program on a test's own desktop: that display, the test's runtime and
// config folders, X11 only (no platform choice or Wayland socket taken from
// the test run), and the recorded machine under sysroot (nullptr: the real one).
inline Program::EnvChanges OwnDesktopEnv(const std::string& display, const TempFolder& runtime,
                                         const TempFolder& config, const char* sysroot) {
  return {{"CALDERA_SYSROOT", sysroot},
          {"DISPLAY", display.c_str()},
          {"XDG_RUNTIME_DIR", runtime.path().c_str()},
          {"XDG_CONFIG_HOME", config.path().c_str()},
          {"QT_QPA_PLATFORM", nullptr},
          {"WAYLAND_DISPLAY", nullptr}};
}

}  // namespace caldera::testing
