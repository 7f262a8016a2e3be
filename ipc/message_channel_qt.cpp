#include "ipc/message_channel_qt.h"

namespace caldera {

ChannelNotifierQt::ChannelNotifierQt(ChannelServer& server) : server_(server) {
  server_.SetCloseListener([this](int fd) { Forget(fd); });
  if (server_.listenFd() < 0) return;
  listenNotifier_ = std::make_unique<QSocketNotifier>(server_.listenFd(), QSocketNotifier::Read);
  QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, [this] { OnListenReady(); });
}

ChannelNotifierQt::~ChannelNotifierQt() {
  server_.SetCloseListener({});
  for (auto& [fd, notifier] : connectionNotifiers_) delete notifier;
}

void ChannelNotifierQt::OnListenReady() {
  for (const int fd : server_.AcceptPending()) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connectionNotifiers_[fd] = notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, [this, fd] { OnConnectionReady(fd); });
    // Bytes may have arrived before the notifier existed.
    OnConnectionReady(fd);
  }
}

void ChannelNotifierQt::OnConnectionReady(int fd) { server_.ServiceConnection(fd); }

// The server is about to close fd: stop watching it now, delete the notifier
// once its own signal (which may be the caller) has returned.
void ChannelNotifierQt::Forget(int fd) {
  const auto it = connectionNotifiers_.find(fd);
  if (it == connectionNotifiers_.end()) return;
  it->second->setEnabled(false);
  it->second->deleteLater();
  connectionNotifiers_.erase(it);
}

}  // namespace caldera
