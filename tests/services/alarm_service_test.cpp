// The alarm's latch, switch, reset and audition over a recording player.
#include "services/alarm_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/alarm_fan_settings.h"
#include "config/apply_config.h"
#include "config/config_files_linux.h"
#include "config/settings_writer.h"
#include "model/alarm_options.h"
#include "model/user_texts.h"
#include "services/alarm_readings.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using Calls = std::vector<std::string>;

// A settings file of its own in a fresh folder.
struct SettingsFile {
  testing::TempFolder folder;
  LinuxConfigFiles files;
  // The store is built from folder and files, and members are initialised in the order they are
  // declared, so it has to stay below both.
  ConfigStore store{folder.File("caldera.xml"), kConfigRootName, files, {}};
};

// Writes down each request as a short word so that a test can compare the whole sequence, order
// and repeats included. Stop is kept as "stop all" and StopLoop as plain "stop", which shows
// whether the service ended everything or just the alarm's loop.
class RecordingPlayer : public ISoundPlayer {
 public:
  Calls calls;
  void PlayLoop(const std::string& file) override { calls.push_back("loop " + Name(file)); }
  void PlayOnce(const std::string& file) override { calls.push_back("once " + Name(file)); }
  void Stop() override { calls.push_back("stop all"); }
  void StopLoop() override { calls.push_back("stop"); }

 private:
  // The empty file name is how the service asks for the built-in sound, so it gets a readable word
  // in the expected lists.
  static std::string Name(const std::string& file) { return file.empty() ? "built-in" : file; }
};

// Keeps the body and drops the title, so the tests pin down the text and the number of notices but
// not their heading.
class RecordingNotifier : public IAlarmNotifier {
 public:
  std::vector<std::string> bodies;
  void Notify(const std::string&, const std::string& body) override { bodies.push_back(body); }
};

class AlarmServiceTest : public ::testing::Test {
 protected:
  AlarmServiceTest() {
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores.push_back(std::make_unique<CoreRecord>());
    settings_.mostTemp = 90;
    settings_.usageMost = 90;
  }

  // Builds a new service over the fixture's settings, records and player. The tests go on changing
  // these after the call and expect the next report or Reset to act on the new values.
  AlarmService& Alarm(IAlarmNotifier* notifier = nullptr) {
    alarm_ = std::make_unique<AlarmService>(settings_, records_, player_, notifier);
    return *alarm_;
  }
  // 95 is above the limit of 90 set in the constructor, and it sits on the second core, so the
  // service has to look past the first one to find it.
  void Hot() { records_.cores[1]->current = 95.0f; }
  void Cool() { records_.cores[1]->current = 50.0f; }

  Settings settings_;
  SensorRecords records_;
  RecordingPlayer player_;
  // Declared after the settings, records and player it is built over, so it is destroyed before
  // them.
  std::unique_ptr<AlarmService> alarm_;
};

// The first report sets the latch and starts the loop, the second finds it sounding and asks for
// nothing. The under-limit report gives the one "stop" and clears the latch, which is why the
// fourth report may start the loop again.
TEST_F(AlarmServiceTest, TwoOverLimitReportsStartTheSoundOnceUnderLimitStopsItTheNextStartsItAgain) {
  AlarmService& alarm = Alarm();
  Hot();
  alarm.OnAlarmState(true);
  alarm.OnAlarmState(true);
  EXPECT_EQ(player_.calls, (Calls{"loop built-in"}));
  EXPECT_TRUE(alarm.latched());
  alarm.OnAlarmState(false);
  EXPECT_FALSE(alarm.latched());
  alarm.OnAlarmState(true);
  EXPECT_EQ(player_.calls, (Calls{"loop built-in", "stop", "loop built-in"}));
}

// Successive over-limit reports (the memory load is over all the while)
// with the temperature of each: what the player is asked to do.
struct LatchCase {
  const char* name;
  std::vector<bool> hotAtReport;
  Calls want;
};

// GoogleTest finds this function by argument lookup and prints the row's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const LatchCase& row, std::ostream* out) { *out << row.name; }

class LatchTest : public AlarmServiceTest, public ::testing::WithParamInterface<LatchCase> {};

