// The built-in alarm sound as embedded: its format, its length, and that it
// is two clear tones taking turns, not noise or silence.
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "service_test_support.h"

namespace caldera {
namespace {

uint32_t U32(const QByteArray& b, int at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const QByteArray& b, int at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

QByteArray EmbeddedWave() {
  testing::ServiceTestEnvironment::Get();
  QFile file(":/wave/284.wav");
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative strength of one frequency in samples [from, from + n) (Goertzel).
double Power(const QByteArray& wave, int from, int n, double hz) {
  const double k = 2.0 * std::cos(2.0 * M_PI * hz / 8000.0);
  double s1 = 0, s2 = 0;
  for (int i = 0; i < n; ++i) {
    const double s0 = (uint8_t(wave[44 + from + i]) - 128.0) + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / (double(n) * n);
}

TEST(AlarmWave, IsPcmMonoEightKilohertzEightBitWith15939DataBytes) {
  const QByteArray wave = EmbeddedWave();
  ASSERT_GE(wave.size(), 44);
  EXPECT_EQ(wave.left(4), "RIFF");
  EXPECT_EQ(U32(wave, 4), uint32_t(wave.size() - 8));
  EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(wave, 16), 16u);
  EXPECT_EQ(U16(wave, 20), 1);  // PCM
  EXPECT_EQ(U16(wave, 22), 1);  // mono
  EXPECT_EQ(U32(wave, 24), 8000u);
  EXPECT_EQ(U32(wave, 28), 8000u);
  EXPECT_EQ(U16(wave, 32), 1);
  EXPECT_EQ(U16(wave, 34), 8);
  EXPECT_EQ(wave.mid(36, 4), "data");
  EXPECT_EQ(U32(wave, 40), 15939u);
  EXPECT_EQ(wave.size(), 44 + 15939 + 1);  // padded to an even chunk
}

TEST(AlarmWave, AlternatesTwoTonesEveryQuarterSecondAndStartsAndEndsQuietly) {
  const QByteArray wave = EmbeddedWave();
  ASSERT_EQ(wave.size(), 44 + 15939 + 1);
  for (int burst = 0; burst < 7; ++burst) {
    const int from = burst * 2000 + 200;  // past the ramps
    const double high = Power(wave, from, 1600, 960.0);
    const double low = Power(wave, from, 1600, 770.0);
    const double noise = Power(wave, from, 1600, 2300.0);
    const double tone = burst % 2 == 0 ? high : low;
    const double other = burst % 2 == 0 ? low : high;
    EXPECT_GT(tone, 100 * other) << "burst " << burst;
    EXPECT_GT(tone, 100 * noise) << "burst " << burst;
    EXPECT_GT(tone, 400.0) << "burst " << burst << " is too quiet";
  }
  // The loop restarts without a click: both ends sit at the midpoint.
  EXPECT_NEAR(uint8_t(wave[44]), 128, 1);
  EXPECT_NEAR(uint8_t(wave[44 + 15938]), 128, 2);
}

}  // namespace
}  // namespace caldera
