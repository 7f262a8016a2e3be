// What a feed subscriber reads from the socket: any bytes, in any cuts. The
// stream decoder must never read out of bounds, must give the same frames
// however the bytes are cut, and every frame it gives must encode back to
// the bytes it came from, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "ipc/message_channel.h"

namespace {

std::vector<uint8_t> Drain(caldera::FrameStreamDecoder& stream) {
  std::vector<uint8_t> encoded;
  while (auto frame = stream.Next()) {
    const auto bytes = caldera::EncodeRequest(*frame);
    encoded.insert(encoded.end(), bytes.begin(), bytes.end());
  }
  return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t step = 1 + data[0] % 64;  // the cut for the second pass
  const std::span<const uint8_t> bytes(data + 1, size - 1);

  caldera::FrameStreamDecoder whole;
  const bool wholeOk = whole.Feed(bytes);
  caldera::FrameStreamDecoder cut;
  bool cutOk = true;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    cutOk = cut.Feed(bytes.subspan(at, std::min(step, bytes.size() - at))) && cutOk;
  }
  if (wholeOk != cutOk || whole.malformed() != cut.malformed()) std::abort();

  const auto a = Drain(whole);
  const auto b = Drain(cut);
  if (a != b) std::abort();
  if (a.size() > bytes.size() || !std::equal(a.begin(), a.end(), bytes.begin())) std::abort();
  return 0;
}
