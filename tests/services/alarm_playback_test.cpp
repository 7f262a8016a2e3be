// The alarm on a real sound server: a private PulseAudio with a null sink.
// While the alarm is latched the sink receives the sound; after the stop it
// is silent; a file that cannot be played gives silence and no message.
#include <gtest/gtest.h>

#include <fstream>

#include "service_test_support.h"
#include "services/alarm_service.h"
#include "services/sound_player_qt.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using testing::ServiceTestEnvironment;
using testing::SinkRecorder;
using testing::SpinUntil;

class AlarmPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServiceTestEnvironment::Get().sound->ready()) GTEST_SKIP() << "pulseaudio could not be started";
    recorder_ = std::make_unique<SinkRecorder>(*ServiceTestEnvironment::Get().sound);
    records_.cores.push_back(std::make_unique<CoreRecord>());
  }

  bool HearsSound(std::chrono::milliseconds limit) { return recorder_->HearsSound(limit); }
  // A second of silence comes soon, and nothing loud follows it.
  bool StaysSilent() {
    if (!recorder_->FallsSilent(6s)) return false;
    return !recorder_->HearsSound(1s);
  }

  Settings settings_;
  SensorRecords records_;
  std::unique_ptr<SinkRecorder> recorder_;
};

TEST_F(AlarmPlaybackTest, LatchedAlarmSoundsInALoopAndTheUnderLimitReportSilencesIt) {
  SoundPlayerQt player;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;
  alarm.OnAlarmState(true);
  ASSERT_TRUE(HearsSound(10s));
  // Past the sound's own two seconds it still plays: it loops.
  SpinUntil([] { return false; }, 2500ms);
  recorder_->ScanForSound();
  EXPECT_TRUE(HearsSound(2s)) << "the sound did not loop";
  alarm.OnAlarmState(false);
  EXPECT_TRUE(StaysSilent());
}

TEST_F(AlarmPlaybackTest, SwitchingTheAlarmOffWhileItSoundsStopsIt) {
  SoundPlayerQt player;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;
  alarm.OnAlarmState(true);
  ASSERT_TRUE(HearsSound(10s));
  settings_.openVoice = false;  // as the switch stores it
  alarm.Reset();
  EXPECT_TRUE(StaysSilent());
}

TEST_F(AlarmPlaybackTest, AuditionPlaysOnceAndEnds) {
  SoundPlayerQt player;
  settings_.openVoice = false;
  AlarmService alarm(settings_, records_, player);
  alarm.Audition("");
  ASSERT_TRUE(HearsSound(10s));
  // About two seconds of sound, then it ends by itself.
  EXPECT_TRUE(StaysSilent());
}

// A loud square wave, PCM, one channel, 8,000 samples per second, 8 bits.
void WriteSquareWave(const std::string& path, double seconds) {
  const uint32_t samples = uint32_t(seconds * 8000);
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
  const auto u16 = [&](uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
  out << "RIFF";
  u32(36 + samples);
  out << "WAVEfmt ";
  u32(16);
  u16(1);     // PCM
  u16(1);     // one channel
  u32(8000);  // samples per second
  u32(8000);  // bytes per second
  u16(1);     // block
  u16(8);     // bits per sample
  out << "data";
  u32(samples);
  for (uint32_t i = 0; i < samples; ++i) out.put(char((i / 10) % 2 ? 228 : 28));  // 400 Hz
}

// What the two-second tick and the controls may do while an audition plays:
// each stops the alarm's loop, none the audition.
struct AfterAudition {
  const char* name;
  void (*step)(AlarmService& alarm, Settings& settings);
};

void PrintTo(const AfterAudition& row, std::ostream* out) { *out << row.name; }

class AuditionPlaysToItsEnd : public AlarmPlaybackTest, public ::testing::WithParamInterface<AfterAudition> {};

TEST_P(AuditionPlaysToItsEnd, ThroughTheTicksThatFollow) {
  constexpr double kSoundSeconds = 3.0;
  testing::TempFolder dir;
  const std::string sound = dir.File("bell.wav");
  WriteSquareWave(sound, kSoundSeconds);
  SoundPlayerQt player;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 50.0f;
  alarm.Audition(sound);
  ASSERT_TRUE(HearsSound(10s));
  GetParam().step(alarm, settings_);
  SpinUntil([] { return false; }, 1000ms);
  GetParam().step(alarm, settings_);
  EXPECT_TRUE(StaysSilent());
  EXPECT_GE(recorder_->LoudSpanSeconds(), kSoundSeconds - 0.3) << "the audition was cut off";
  EXPECT_LT(recorder_->LoudSpanSeconds(), 2 * kSoundSeconds) << "the audition played more than once";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AuditionPlaysToItsEnd,
    ::testing::Values(
        AfterAudition{"under_limit_report", [](AlarmService& alarm, Settings&) { alarm.OnAlarmState(false); }},
        AfterAudition{"memory_only_report", [](AlarmService& alarm, Settings&) { alarm.OnAlarmState(true); }},
        AfterAudition{"switch_turned_off",
                      [](AlarmService& alarm, Settings& settings) {
                        settings.openVoice = false;
                        alarm.Reset();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmPlaybackTest, FileThatIsNoSoundGivesSilence) {
  testing::TempFolder dir;
  const std::string bogus = dir.File("not-a-sound.wav");
  std::ofstream(bogus) << "this is text, not a RIFF file\n";
  SoundPlayerQt player;
  settings_.alarmFilePath = bogus;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;
  alarm.OnAlarmState(true);
  EXPECT_TRUE(recorder_->FallsSilent(6s));
  EXPECT_FALSE(HearsSound(3s));
  alarm.OnAlarmState(false);
}

}  // namespace
}  // namespace caldera
