// The alarm on a real sound server: a private PulseAudio with a null sink.
// While the alarm is latched the sink receives the sound; after the stop it
// is silent; a file that cannot be played gives the built-in sound and one
// message, and its audition gives the message and silence. Without its
// sound module the player stays silent and shows nothing.
#include <sys/stat.h>

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "service_test_support.h"
#include "services/alarm_service.h"
#include "services/sound_module_loader_qt.h"
#include "services/sound_player_qt.h"
#include "services/wave_check.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using testing::ServiceTestEnvironment;
using testing::SinkRecorder;
using testing::SpinUntil;

// The sound module of this build.
std::vector<std::string> BuiltModule() { return {CALDERA_SOUND_MODULE_FILE}; }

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
  SoundPlayerQt player(nullptr, BuiltModule());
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
  SoundPlayerQt player(nullptr, BuiltModule());
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;
  alarm.OnAlarmState(true);
  ASSERT_TRUE(HearsSound(10s));
  settings_.openVoice = false;  // as the switch stores it
  alarm.Reset();
  EXPECT_TRUE(StaysSilent());
}

TEST_F(AlarmPlaybackTest, AuditionPlaysOnceAndEnds) {
  SoundPlayerQt player(nullptr, BuiltModule());
  settings_.openVoice = false;
  AlarmService alarm(settings_, records_, player);
  alarm.Audition("");
  ASSERT_TRUE(HearsSound(10s));
  // About two seconds of sound, then it ends by itself.
  EXPECT_TRUE(StaysSilent());
}

bool QtMultimediaMapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("libQt6Multimedia.so") != std::string::npos;
}

// The audio stack is mapped from the first sound on, not while the program
// only waits for an alarm. ctest runs each test in a process of its own; in
// a run of several tests an earlier one may have sounded already.
TEST_F(AlarmPlaybackTest, QtMultimediaIsMappedFromTheFirstSoundOn) {
  if (QtMultimediaMapped() && ::testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
    GTEST_SKIP() << "an earlier test of this process may have played a sound";
  }
  SoundPlayerQt player(nullptr, BuiltModule());
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;
  alarm.OnAlarmState(false);
  EXPECT_FALSE(QtMultimediaMapped()) << "mapped before any sound";
  alarm.Audition("");
  EXPECT_TRUE(QtMultimediaMapped());
  EXPECT_TRUE(HearsSound(10s));
}

TEST(SoundModuleTest, TheBuiltProgramFindsTheBuiltModule) {
  std::vector<std::filesystem::path> found;
  for (const std::string& place : SoundModuleCandidates(CALDERA_BINARY)) {
    std::error_code ec;
    if (std::filesystem::exists(place, ec)) found.push_back(std::filesystem::canonical(place));
  }
  EXPECT_EQ(found, std::vector{std::filesystem::canonical(CALDERA_SOUND_MODULE_FILE)});
}

TEST(SoundModuleTest, TheInstalledProgramLooksInThePrivateLibFolderFirst) {
  const std::vector<std::string> places = SoundModuleCandidates("/usr/bin/caldera");
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places[0], "/usr/lib/caldera/caldera_sound.so");
  EXPECT_TRUE(SoundModuleCandidates("").empty());
}

// Modules that cannot serve: the alarm and the audition stay silent, nothing
// is shown, and the player goes on answering.
struct BrokenModuleCase {
  const char* name;
  std::function<std::string(const testing::TempFolder& dir)> make;  // the module's path
};
void PrintTo(const BrokenModuleCase& row, std::ostream* out) { *out << row.name; }

class BrokenModuleTest : public AlarmPlaybackTest, public ::testing::WithParamInterface<BrokenModuleCase> {};

