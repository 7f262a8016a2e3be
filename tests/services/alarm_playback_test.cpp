// The alarm on a real sound server: a private PulseAudio with a null sink.
// While the alarm is latched the sink receives the sound; after the stop it
// is silent; a file that cannot be played gives silence and no message.
#include <gtest/gtest.h>

#include <fstream>

#include "service_test_support.h"
#include "services/alarm_service.h"
#include "services/sound_player_qt.h"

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