TEST_P(LatchTest, ATemperatureOverItsLimitStartsTheSoundOnce) {
  AlarmService& alarm = Alarm();
  // Over the usage limit of 90 for the whole test, so an over-limit report stays true to the
  // readings even in the steps where the core is at 50.
  records_.memory.load = 95;
  for (const bool hot : GetParam().hotAtReport) {
    records_.cores[1]->current = hot ? 95.0f : 50.0f;
    alarm.OnAlarmState(true);
  }
  // Three cool reports give a single "stop": it comes when the memory load sets the latch, not
  // with every report. A later hot core still adds its loop to that latch, and a core that cools
  // while the latch holds adds no call.
  EXPECT_EQ(player_.calls, GetParam().want);
  EXPECT_TRUE(alarm.latched());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, LatchTest,
    ::testing::Values(
        LatchCase{"memory_alone_plays_nothing", {false, false, false}, {"stop"}},
        LatchCase{"memory_first_then_a_hot_core_sounds", {false, true}, {"stop", "loop built-in"}},
        LatchCase{"a_sounding_alarm_is_not_restarted", {false, true, true, true}, {"stop", "loop built-in"}},
        LatchCase{"hot_from_the_start_sounds_once", {true, true}, {"loop built-in"}},
        LatchCase{"cooling_while_memory_stays_over_changes_nothing", {true, false, true}, {"loop built-in"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the switch off not even a "stop" reaches the player, for the under-limit report in the
// middle as well, and the latch stays clear although the core is hot.
TEST_F(AlarmServiceTest, DisabledAlarmIgnoresReportsAndPlaysNothing) {
  settings_.openVoice = false;
  AlarmService& alarm = Alarm();
  Hot();
  alarm.OnAlarmState(true);
  alarm.OnAlarmState(false);
  alarm.OnAlarmState(true);
  EXPECT_TRUE(player_.calls.empty());
  EXPECT_FALSE(alarm.latched());
}

TEST_F(AlarmServiceTest, AuditionPlaysOnceEvenWhenDisabledAndTakesTheDefaultNameForTheBuiltInSound) {
  settings_.openVoice = false;
  AlarmService& alarm = Alarm();
  alarm.Audition("/home/u/bell.wav");
  alarm.Audition(kDefaultAlarmLabel);
  alarm.Audition("");
  // Every audition first ends whatever plays, the loop included, and then plays once. The default
  // label and the empty name both come out as the built-in sound.
  EXPECT_EQ(player_.calls,
            (Calls{"stop all", "once /home/u/bell.wav", "stop all", "once built-in", "stop all", "once built-in"}));
}

TEST_F(AlarmServiceTest, ChosenFileLoopsAndTheDefaultNameMeansTheBuiltInSound) {
  AlarmService& alarm = Alarm();
  Hot();
  settings_.alarmFilePath = "/home/u/siren.wav";
  alarm.OnAlarmState(true);
  settings_.alarmFilePath = kDefaultAlarmLabel;
  alarm.Reset();
  // Reset while the core is still hot asks for the loop again with the newly chosen file. No
  // "stop" comes between the two, so the player itself has to replace the running loop.
  EXPECT_EQ(player_.calls, (Calls{"loop /home/u/siren.wav", "loop built-in"}));
  EXPECT_EQ(settings_.alarmFilePath, kDefaultAlarmLabel) << "playing leaves the settings as they are";
}

// The switch stores the flipped "OpenVoice", then resets the alarm.
TEST_F(AlarmServiceTest, SwitchOffStopsTheSoundAndSwitchOnWhileStillHotStartsItAgain) {
  AlarmService& alarm = Alarm();
  Hot();
  alarm.OnAlarmState(true);
  settings_.openVoice = false;
  alarm.Reset();
  EXPECT_FALSE(alarm.latched());
  alarm.OnAlarmState(true);  // ignored while off
  settings_.openVoice = true;
  // Reset judges the readings by itself: the core is still at 95, so the loop starts here without
  // waiting for the next report. The ignored report before it left no call behind.
  alarm.Reset();
  EXPECT_EQ(player_.calls, (Calls{"loop built-in", "stop", "loop built-in"}));
}

TEST_F(AlarmServiceTest, ResetWhileDisabledStopsWhileEnabledFollowsTheReadings) {
  AlarmService& alarm = Alarm();
  Hot();
  alarm.OnAlarmState(true);
  settings_.openVoice = false;
  alarm.Reset();
  EXPECT_FALSE(alarm.latched());
  settings_.openVoice = true;
  Cool();
  alarm.Reset();
  // One "stop" for each Reset: the first because the switch is off, the second because the switch
  // is on but the core has cooled to 50.
  EXPECT_EQ(player_.calls, (Calls{"loop built-in", "stop", "stop"}));
}

TEST_F(AlarmServiceTest, NoticeGoesOutOnceWhenTheLatchIsSetNamingTheReading) {
  RecordingNotifier notifier;
  AlarmService& alarm = Alarm(&notifier);
  // The 91.4 appears in the notice as a whole 91. The temperature line comes first and the memory
  // line follows after a line break, both in one notice; the second report sends nothing.
  records_.disks.current[0] = 91.4f;
  records_.memory.load = 95;
  alarm.OnAlarmState(true);
  alarm.OnAlarmState(true);
  ASSERT_EQ(notifier.bodies.size(), 1u);
  EXPECT_EQ(notifier.bodies[0], "硬盘 温度 91℃，超过警戒值 90℃\n内存使用率 95%，超过警戒值 90%");
}

// The rules of More/Alarm in the service: per-kind limits, the hold time on
// its clock, the clear margin, and the command told of raise and clear.
class RecordingCommand : public IAlarmCommandRunner {
 public:
  std::vector<std::string> runs;
  void Run(const std::string& command, const AlarmCommandEnvironment& environment) override {
    std::string run = command;
    // Cuts off the common prefix to keep the expected strings short: CALDERA_ALARM_STATE with the
    // value raise becomes " STATE=raise". A variable name shorter than the prefix would make
    // substr throw, so the service may hand over only prefixed names here.
    for (const auto& [name, value] : environment)
      run += " " + name.substr(std::string("CALDERA_ALARM_").size()) + "=" + value;
    runs.push_back(run);
  }
};

// Hides the base fixture's Alarm to add the recording command and a clock the test moves by hand,
// so hold times are exact and no test has to sleep.
class AlarmRulesServiceTest : public AlarmServiceTest {
 protected:
  AlarmService& Alarm(IAlarmNotifier* notifier = nullptr) {
    alarm_ = std::make_unique<AlarmService>(settings_, records_, player_, notifier, &command_, [this] { return now_; });
    return *alarm_;
  }
  // One two-second tick: the report as the scheduler makes it.
  void Tick(AlarmService& alarm) {
    // Read anew on each tick, so a limit the test changes in the settings counts from the next
    // report on.
    const AlarmOptions options = AlarmOptionsOf(settings_);
    const AlarmReadings r = AlarmReadingsOf(records_);
    bool on = records_.memory.load >= settings_.usageMost;
    // The cast drops the fraction, so 89.9 counts as 89 and is not yet at a limit of 90. One kind
    // at its limit is enough for an over-limit report, and so is the memory load alone.
    for (int k = 0; k < kAlarmKindCount; ++k) on = on || int32_t(r[size_t(k)]) >= options.limits[size_t(k)];
    alarm.OnAlarmState(on);
    // The clock moves after the report, so the first tick happens at 0 ms, the second at 2000 and
    // the third at 4000. The hold times in the tests below are counted from these values.
    now_ += 2000;
  }
  RecordingCommand command_;
  int64_t now_ = 0;
};

TEST_F(AlarmRulesServiceTest, ADiskLimitBelowTheCpusSoundsForTheDiskAlone) {
  settings_.more["Alarm/DiskLimit"] = "60";
  settings_.more["Alarm/Command"] = "/bin/true";
  RecordingNotifier notifier;
  AlarmService& alarm = Alarm(&notifier);
  records_.cores[0]->current = 48.0f;
  records_.disks.current[0] = 61.0f;
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"loop built-in"}));
  ASSERT_EQ(notifier.bodies.size(), 1u);
  EXPECT_EQ(notifier.bodies[0], "硬盘 温度 61℃，超过警戒值 60℃");
  records_.disks.current[0] = 55.0f;
  Tick(alarm);
  Tick(alarm);
  // The disk at 61 raises at once because no hold is set. Both ticks at 55 ask for a "stop", yet
  // the closing notice and the clear command go out just once, at the first of them.
  EXPECT_EQ(player_.calls, (Calls{"loop built-in", "stop", "stop"}));
  EXPECT_EQ(notifier.bodies, (std::vector<std::string>{"硬盘 温度 61℃，超过警戒值 60℃", "读数已回到警戒值以下"}));
  // The clear carries the reading that ended the alarm, 55, and not the 61 that raised it; the
  // limit is the disk's own 60 in both.
  EXPECT_EQ(command_.runs, (std::vector<std::string>{"/bin/true STATE=raise KIND=disk VALUE=61 LIMIT=60",
                                                     "/bin/true STATE=clear KIND=disk VALUE=55 LIMIT=60"}));
}

TEST_F(AlarmRulesServiceTest, WithTheRecommendedHoldAndMarginAnEdgeReadingSoundsOnceAndStopsOnce) {
  settings_.more["Alarm/HoldSeconds"] = "4";
  settings_.more["Alarm/ClearMargin"] = "3";
  AlarmService& alarm = Alarm();
  // The first 90 at 0 ms is undone by the 89 at 2 s, so the hold starts again at 4 s and is
  // complete at 8 s, the fifth reading. From then on the alarm clears below 90 - 3 = 87: the later
  // 88 and 89 keep it, the 86 ends it.
  for (const float t : {90.0f, 89.0f, 90.0f, 90.0f, 90.0f, 89.0f, 90.0f, 88.0f, 90.0f, 89.0f, 86.0f}) {
    records_.cores[1]->current = t;
    Tick(alarm);
  }
  // Ticks under the limit stop nothing that plays: only the last one ends it.
  EXPECT_EQ(player_.calls, (Calls{"stop", "stop", "stop", "stop", "loop built-in", "stop"}));
}

// A latch the memory load set never keeps a temperature from sounding once
// its hold is over, and the memory load never stops it.
TEST_F(AlarmRulesServiceTest, TheMemoryLoadNeverSilencesATemperatureAlarm) {
  settings_.more["Alarm/HoldSeconds"] = "4";
  AlarmService& alarm = Alarm();
  records_.memory.load = 95;
  Tick(alarm);
  EXPECT_TRUE(alarm.latched());
  // Hot from the tick at 2 s, so the 4 s hold is complete at 6 s, the third hot tick, and the
  // fourth adds nothing. The memory load has already set the latch, so the waiting ticks ask for
  // no further "stop".
  Hot();
  Tick(alarm);
  Tick(alarm);
  Tick(alarm);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "loop built-in"}));
}