TEST_P(BrokenModuleTest, TheAlarmIsSilentAndNothingElseChanges) {
  testing::TempFolder dir;
  testing::CallLog log;
  testing::RecordingMessageBox messages{log};
  SoundPlayerQt player(&messages, {GetParam().make(dir)});
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;

  alarm.OnAlarmState(true);
  EXPECT_FALSE(HearsSound(2s));
  alarm.OnAlarmState(false);
  alarm.Audition("");
  alarm.OnAlarmState(true);
  EXPECT_FALSE(HearsSound(1s));
  alarm.OnAlarmState(false);
  SpinUntil([] { return false; }, 300ms);
  EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BrokenModuleTest,
    ::testing::Values(
        BrokenModuleCase{"Missing", [](const testing::TempFolder& dir) { return dir.File("caldera_sound.so"); }},
        BrokenModuleCase{"NotALibrary",
                         [](const testing::TempFolder& dir) {
                           const std::string path = dir.File("caldera_sound.so");
                           std::ofstream(path) << "not an ELF file\n";
                           return path;
                         }},
        // A real library without the factory.
        BrokenModuleCase{"WithoutTheFactory", [](const testing::TempFolder&) { return std::string("libz.so.1"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A loud square wave, PCM, one channel, 8,000 samples per second, 8 bits.
void WriteSquareWave(const std::string& path, double seconds) {
  const uint32_t samples = uint32_t(seconds * 8000);
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    out.put(char(v));
    out.put(char(v >> 8));
  };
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
  SoundPlayerQt player(nullptr, BuiltModule());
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

QByteArray BuiltInWave() {
  QFile file(":/wave/284.wav");
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sound files the alarm cannot use, each made in its own folder.
struct UnusableSoundCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};
void PrintTo(const UnusableSoundCase& row, std::ostream* out) { *out << row.name; }

class UnusableSoundTest : public AlarmPlaybackTest, public ::testing::WithParamInterface<UnusableSoundCase> {
 protected:
  void SetUp() override {
    AlarmPlaybackTest::SetUp();
    if (IsSkipped()) return;
    GetParam().make(path_);
  }
  // Waits for the queued message boxes.
  size_t MessagesAfterEvents() {
    SpinUntil([] { return false; }, 300ms);
    return log_.size();
  }
  testing::TempFolder dir_;
  std::string path_ = dir_.File("alarm.wav");
  testing::CallLog log_;
  testing::RecordingMessageBox messages_{log_};
};

TEST_P(UnusableSoundTest, TheAlarmSoundsTheBuiltInSoundAndSaysSoOnce) {
  SoundPlayerQt player(&messages_, BuiltModule());
  settings_.alarmFilePath = path_;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;

  alarm.OnAlarmState(true);
  EXPECT_TRUE(HearsSound(10s)) << "an alarm that is set must sound";
  EXPECT_EQ(player.source(), QUrl(QString::fromLatin1(kBuiltInAlarmSoundUrl)));
  alarm.OnAlarmState(false);
  alarm.OnAlarmState(true);  // the next alarm of the same run says nothing more
  ASSERT_EQ(MessagesAfterEvents(), 1u);
  EXPECT_EQ(log_[0], "ShowMessage 报警音文件" + path_ + "无法播放，报警时将使用默认警戒音 | Kestrel温控");
  alarm.OnAlarmState(false);
}

TEST_P(UnusableSoundTest, TheAuditionShowsTheMessageAndPlaysNothing) {
  SoundPlayerQt player(&messages_, BuiltModule());
  AlarmService alarm(settings_, records_, player);

  alarm.Audition(path_);

  EXPECT_EQ(MessagesAfterEvents(), 1u);
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(HearsSound(2s));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableSoundTest,
    ::testing::Values(
        UnusableSoundCase{"Text", [](const std::string& p) { std::ofstream(p) << "this is text, not a RIFF file\n"; }},
        UnusableSoundCase{"Missing", [](const std::string&) {}},
        UnusableSoundCase{"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        UnusableSoundCase{"Fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        UnusableSoundCase{"TwoGibibytes",
                          [](const std::string& p) {
                            const QByteArray wave = BuiltInWave();
                            std::ofstream(p, std::ios::binary).write(wave.constData(), wave.size());
                            std::filesystem::resize_file(p, uintmax_t{2} << 30);  // sparse: no disk is used
                          }},
        UnusableSoundCase{
            "CutShortHeader",
            [](const std::string& p) { std::ofstream(p, std::ios::binary).write(BuiltInWave().constData(), 30); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmPlaybackTest, AGoodFileIsPlayedFromAPrivateCopyOfItsBytes) {
  testing::TempFolder dir;
  const std::string path = dir.File("mine.wav");
  const QByteArray wave = BuiltInWave();
  std::ofstream(path, std::ios::binary).write(wave.constData(), wave.size());
  SoundPlayerQt player(nullptr, BuiltModule());
  settings_.alarmFilePath = path;
  AlarmService alarm(settings_, records_, player);
  records_.cores[0]->current = 97.0f;

  alarm.OnAlarmState(true);
  ASSERT_TRUE(HearsSound(10s));

  const QString copy = player.source().toLocalFile();
  EXPECT_NE(copy, QString::fromStdString(path));
  QFile copied(copy);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), wave);
  EXPECT_EQ(copied.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  alarm.OnAlarmState(false);
}

struct WaveCase {
  const char* name;
  std::function<std::string(std::string)> change;  // applied to the built-in sound
  bool playable;
};
void PrintTo(const WaveCase& row, std::ostream* out) { *out << row.name; }

class WaveCheckTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveCheckTest, TakesPcmWaveDataOnly) {
  testing::ServiceTestEnvironment::Get();
  const QByteArray wave = BuiltInWave();
  ASSERT_FALSE(wave.isEmpty());
  EXPECT_EQ(IsPlayableWave(GetParam().change(wave.toStdString())), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, WaveCheckTest,
    ::testing::Values(
        WaveCase{"BuiltIn", [](std::string w) { return w; }, true},
        WaveCase{"NotRiff", [](std::string w) { return w.replace(0, 4, "RIFX"); }, false},
        WaveCase{"CompressedFormat", [](std::string w) { return w.replace(20, 1, "\x55"); }, false},
        WaveCase{"NoChannels", [](std::string w) { return w.replace(22, 1, std::string(1, '\0')); }, false},
        WaveCase{"FormatChunkPastTheEnd", [](std::string w) { return w.substr(0, 24); }, false},
        WaveCase{"DataChunkLongerThanTheFile", [](std::string w) { return w.substr(0, w.size() - 2); }, false},
        WaveCase{"Empty", [](std::string) { return std::string(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
