/*
 * Looks up a message's handler by number and returns its result.
 */
#include "ipc/message_channel_dispatch.h"

namespace caldera {

void MessageDispatcher::Register(uint32_t number, Handler handler) { handlers_[number] = std::move(handler); }

int64_t MessageDispatcher::Dispatch(const ChannelMessage& message) const {
  const auto it = handlers_.find(message.number);
  // An empty handler also yields 0; calling an empty std::function would throw.
  return it != handlers_.end() && it->second ? it->second(message) : 0;
}

}  // namespace caldera
