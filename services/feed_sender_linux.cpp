/*
 * Packs the shared sensor records, as they stand at the call, into one encoded request frame
 * carrying the sender's id.
 */
#include "services/feed_sender_linux.h"

#include "ipc/message_channel.h"
#include "model/sensor_feed_record.h"

namespace caldera {

std::vector<uint8_t> FeedSender::BuildFrame() const {
  const SensorFeedBytes record = EncodeSensorFeed(FeedValuesOf(records_));
  return EncodeRequest({WM_COPYDATA_MESSAGE, senderId_, kFeedDataId, {record.begin(), record.end()}});
}

}  // namespace caldera