// The "fan stopped" alarm in the service: it sounds and notifies like a
// temperature over its limit, though the two-second report leaves fans out.
class FanAlarmServiceTest : public AlarmRulesServiceTest {
 protected:
  // The mark goes into settings_ through writer_, which is ready by now because members are built
  // before the constructor's body runs.
  FanAlarmServiceTest() { StoreFanMark(writer_, kCpuFan, true); }
  // Replaces the whole inventory. With present false it is empty, which means a fan that is gone
  // and not one that reads 0 rpm.
  void SetFan(double rpm, bool present = true) {
    SensorInventory inventory;
    if (present) {
      InventoryReading fan;
      fan.chip = "platform_nct6775_656";
      fan.sensor = "fan2";
      fan.type = ReadingType::kFan;
      fan.label = "CPU_FAN";
      fan.value = rpm;
      inventory.readings.push_back(fan);
    }
    records_.inventory.set(inventory);
  }
  // Changes a copy and sets it back whole, so names and chosen sources stored earlier in the test
  // are kept.
  void Rename(const std::string& key, const std::string& name) {
    SensorChoices choices = records_.choices.get();
    choices.readingNames[key] = name;
    records_.choices.set(choices);
  }

  // The chip and the sensor joined by a slash. It has to match what SetFan puts into the
  // inventory, or the mark and the user's name would belong to no reading.
  static inline const std::string kCpuFan = "platform_nct6775_656/fan2";
  SettingsWriter writer_{settings_};
  RecordingNotifier notifier_;
};

