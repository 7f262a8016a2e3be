// Requests from any local peer of the same user: the decoder must never read
// out of bounds, must agree with itself however the bytes are split, and a
// decoded request must encode back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ipc/message_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t split = data[0] % (size);
  const std::span<const uint8_t> bytes(data + 1, size - 1);

  caldera::RequestDecoder whole;
  const auto wholeStatus = whole.Feed(bytes);
  caldera::RequestDecoder parts;
  const std::size_t first = std::min(split, bytes.size());
  parts.Feed(bytes.first(first));
  const auto partsStatus = parts.Feed(bytes.subspan(first));
  if (wholeStatus != partsStatus) std::abort();

  if (wholeStatus == caldera::RequestDecoder::Status::kComplete) {
    if (!(whole.message() == parts.message())) std::abort();
    const auto encoded = caldera::EncodeRequest(whole.message());
    if (encoded.size() > bytes.size() || !std::equal(encoded.begin(), encoded.end(), bytes.begin())) std::abort();
  }
  (void)caldera::DecodeReply(bytes);
  return 0;
}
