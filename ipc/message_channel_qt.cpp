#include "ipc/message_channel_qt.h"

#include <algorithm>
#include <chrono>

namespace caldera {

ChannelNotifierQt::ChannelNotifierQt(ChannelServer& server) : server_(server) {
  server_.SetCloseListener([this](int fd) { Forget(fd); });
  silenceTimer_.setSingleShot(true);
  QObject::connect(&silenceTimer_, &QTimer::timeout, [this] { OnSilenceDue(); });
  if (server_.listenFd() < 0) return;
  listenNotifier_ = std::make_unique<QSocketNotifier>(server_.listenFd(), QSocketNotifier::Read);
  QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, [this] { OnListenReady(); });
}

ChannelNotifierQt::~ChannelNotifierQt() { server_.SetCloseListener({}); }

// One batch per activation: a longer backlog fires the notifier again on the
// next turn of the loop, after the timers and windows had theirs.
void ChannelNotifierQt::OnListenReady() {
  const std::vector<int> accepted = server_.AcceptPending();
  // Every fd here is open and unwatched: the server closed (and so made us
  // forget) any earlier connection that had the same number.
  for (const int fd : accepted) {
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, fd] { OnConnectionReady(fd); });
    connectionNotifiers_[fd] = std::move(notifier);
  }
  // A request that came whole with its connection raises no further read event.
  server_.AnswerCompleteRequests();
  ArmSilenceTimer();
}

void ChannelNotifierQt::OnConnectionReady(int fd) {
  server_.ServiceConnection(fd);
  ArmSilenceTimer();
}

void ChannelNotifierQt::OnSilenceDue() {
  server_.DropSilent();
  ArmSilenceTimer();
}

void ChannelNotifierQt::ArmSilenceTimer() {
  const auto due = server_.NextSilenceDeadline();
  if (!due) {
    silenceTimer_.stop();
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - ChannelServer::Clock::now());
  silenceTimer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

std::vector<int> ChannelNotifierQt::watchedConnections() const {
  std::vector<int> fds;
  for (const auto& entry : connectionNotifiers_) fds.push_back(entry.first);
  return fds;
}

// The server no longer reads fd (and may be about to close it): stop watching
// it now, delete the notifier once its own signal (which may be the caller)
// has returned.
void ChannelNotifierQt::Forget(int fd) {
  const auto it = connectionNotifiers_.find(fd);
  if (it == connectionNotifiers_.end()) return;
  QSocketNotifier* notifier = it->second.release();
  notifier->setEnabled(false);
  notifier->deleteLater();
  connectionNotifiers_.erase(it);
}

}  // namespace caldera
