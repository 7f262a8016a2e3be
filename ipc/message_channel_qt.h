#pragma once
// Drives a ChannelServer from the Qt event loop: one QSocketNotifier on the
// listening socket and one per open connection. Requests are handled on the
// UI thread, like window messages.
#include <QSocketNotifier>

#include <map>
#include <memory>

#include "ipc/message_channel_linux.h"

namespace caldera {

class ChannelNotifierQt {
 public:
  // server must outlive this object; does nothing when it is not listening.
  explicit ChannelNotifierQt(ChannelServer& server);
  ~ChannelNotifierQt();
  ChannelNotifierQt(const ChannelNotifierQt&) = delete;
  ChannelNotifierQt& operator=(const ChannelNotifierQt&) = delete;

 private:
  void OnListenReady();
  void OnConnectionReady(int fd);
  void Forget(int fd);

  ChannelServer& server_;
  std::unique_ptr<QSocketNotifier> listenNotifier_;
  std::map<int, QSocketNotifier*> connectionNotifiers_;
};

}  // namespace caldera