TEST_F(FanAlarmServiceTest, AFanStoppedAfterTurningSoundsAndBothNoticesNameIt) {
  settings_.more["Alarm/HoldSeconds"] = "4";
  AlarmService& alarm = Alarm(&notifier_);
  // The fan has to be seen turning once, since one that reads 0 from the start raises nothing. It
  // stops at the 2 s tick, so the 4 s hold is complete at 6 s, the third tick at 0 rpm.
  SetFan(1200);
  Tick(alarm);
  SetFan(0);
  Tick(alarm);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "stop", "stop"})) << "held for 4 s first";
  Tick(alarm);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "stop", "stop", "loop built-in"}));
  SetFan(950);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "stop", "stop", "loop built-in", "stop"}));
  EXPECT_EQ(notifier_.bodies, (std::vector<std::string>{"风扇 CPU_FAN 已停转", "风扇 CPU_FAN 已恢复转动"}));
  EXPECT_TRUE(command_.runs.empty()) << "the command hears of temperatures only";
}

TEST_F(FanAlarmServiceTest, AFanThatNeverTurnedOrIsNotMarkedStaysSilent) {
  AlarmService& alarm = Alarm(&notifier_);
  SetFan(0);
  Tick(alarm);
  Tick(alarm);
  // The second half uses the same service: the fan now turns and then stops, which would raise a
  // marked fan, but the mark was taken away first.
  StoreFanMark(writer_, kCpuFan, false);
  SetFan(1000);
  Tick(alarm);
  SetFan(0);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "stop", "stop", "stop"}));
  EXPECT_TRUE(notifier_.bodies.empty());
}

