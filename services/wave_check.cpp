/*
 * Walks the RIFF chunks in file order and decides at the first data chunk, which must be non-empty
 * and come after a playable format chunk. Chunks of other kinds are stepped over by their stated
 * length. No samples are decoded.
 */
#include "services/wave_check.h"

#include <cstdint>

namespace caldera {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr uint32_t kMinFormatBytes = 16;
constexpr uint16_t kMaxChannels = 8;

// The caller makes sure that at + width lies inside bytes. The bytes 44 AC (hex) give 0xAC44,
// which is 44100.
uint32_t Little(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// Reads up to offset 15, so the chunk must hold at least kMinFormatBytes; IsPlayableWave checks
// that first.
bool FormatPlayable(std::string_view chunk) {
  const auto format = static_cast<uint16_t>(Little(chunk, 0, 2));
  const auto channels = static_cast<uint16_t>(Little(chunk, 2, 2));
  const uint32_t rate = Little(chunk, 4, 4);
  const auto bits = static_cast<uint16_t>(Little(chunk, 14, 2));
  const bool knownFormat = format == kFormatPcm || format == kFormatFloat || format == kFormatExtensible;
  const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return knownFormat && channels >= 1 && channels <= kMaxChannels && rate > 0 && knownBits;
}

}  // namespace

bool IsPlayableWave(std::string_view bytes) {
  if (bytes.size() < kRiffHeaderBytes || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
  bool formatSeen = false;
  for (size_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t length = Little(bytes, at + 4, 4);
    const size_t body = at + kChunkHeaderBytes;
    // The loop condition keeps body within the size, so this subtraction cannot wrap.
    if (length > bytes.size() - body) return false;
    if (id == "fmt ") {
      if (length < kMinFormatBytes || !FormatPlayable(bytes.substr(body, length))) return false;
      formatSeen = true;
    } else if (id == "data") {
      return formatSeen && length > 0;
    }
    // A body at 20 with length 5 puts the next header at 26.
    at = body + length + (length & 1);  // chunks are padded to even lengths
  }
  return false;
}

}  // namespace caldera
