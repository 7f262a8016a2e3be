#pragma once
// The table from message number to handler that the main window answers
// requests with. A number without a handler is answered with 0, as a window
// answers a message it does not handle.
#include <cstdint>
#include <functional>
#include <map>

#include "ipc/message_channel.h"

namespace caldera {

class MessageDispatcher {
 public:
  using Handler = std::function<int64_t(const ChannelMessage&)>;

  // Replaces any handler registered for number.
  void Register(uint32_t number, Handler handler);
  int64_t Dispatch(const ChannelMessage& message) const;

 private:
  std::map<uint32_t, Handler> handlers_;
};

}  // namespace caldera