TEST_F(FanAlarmServiceTest, AFanFollowsTheAlarmSwitch) {
  settings_.openVoice = false;
  AlarmService& alarm = Alarm(&notifier_);
  SetFan(1000);
  Tick(alarm);
  SetFan(0);
  Tick(alarm);
  EXPECT_TRUE(player_.calls.empty());
  EXPECT_TRUE(notifier_.bodies.empty());
}

// Gone from the inventory (asleep, removed): the fan's part clears; the
// user's name, taken at the raise, still names it.
TEST_F(FanAlarmServiceTest, AFanThatVanishesWhileRaisedClearsUnderTheUsersName) {
  Rename(kCpuFan, "机箱后风扇");
  AlarmService& alarm = Alarm(&notifier_);
  SetFan(1000);
  Tick(alarm);
  SetFan(0);
  Tick(alarm);
  // An empty inventory clears the alarm as a turning fan would, but the closing notice has another
  // text: it says the alarm is lifted, not that the fan turns again.
  SetFan(0, false);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "loop built-in", "stop"}));
  EXPECT_EQ(notifier_.bodies, (std::vector<std::string>{"风扇 机箱后风扇 已停转", "风扇 机箱后风扇 已解除报警"}));
}

TEST_F(FanAlarmServiceTest, AHotCpuAndAStoppedFanShareOneNoticeAndTheFanKeepsTheSoundGoing) {
  AlarmService& alarm = Alarm(&notifier_);
  SetFan(1000);
  Tick(alarm);
  SetFan(0);
  Hot();
  Tick(alarm);
  Cool();
  Tick(alarm);
  // The CPU's part has cleared, but it brings neither a "stop" nor a notice while the fan is still
  // raised. Both wait for the last part to clear, and the closing notice then covers the
  // temperature and the fan together.
  EXPECT_EQ(player_.calls, (Calls{"stop", "loop built-in"})) << "the stopped fan still sounds";
  SetFan(800);
  Tick(alarm);
  EXPECT_EQ(player_.calls, (Calls{"stop", "loop built-in", "stop"}));
  EXPECT_EQ(notifier_.bodies, (std::vector<std::string>{"CPU 温度 95℃，超过警戒值 90℃\n风扇 CPU_FAN 已停转",
                                                        "读数已回到警戒值以下\n风扇 CPU_FAN 已恢复转动"}));
}

// The notice calls a kind by the user's name of the reading chosen for it in
// the sensor window; an automatic source, or a chosen one not renamed, keeps
// the kind's word.
TEST_F(FanAlarmServiceTest, ARenamedChosenSourceNamesItsKindInTheNotice) {
  const std::string nvme = "nvme@S4EWNX0R/temp2";
  const std::string board = "platform_nct6775_656/temp7";
  Rename(nvme, "系统盘");
  Rename(board, "机箱内");  // renamed, yet the board's source is automatic
  // An empty name counts as not renamed. The CPU's source is chosen below, yet the notice keeps
  // the word CPU and does not take the reading's own label, Tctl, either.
  Rename("pci0000:00_0000:00:18_3/temp1", "");
  records_.choices.Apply(SensorPanel::kDisk, ChosenReading{61, nvme, "系统盘"});
  records_.choices.Apply(SensorPanel::kCpu, ChosenReading{95, "pci0000:00_0000:00:18_3/temp1", "Tctl"});
  // Puts the disk's 61 over its limit while the other kinds keep 90, so the CPU, the disk and the
  // board are raised in the same tick and show the three ways of naming side by side.
  settings_.more["Alarm/DiskLimit"] = "60";
  AlarmService& alarm = Alarm(&notifier_);
  records_.disks.current[0] = 61.0f;
  records_.board.current = 92.0f;
  Hot();
  Tick(alarm);
  ASSERT_EQ(notifier_.bodies.size(), 1u);
  EXPECT_EQ(notifier_.bodies[0],
            "CPU 温度 95℃，超过警戒值 90℃\n系统盘 温度 61℃，超过警戒值 60℃\n主板 温度 92℃，超过警戒值 90℃");
}

