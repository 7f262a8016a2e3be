#pragma once
// The subscriber's side of the sensor feed: one connection that subscribes
// and then reads the feed's frames as they come.
#include <chrono>
#include <string>
#include <vector>

#include "ipc/channel_client_linux.h"
#include "ipc/message_channel.h"
#include "model/sensor_feed_record.h"

namespace caldera {

class FeedClient {
 public:
  enum class Status { kOpen, kClosed, kMalformed };

  FeedClient() = default;
  FeedClient(const FeedClient&) = delete;
  FeedClient& operator=(const FeedClient&) = delete;
  ~FeedClient();

  // Connects to the server at path, subscribes and takes its reply, all
  // within timeout. False when no server of this user answered; failure,
  // when given, then says why.
  bool Subscribe(const std::string& path, std::chrono::milliseconds timeout, ChannelFailure* failure = nullptr);
  // Readable when frames (or the end of the stream) have arrived.
  int fd() const { return fd_; }
  // Reads what has arrived without waiting and appends the record of every
  // whole feed frame; frames of other kinds are skipped.
  Status ReadAvailable(std::vector<SensorFeedValues>& records);

 private:
  int fd_ = -1;
  FrameStreamDecoder decoder_;
};

// The copied-data message with data kind 0: ends whatever subscription the
// server at path holds (and a hidden instance with it). False when no server
// of this user answered.
bool CancelFeed(const std::string& path, std::chrono::milliseconds timeout);

}  // namespace caldera
