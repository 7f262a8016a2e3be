/*
 * Run splits the command, spawns it and gives the child to a watcher thread. The watcher polls
 * until the command exits, times out or the runner stops, and sets done as its last act;
 * ReapFinished then joins the thread and erases the entry. Only done and stopping_ change hands
 * between threads as atomics; the list, the refused texts and the root flag have no lock and
 * belong to the calling thread.
 */
#include "services/alarm_command_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "model/user_texts.h"
#include "services/autostart_entry.h"

extern char** environ;

namespace caldera {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollStep = 25ms;
constexpr auto kTermGrace = 1s;

std::vector<std::string> MergedEnvironment(const AlarmCommandEnvironment& added) {
  std::map<std::string, std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    // Splitting at the first '=' keeps later ones in the value. Keying by name lets the added
    // variables below replace inherited ones instead of appearing twice.
    if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : added) merged[name] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers borrow the strings' buffers, so texts must stay alive and unchanged while they
  // are used.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// 0 and the child's id, or the error number.
int Spawn(std::vector<std::string> arguments, std::vector<std::string> environment, pid_t& pid) {
  std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec and the mask is inherited, so both are reset;
  // otherwise SIGTERM might not reach the command.
  for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 makes the child leader of a new group whose id is its pid, which the negative pids in
  // Watch depend on.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

bool Reaped(pid_t pid) {
  const pid_t result = waitpid(pid, nullptr, WNOHANG);
  // ECHILD means there is nothing left to wait for, and counting it as reaped keeps the polling
  // from going on forever. Other errors mean try again.
  return result == pid || (result < 0 && errno == ECHILD);
}

}  // namespace

AlarmCommandRunnerLinux::AlarmCommandRunnerLinux(Parts parts) : parts_(std::move(parts)) {}

AlarmCommandRunnerLinux::~AlarmCommandRunnerLinux() {
  // Set before the first join, so all watchers begin ending their commands at once rather than one
  // after another.
  stopping_ = true;
  for (Child& child : children_) child.watcher.join();
}

void AlarmCommandRunnerLinux::Refuse(const std::string& command, const std::string& reason) {
  // insert reports false for a text already refused, which silences repeats.
  if (!refused_.insert(command).second) return;
  char text[2048];
  std::snprintf(text, sizeof text, kAlarmCommandFailedFormat, command.c_str(), reason.c_str());
  std::fprintf(stderr, "caldera: %s\n", text);
  if (parts_.notice) parts_.notice(text);
}

void AlarmCommandRunnerLinux::Run(const std::string& command, const AlarmCommandEnvironment& environment) {
  ReapFinished();
  if (parts_.runsAsRoot) {
    if (!rootNoted_) std::fputs("caldera: the alarm command is never run as root\n", stderr);
    rootNoted_ = true;
    return;
  }
  const std::optional<std::vector<std::string>> arguments = SplitExecValue(command);
  if (!arguments || arguments->empty()) {
    Refuse(command, kAlarmCommandBadQuoting);
    return;
  }
  pid_t pid = -1;
  if (const int error = Spawn(*arguments, MergedEnvironment(environment), pid); error != 0) {
    Refuse(command, std::strerror(error));
    return;
  }
  // A list keeps its elements in place, so the reference the watcher holds survives other entries
  // being added or erased. The pid is set before the thread starts and needs no lock.
  Child& child = children_.emplace_back();
  child.pid = pid;
  child.watcher = std::thread([this, &child] { Watch(child); });
}

// Polls: a command runs seldom and briefly, and a pidfd would not outlive
// the time-out any better.
void AlarmCommandRunnerLinux::Watch(Child& child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(parts_.timeoutMs);
  while (!Reaped(child.pid)) {
    if (stopping_ || std::chrono::steady_clock::now() >= deadline) {
      // The negative pid signals the whole group, including processes the command started. The
      // child is not yet reaped, so its id cannot have been reused.
      kill(-child.pid, SIGTERM);
      const auto grace = std::chrono::steady_clock::now() + kTermGrace;
      bool gone = false;
      while (!(gone = Reaped(child.pid)) && std::chrono::steady_clock::now() < grace) {
        std::this_thread::sleep_for(kPollStep);
      }
      if (!gone) {
        kill(-child.pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block; it collects the child so that no
        // zombie remains.
        waitpid(child.pid, nullptr, 0);
      }
      break;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  // Nothing may touch child after this, as the entry can be erased once the thread is joined.
  child.done = true;
}

void AlarmCommandRunnerLinux::ReapFinished() {
  for (auto it = children_.begin(); it != children_.end();) {
    if (it->done) {
      // Destroying a thread that is still joinable would terminate the program, so the join comes
      // before the erase.
      it->watcher.join();
      it = children_.erase(it);
    } else {
      ++it;
    }
  }
}

int AlarmCommandRunnerLinux::running() {
  ReapFinished();
  return int(children_.size());
}

}  // namespace caldera