struct ReadingRow {
  const char* name;
  float cpu, gpu, disk, board;
  bool sounds;
};

class AlarmThresholdTest : public ::testing::TestWithParam<ReadingRow> {};

// Every row gets an over-limit report, even the cool ones, so the result shows the service
// checking the temperatures itself: with none at its limit it answers with a "stop" and not with
// the loop.
TEST_P(AlarmThresholdTest, SoundsAtOrAboveMostTemp) {
  const ReadingRow& row = GetParam();
  SensorRecords records;
  records.cores.push_back(std::make_unique<CoreRecord>());
  records.cores[0]->current = row.cpu;
  records.gpu.current = row.gpu;
  records.disks.current[0] = row.disk;
  records.board.current = row.board;
  Settings settings;
  settings.mostTemp = 90;
  RecordingPlayer player;
  AlarmService alarm(settings, records, player);
  alarm.OnAlarmState(true);
  EXPECT_EQ(player.calls, (Calls{row.sounds ? "loop built-in" : "stop"}));
}

// A comparison such as NaN >= 90 is false, so a missing reading cannot reach a limit.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Readings, AlarmThresholdTest,
                         ::testing::Values(ReadingRow{"DiskAtExactly90", 40, 40, 90.0f, 40, true},
                                           ReadingRow{"DiskAt89_9", 40, 40, 89.9f, 40, false},
                                           ReadingRow{"CpuAt90", 90.0f, 0, 0, 0, true},
                                           ReadingRow{"GpuAt95", 0, 95, 0, 0, true},
                                           ReadingRow{"BoardAt90", 0, 0, 0, 90, true},
                                           ReadingRow{"NotANumberIsNeverOver", kNaN, kNaN, kNaN, kNaN, false},
                                           ReadingRow{"AllCool", 60, 60, 60, 60, false}),
                         [](const ::testing::TestParamInfo<ReadingRow>& info) { return std::string(info.param.name); });

struct MusicPathRow {
  const char* name;
  const char* stored;
  const char* played;
};

class MusicPathTest : public ::testing::TestWithParam<MusicPathRow> {};

// Checks the rule by itself and then through the settings writer, which has to apply it before the
// path lands in the settings. The writer gets a settings file of its own in a temporary folder.
TEST_P(MusicPathTest, Mp3AndWmaInAnyLetterCaseGiveTheBuiltInSound) {
  EXPECT_EQ(AlarmFileFromMusicPath(GetParam().stored), GetParam().played);
  Settings settings;
  SettingsFile file;
  SettingsWriter(file.store, settings).SetMusicPath(GetParam().stored);
  EXPECT_EQ(settings.alarmFilePath, GetParam().played);
}

// Only the ending counts, in any letter case and even without a dot, as the bare "Mp3" shows. A
// path that ends in wav is kept letter for letter, also with .mp3 in its middle.
INSTANTIATE_TEST_SUITE_P(Paths, MusicPathTest,
                         ::testing::Values(MusicPathRow{"LowerMp3", "/m/a.mp3", ""},
                                           MusicPathRow{"UpperMp3", "/m/a.MP3", ""},
                                           MusicPathRow{"MixedWma", "/m/a.wMa", ""}, MusicPathRow{"JustMp3", "Mp3", ""},
                                           MusicPathRow{"WavStays", "/m/a.WAV", "/m/a.WAV"},
                                           MusicPathRow{"Mp3InTheMiddleStays", "/m/a.mp3.wav", "/m/a.mp3.wav"},
                                           MusicPathRow{"Empty", "", ""}),
                         [](const ::testing::TestParamInfo<MusicPathRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace caldera
