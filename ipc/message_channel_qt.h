#pragma once
// Drives a ChannelServer from the Qt event loop: one QSocketNotifier on the
// listening socket, one per open connection and a timer that drops silent
// connections. Requests are handled on the UI thread, like window messages.
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "ipc/message_channel_linux.h"

namespace caldera {

class ChannelNotifierQt {
 public:
  // server must outlive this object; does nothing when it is not listening.
  explicit ChannelNotifierQt(ChannelServer& server);
  ~ChannelNotifierQt();
  ChannelNotifierQt(const ChannelNotifierQt&) = delete;
  ChannelNotifierQt& operator=(const ChannelNotifierQt&) = delete;

  // The fds watched now: the server's open connections that still have to
  // send their request.
  std::vector<int> watchedConnections() const;

 private:
  void OnListenReady();
  void OnConnectionReady(int fd);
  void OnSilenceDue();
  void ArmSilenceTimer();
  void Forget(int fd);

  ChannelServer& server_;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  std::map<int, std::unique_ptr<QSocketNotifier>> connectionNotifiers_;
  QTimer silenceTimer_;
};

}  // namespace caldera
