// Writes the built-in alarm sound: a RIFF WAVE file, PCM, one channel,
// 8,000 samples per second, 8 bits per sample, 15,939 data bytes (about two
// seconds). The sound is a two-tone alarm: 960 Hz and 770 Hz alternating
// every quarter second, each burst shaped with short ramps so neither the
// tone changes nor the loop restart click.
//
// Usage: generate_alarm_wave OUTPUT.wav
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t kSampleRate = 8000;
constexpr uint32_t kDataBytes = 15939;
constexpr double kHighHz = 960.0;
constexpr double kLowHz = 770.0;
constexpr uint32_t kBurstSamples = kSampleRate / 4;
constexpr uint32_t kRampSamples = 80;  // 10 ms
constexpr double kAmplitude = 100.0;   // of 127 around the unsigned midpoint 128
constexpr double kPi = 3.14159265358979323846;

// A sine with a little third harmonic: brighter than a pure tone, like a
// piezo sounder, without the harshness of a square wave at 8 kHz.
double Tone(double hz, uint32_t n) {
  const double phase = 2.0 * kPi * hz * n / kSampleRate;
  return (std::sin(phase) + 0.25 * std::sin(3.0 * phase)) / 1.25;
}

double Envelope(uint32_t inBurst, uint32_t burstLength) {
  const uint32_t fromEnd = burstLength - 1 - inBurst;
  const uint32_t edge = inBurst < fromEnd ? inBurst : fromEnd;
  return edge >= kRampSamples ? 1.0 : double(edge) / kRampSamples;
}

std::vector<uint8_t> Samples() {
  std::vector<uint8_t> data(kDataBytes);
  for (uint32_t n = 0; n < kDataBytes; ++n) {
    const uint32_t burst = n / kBurstSamples;
    const uint32_t start = burst * kBurstSamples;
    const uint32_t length = start + kBurstSamples <= kDataBytes ? kBurstSamples : kDataBytes - start;
    const double hz = burst % 2 == 0 ? kHighHz : kLowHz;
    const double value = kAmplitude * Envelope(n - start, length) * Tone(hz, n - start);
    data[n] = uint8_t(std::lround(128.0 + value));
  }
  return data;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v));
  Put16(out, uint16_t(v >> 16));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> WaveFile() {
  const std::vector<uint8_t> data = Samples();
  const uint32_t pad = kDataBytes % 2;  // RIFF chunks are padded to even sizes
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put32(out, 4 + (8 + 16) + (8 + kDataBytes + pad));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate);  // bytes per second
  Put16(out, 1);            // block align
  Put16(out, 8);            // bits per sample
  PutTag(out, "data");
  Put32(out, kDataBytes);
  out.insert(out.end(), data.begin(), data.end());
  if (pad) out.push_back(0x80);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_alarm_wave OUTPUT.wav\n");
    return 2;
  }
  const std::vector<uint8_t> file = WaveFile();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
