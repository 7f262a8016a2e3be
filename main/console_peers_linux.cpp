// The command-line peers of a running instance: the sensor feed printed as
// JSON lines, and one message sent with its result printed.
#include <poll.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/single_instance_linux.h"
#include "ipc/channel_client_linux.h"
#include "ipc/feed_client_linux.h"
#include "main/console_options.h"
#include "main/exit_signals_linux.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

constexpr auto kPeerTimeout = std::chrono::seconds(5);

// The sockets a running instance of this user may listen on, in the order
// the program itself tries its folders. Looking creates no folder.
std::vector<std::string> InstanceSockets() {
  const std::string userName = CurrentUserName();
  std::vector<std::string> sockets;
  for (const std::string& folder : InstanceFolders(InstanceEnvironment::FromProcess(), FolderSearch::kExistingOnly)) {
    sockets.push_back(InstancePathsFor(folder, userName, kInstanceNameSuffix).socketPath);
  }
  return sockets;
}

// Runs reach(path, failure) on each socket in turn until one answers, with
// no trial connection before it. Returns the socket that answered; when none
// did, says why on stderr: the first one that took the connection but did
// not answer, else a socket of another user, else no instance at all.
template <typename Reach>
std::optional<std::string> ReachRunningInstance(const Reach& reach) {
  std::optional<std::string> otherUsers;
  for (const std::string& path : InstanceSockets()) {
    ChannelFailure failure = ChannelFailure::kNobody;
    if (reach(path, &failure)) return path;
    if (failure == ChannelFailure::kNoReply) {
      std::fputs(kNoReplyText, stderr);
      return std::nullopt;
    }
    if (failure == ChannelFailure::kOtherUser && !otherUsers) otherUsers = path;
  }
  if (otherUsers) {
    std::fprintf(stderr, kOtherUsersSocketFormat, otherUsers->c_str());
  } else {
    std::fputs(kNoRunningInstanceText, stderr);
  }
  return std::nullopt;
}

enum class PrintResult { kPrinted, kOutputClosed, kOutputFailed };

// kOutputClosed when the reader has gone (a closed pipe), kOutputFailed on
// any other write error (a full disk).
PrintResult PrintRecord(const SensorFeedValues& v) {
  std::printf("{\"cpu\":%" PRId32 ",\"board\":%" PRId32 ",\"gpu\":%" PRId32 ",\"disk\":%" PRId32 ",\"usage\":%" PRId32
              ",\"memory\":%" PRId32 "}\n",
              v.cpu, v.board, v.gpu, v.disk, v.usage, v.memory);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return PrintResult::kPrinted;
  if (errno == EPIPE) return PrintResult::kOutputClosed;
  std::fprintf(stderr, kOutputWriteFailedFormat, std::strerror(errno));
  return PrintResult::kOutputFailed;
}

// Why --feed stopped printing.
enum class FeedEnd {
  kCountReached,
  kStopSignal,    // Ctrl-C or SIGTERM
  kOutputClosed,  // the reader went away (`caldera --feed | head -1`)
  kOutputFailed,  // the output cannot be written (a full disk)
  kStreamEnded,   // the program closed the subscription, or it failed
};

// Prints records until count is reached, the output is closed, the stream
// ends, or stopFd (when not -1) becomes readable.
FeedEnd PrintFeed(FeedClient& client, std::optional<uint64_t> count, int stopFd) {
  uint64_t printed = 0;
  std::vector<SensorFeedValues> records;
  while (!count || printed < *count) {
    pollfd fds[2] = {{client.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int ready = poll(fds, stopFd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return FeedEnd::kStreamEnded;
    if (stopFd >= 0 && fds[1].revents != 0) return FeedEnd::kStopSignal;
    records.clear();
    const FeedClient::Status status = client.ReadAvailable(records);
    for (const SensorFeedValues& record : records) {
      if (count && printed == *count) break;
      switch (PrintRecord(record)) {
        case PrintResult::kPrinted: break;
        case PrintResult::kOutputClosed: return FeedEnd::kOutputClosed;
        case PrintResult::kOutputFailed: return FeedEnd::kOutputFailed;
      }
      ++printed;
    }
    if (status != FeedClient::Status::kOpen && (!count || printed < *count)) return FeedEnd::kStreamEnded;
  }
  return FeedEnd::kCountReached;
}

}  // namespace

int RunFeed(std::optional<uint64_t> count) {
  // A reader that closes the pipe (`caldera --feed | head -1`) ends the
  // feed through the failed write, so the subscription is still cancelled.
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C and SIGTERM end the feed through the same cancel as --count.
  ExitSignalPipe exitSignals;
  FeedClient client;
  const std::optional<std::string> path =
      ReachRunningInstance([&client](const std::string& socket, ChannelFailure* failure) {
        return client.Subscribe(socket, kPeerTimeout, failure);
      });
  if (!path) return 1;
  const FeedEnd end = PrintFeed(client, count, exitSignals.installed() ? exitSignals.readFd() : -1);
  if (end == FeedEnd::kStreamEnded) {
    // The program closed the stream: a newer subscriber replaced this one,
    // or the instance ended. A cancel now would end the newer feed, and
    // with it a hidden provider, so none is sent.
    std::fputs(kFeedEndedText, stderr);
    return 1;
  }
  // Ending the subscription also ends an instance that runs only as a data
  // provider, as the suite's own subscribers do.
  CancelFeed(*path, kPeerTimeout);
  return end == FeedEnd::kOutputFailed ? 1 : 0;
}

int RunMessage(uint32_t number, int64_t lParam) {
  std::optional<int64_t> result;
  const auto answered = [&](const std::string& socket, ChannelFailure* failure) {
    result = SendChannelMessage(socket, {number, 0, lParam, {}}, kPeerTimeout, failure);
    return result.has_value();
  };
  if (!ReachRunningInstance(answered)) return 1;
  std::printf("%" PRId64 "\n", *result);
  return 0;
}

}  // namespace caldera
