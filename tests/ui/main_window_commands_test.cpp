// Click dispatch and the command table of the main window, over the real
// lifecycle (its exit rule) and the real settings writer on a real file;
// windows and services record what they are asked to do.
#include "ui/main_window_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "config/config_files_linux.h"
#include "tests/support/lifecycle_rig.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using caldera::testing::CallLog;
using caldera::testing::Flag;
using caldera::testing::ReadText;
using caldera::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Area = MainWindowArea;
namespace layout = main_window_layout;

// Checks what a click on a main window area or a numbered menu command sets off, by comparing the
// exact sequence of calls that follows. Fakes for the host window and the desktop append lines to
// the log shared with the lifecycle rig, and Take() hands what has gathered there to the matcher.
// Two tables, one of clicks and one of command numbers, each drive a parameterised test, and
// separate tests cover sequences with several steps. Setup has to run before the places are
// computed, because the records and the discovery flag decide where the panels and the rescan
// button lie.
std::string Rect(const PixelRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Stands in for the window itself. The two queries answer from public fields and leave no log
// line, so a test can change them without touching the expected calls.
class RecordingHost : public IMainWindowHost {
 public:
  explicit RecordingHost(CallLog& log) : log_(log) {}
  bool visible = true;
  bool minimised = false;
  std::vector<std::function<void()>> posted;

  bool IsVisible() override { return visible; }
  bool IsMinimised() override { return minimised; }
  void Minimise() override { log_.push_back("Minimise"); }
  void RestoreFromMinimised() override { log_.push_back("RestoreFromMinimised"); }
  void Invalidate(PixelRect area) override { log_.push_back("Invalidate " + Rect(area)); }
  void SetAutostartRegistered(bool on) override { log_.push_back("ShowAutostart " + Flag(on)); }
  // Keeps the job instead of running it, so a test can look at the state between the click and the
  // deferred work and then call the job itself.
  void Post(std::function<void()> job) override {
    log_.push_back("Post");
    posted.push_back(std::move(job));
  }

 private:
  CallLog& log_;
};

// Stands in for the desktop. StartProgram joins the command's parts with spaces, so the expected
// line shows the arguments as well as the program.
class RecordingDesktop : public IDesktop {
 public:
  explicit RecordingDesktop(CallLog& log) : log_(log) {}
  std::set<std::string> installed;

  void OpenAddress(const std::string& address) override { log_.push_back("OpenAddress " + address); }
  // Not logged: the probing for monitors would otherwise show up among the expected calls, and
  // rows would depend on how many programs were tried.
  bool ProgramInstalled(const std::string& program) override { return installed.count(program) > 0; }
  void StartProgram(const std::vector<std::string>& command) override {
    std::string line = "StartProgram";
    for (const std::string& part : command) line += " " + part;
    log_.push_back(line);
  }

 private:
  CallLog& log_;
};

// The parts are public so that the rows of the tables below can set them up.
class MainWindowCommandsTest : public ::testing::Test, public caldera::testing::LifecycleRig {
 public:
  // The log is cleared last because OnCreate leaves entries of its own; after this a test sees
  // just what its click or command causes. With discovery done and the CPU and board flags set,
  // two panels are placed and the rescan button has moved from its initial spot.
  MainWindowCommandsTest() {
    readers_.memory = {33, 2048, 1372};
    lifecycle_.OnCreate();  // reads the autostart state: registered
    run_.discoveryDone = true;
    records_.flags.cpuValid = true;
    records_.flags.boardValid = true;
    log_.clear();
  }

  // Computed afresh at each call from the records and the discovery flag, so a row's setup takes
  // effect only if it ran earlier.
  MainWindowPlaces Areas() const {
    return {PlacePanels(records_, run_.discoveryDone.get()), main_window_layout::kLinks};
  }
  std::string File() const { return ReadText(configPath_); }

  // Members are initialised in the order they are declared: the path needs the folder, the store
  // needs the path and the files object, the writer needs the store, and the commands refer to
  // everything before them. Moving one up would hand an unbuilt object to its user.
  RecordingHost host_{log_};
  RecordingDesktop desktop_{log_};
  TempFolder folder_;
  std::string configPath_ = folder_.File("caldera.xml");
  LinuxConfigFiles files_;
  ConfigStore store_{configPath_, kConfigRootName, files_, {}};
  SettingsWriter writer_{store_, settings_};
  // The last group holds the three link addresses and the configured monitor command, which the
  // link and column rows expect back word for word.
  MainWindowCommands commands_{
      {run_,
       settings_,
       writer_,
       records_,
       windows_.surfaces,
       lifecycle_,
       workers_,
       readers_,
       host_,
       desktop_,
       {"https://feedback.test/", "https://suite.test/", "https://maker.test/", "configured-monitor --tab=processes"}}};
};

// The tail expected whenever nothing is left on screen to keep the program running. Then() takes
// an array of exactly four strings, so adding a step here means changing its parameter too.
const std::string kShutDown[] = {"CloseMainWindow", "ShutdownHardwareAccess", "PostQuit 0", "closed: shut down"};

struct ClickCase {
  const char* name;
  Area area;
  std::function<void(MainWindowCommandsTest&)> setup;  // may be empty
  std::vector<std::string> calls;
  // Null skips the file check, which is how rows that store nothing are written.
  const char* inFile = nullptr;  // text the settings file then holds
};

// GoogleTest finds this overload by argument type and uses it to show the parameter, so a failure
// names the row instead of dumping its bytes.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class ClickTest : public MainWindowCommandsTest, public ::testing::WithParamInterface<ClickCase> {};

// The matcher compares the whole log in order, so an extra call fails a row just as a missing one
// does. An empty list therefore asserts that nothing at all was recorded.
TEST_P(ClickTest, DoesWhatTheAreaSays) {
  const ClickCase& c = GetParam();
  if (c.setup) c.setup(*this);
  commands_.Click(c.area, Areas());
  EXPECT_THAT(Take(), ElementsAreArray(c.calls));
  // Read straight after the click with no separate save step, so the click itself must have
  // brought the change to disk.
  if (c.inFile) {
    EXPECT_NE(File().find(c.inFile), std::string::npos) << File();
  }
}

std::vector<std::string> Then(std::vector<std::string> first, const std::string (&rest)[4]) {
  first.insert(first.end(), std::begin(rest), std::end(rest));
  return first;
}

// Has to stay above the table that uses it: these strings are built at start-up in the order they
// are defined within the file.
const std::string kCloseInvalidate = "Invalidate " + Rect(layout::kCloseButton);
// CPU and board present: the rescan button sits behind the board panel.
const std::string kRescanInvalidate = "Invalidate " + Rect(layout::RescanButtonAfterPanels(275));

// The close rows pin the exit rule: the main window is hidden first, and the shutdown tail follows
// only if neither a floating window nor a tray strip stays on. A float setting without an existing
// float window does not count as one.
const ClickCase kClickCases[] = {
    {"CloseWithNothingElseOnEndsTheProgram", Area::kCloseButton, nullptr,
     Then({kCloseInvalidate, "ShowMainWindow 0", "ShowNoticePopup 0"}, kShutDown)},
    {"CloseWithFloatSwitchOnButNoFloatWindowStillEnds", Area::kCloseButton,
     [](MainWindowCommandsTest& t) { t.settings_.floatWindow = true; },
     Then({kCloseInvalidate, "ShowMainWindow 0", "ShowNoticePopup 0"}, kShutDown)},
    {"CloseWithFloatingWindowShownOnlyHides",
     Area::kCloseButton,
     [](MainWindowCommandsTest& t) {
       // Both are needed: the row above sets the switch alone and the program ends.
       t.settings_.floatWindow = true;
       t.windows_.floatWindow.exists = true;
     },
     {kCloseInvalidate, "ShowMainWindow 0", "ShowNoticePopup 0"}},
    {"CloseWithTrayStripShownOnlyHides",
     Area::kCloseButton,
     [](MainWindowCommandsTest& t) { t.settings_.taskWindow = true; },
     {kCloseInvalidate, "ShowMainWindow 0", "ShowNoticePopup 0"}},
    {"Settings", Area::kSettingsButton, nullptr, {"ShowSettingsDialog", "Invalidate " + Rect(layout::kSettingsButton)}},
    {"Minimise", Area::kMinimiseButton, nullptr, {"Invalidate " + Rect(layout::kMinimiseButton), "Minimise"}},
    {"Rescan", Area::kRescanButton, nullptr, {kRescanInvalidate, "StartRescan"}},
    {"RescanWhileOneRunsOnlyRepaints",
     Area::kRescanButton,
     [](MainWindowCommandsTest& t) { t.workers_.rescanRunning = true; },
     {kRescanInvalidate, "StartRescan"}},
    {"RescanBeforeDiscoveryOnlyRepaints",
     Area::kRescanButton,
     [](MainWindowCommandsTest& t) { t.run_.discoveryDone = false; },
     {"Invalidate " + Rect(layout::kRescanButtonInitial)}},
    {"TaskbarCheckBoxWithoutStripDoesNothing",
     Area::kTaskbarCheckBox,
     [](MainWindowCommandsTest& t) { t.windows_.trayStrip.exists = false; },
     {}},
    {"TaskbarCheckBoxShowsStrip",
     Area::kTaskbarCheckBox,
     nullptr,
     {"Invalidate " + Rect(layout::kTaskbarCheckBox), "ShowTrayStrip 1"},
     "TaskWindow=\"true\""},
    {"FloatCheckBoxWithoutWindowDoesNothing", Area::kFloatCheckBox, nullptr, {}},
    {"FloatCheckBoxHidesWindowAndProgramStays",
     Area::kFloatCheckBox,
     [](MainWindowCommandsTest& t) {
       // The switch starts on, so the click turns it off and hides the window. The main window is
       // still shown, which is why no shutdown tail follows.
       t.windows_.floatWindow.exists = true;
       t.settings_.floatWindow = true;
     },
     {"Invalidate " + Rect(layout::kFloatCheckBox), "ShowFloatWindow 0"},
     "FloatWindow=\"false\""},
    {"FloatCheckBoxOffWithMainHiddenEnds", Area::kFloatCheckBox,
     [](MainWindowCommandsTest& t) {
       // Same click as the row above, but with the main window hidden the floating window was the
       // last thing shown, so hiding it ends the program.
       t.windows_.floatWindow.exists = true;
       t.settings_.floatWindow = true;
       t.run_.showMainWindow = false;
     },
     Then({"Invalidate " + Rect(layout::kFloatCheckBox), "ShowFloatWindow 0"}, kShutDown), "FloatWindow=\"false\""},
    {"UpdateLink", Area::kUpdateLink, nullptr, {"CheckForUpdate"}},
    {"FeedbackLink", Area::kFeedbackLink, nullptr, {"OpenAddress https://feedback.test/"}},
    {"SuiteSiteLink", Area::kSuiteSiteLink, nullptr, {"OpenAddress https://suite.test/"}},
    {"MakerSiteLink", Area::kMakerSiteLink, nullptr, {"OpenAddress https://maker.test/"}},
    {"Screenshot",
     Area::kScreenshotButton,
     nullptr,
     {"CaptureMainWindow", "Invalidate " + Rect(layout::kScreenshotButton)}},
    {"AlarmSwitchesOff",
     Area::kAlarmButton,
     nullptr,
     {"ResetAlarm", "Invalidate " + Rect(layout::kAlarmButton)},
     "OpenVoice=\"false\""},
    {"CpuColumnStartsConfiguredMonitor",
     Area::kCpuUsageColumn,
     [](MainWindowCommandsTest& t) {
       // The configured command wins over an installed desktop monitor. It is looked up by its
       // first word, without --tab=processes, yet started with that argument.
       t.desktop_.installed = {"configured-monitor", "gnome-system-monitor"};
     },
     {"StartProgram configured-monitor --tab=processes"}},
    {"MemoryColumnFallsBackToDesktopMonitor",
     Area::kMemoryColumn,
     [](MainWindowCommandsTest& t) {
       // The configured monitor is not installed here, and the desktop monitor is preferred to
       // running top in the terminal that is also there.
       t.desktop_.installed = {"xfce4-taskmanager", "xterm"};
     },
     {"StartProgram xfce4-taskmanager"}},
    {"ColumnFallsBackToTopInATerminal",
     Area::kCpuUsageColumn,
     [](MainWindowCommandsTest& t) { t.desktop_.installed = {"xterm"}; },
     {"StartProgram xterm -e top"}},
    {"ColumnWithNoMonitorInstalledDoesNothing", Area::kMemoryColumn, nullptr, {}},
    {"MemoryCleanup",
     Area::kMemoryCleanupButton,
     nullptr,
     {"CleanMemory", "Invalidate " + Rect(layout::kMemoryColumn), "Invalidate 540,286,610,311"}},
    {"StatisticsButtonOpensHistory", Area::kStatisticsButton, nullptr, {"ShowHistoryWindow"}},
    {"PanelTakesNoClick", Area::kCpuPanel, nullptr, {}},
    {"EmptyArea", Area::kNone, nullptr, {}},
};
// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Areas, ClickTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing must not trust the flag: it is already false, yet the window still has to be hidden. The
// tray strip setting keeps the program running, so no shutdown tail is expected.
TEST_F(MainWindowCommandsTest, CloseHidesAWindowShownByASecondStartWhateverTheFlag) {
  run_.showMainWindow = false;  // hidden start; a second start showed it without the flag
  settings_.taskWindow = true;
  commands_.Click(Area::kCloseButton, Areas());
  EXPECT_THAT(Take(), ElementsAre(kCloseInvalidate, "ShowMainWindow 0", "ShowNoticePopup 0"));
  EXPECT_FALSE(run_.showMainWindow);
}

// A panel's dot and label open "全部传感器"; its bar and value stay without a click.
TEST_F(MainWindowCommandsTest, APanelsLabelOpensTheSensorWindow) {
  // Places depend on both flags: the CPU panel's area then runs from x 11 up to 140 and the board
  // panel's from 146 up to 275.
  records_.flags.cpuValid = true;
  records_.flags.boardValid = true;
  const MainWindowPlaces places = Areas();
  struct Case {
    Area area;
    PixelPoint point;
    bool opens;
  };
  // Counted from the panel's left edge, x 50 is 45 pixels in and opens the window, while x 56 is
  // 51 pixels in and does not. On the board panel, which starts at 140, the points are 10 and 60
  // pixels in.
  for (const Case& c : {Case{Area::kCpuPanel, {12, 70}, true}, Case{Area::kCpuPanel, {50, 70}, true},
                        Case{Area::kCpuPanel, {56, 70}, false}, Case{Area::kCpuPanel, {120, 70}, false},
                        Case{Area::kBoardPanel, {150, 70}, true}, Case{Area::kBoardPanel, {200, 70}, false}}) {
    SCOPED_TRACE(std::to_string(c.point.x));
    // Guards the row itself: Click is told the area, so a point outside that area would test
    // nothing meaningful.
    ASSERT_EQ(AreaAt(c.point, places), c.area);
    commands_.Click(c.area, places, c.point);
    EXPECT_EQ(Take(), c.opens ? std::vector<std::string>{"ShowSensorWindow"} : std::vector<std::string>{});
  }
  EXPECT_TRUE(commands_.Command(kCommandSensorWindow));
  EXPECT_EQ(Take(), std::vector<std::string>{"ShowSensorWindow"});
}

// The expected load and available memory are the reader's values from the fixture's constructor,
// so they show that the cleanup stores a reading in the records.
TEST_F(MainWindowCommandsTest, CleanupReadsMemoryAgain) {
  commands_.Click(Area::kMemoryCleanupButton, Areas());
  EXPECT_EQ(records_.memory.load.get(), 33);
  EXPECT_EQ(records_.memory.availableMiB.get(), 1372);
}

// The change has two phases. The click flips the shown state and posts a job; the registration is
// changed when that job runs, after which the state is shown once more.
TEST_F(MainWindowCommandsTest, AutostartCheckBoxFlipsAtOnceAndAppliesAfterTheEvent) {
  ASSERT_TRUE(lifecycle_.autostartRegistered());
  commands_.Click(Area::kAutostartCheckBox, Areas());
  EXPECT_THAT(Take(), ElementsAre("ShowAutostart 0", "Post"));
  EXPECT_FALSE(lifecycle_.autostartRegistered()) << "the check box shows the new state at once";
  ASSERT_EQ(host_.posted.size(), 1u);
  host_.posted[0]();
  EXPECT_THAT(Take(), ElementsAre("SetAutostart 0", "ShowAutostart 0"));
  EXPECT_FALSE(windows_.services.autostartRegistered);
}

// The click has already shown the switch as off, so after the failed change the job has to query
// the real state and go back to it.
TEST_F(MainWindowCommandsTest, FailedAutostartChangeShowsWhatIsRegistered) {
  windows_.services.autostartChangeFails = true;
  commands_.Click(Area::kAutostartCheckBox, Areas());
  host_.posted.at(0)();
  EXPECT_TRUE(lifecycle_.autostartRegistered());
  // Counted in the log directly, since the entries of the click and the job are mixed there and
  // just the presence of the query matters.
  EXPECT_TRUE(std::count(log_.begin(), log_.end(), "QueryAutostart"));
}

// A writer built from the settings alone has no store behind it. The alarm and rotation changes
// must reach the settings object, where clearing the lowest bit turns 63 into 62, while the file
// gains no OpenVoice entry.
TEST_F(MainWindowCommandsTest, BeforeTheSettingsFileIsOpenChangesStayInMemory) {
  SettingsWriter unbound(settings_);
  MainWindowCommands commands{
      {run_, settings_, unbound, records_, windows_.surfaces, lifecycle_, workers_, readers_, host_, desktop_}};
  commands.Click(Area::kAlarmButton, Areas());
  EXPECT_TRUE(commands.Command(kCommandRotateCpuTemperature));
  EXPECT_FALSE(settings_.openVoice);
  EXPECT_EQ(settings_.showInfoType.get(), 62);
  EXPECT_EQ(File().find("OpenVoice"), std::string::npos);
}

// Rows give the command number as a literal, so renumbering a command breaks its row.
struct CommandCase {
  const char* name;
  int32_t id;
  std::function<void(MainWindowCommandsTest&)> setup;
  std::vector<std::string> calls;
  const char* inFile = nullptr;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandTest : public MainWindowCommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// The return value says whether the number was recognised, not whether anything happened: the row
// without a tray host expects true and an empty log.
TEST_P(CommandTest, DoesWhatTheTableSays) {
  const CommandCase& c = GetParam();
  if (c.setup) c.setup(*this);
  EXPECT_TRUE(commands_.Command(c.id));
  EXPECT_THAT(Take(), ElementsAreArray(c.calls));
  if (c.inFile) {
    EXPECT_NE(File().find(c.inFile), std::string::npos) << File();
  }
}

// The rotation rows flip one bit of a mask that starts at 63: 32795 clears bit 0 (62), 32800
// clears bit 5 (31) and 32811 sets bit 6 (127). Unlike a click on the check box, the float command
// also acts when no float window exists yet.
const CommandCase kCommandCases[] = {
    {"SettingsDialog", 32805, nullptr, {"ShowSettingsDialog"}},
    {"MoreSettings", 32815, nullptr, {"ShowMoreSettings"}},
    {"History", 32816, nullptr, {"ShowHistoryWindow"}},
    {"MainWindowRestoresWhenMinimised",
     32780,
     [](MainWindowCommandsTest& t) { t.host_.minimised = true; },
     {"RestoreFromMinimised"}},
    {"MainWindowHidesAndProgramEndsWithNothingElse", 32780, nullptr,
     Then({"ShowMainWindow 0", "ShowNoticePopup 0"}, kShutDown)},
    {"MainWindowShowsWhenHidden",
     32780,
     [](MainWindowCommandsTest& t) {
       // The window's real visibility and the stored flag are separate, so a hidden start needs
       // both set.
       t.host_.visible = false;
       t.run_.showMainWindow = false;
     },
     {"ShowMainWindow 1", "ShowNoticePopup 1"}},
    {"FloatWindowOn",
     32786,
     nullptr,
     {"Invalidate " + Rect(layout::kFloatCheckBox), "ShowFloatWindow 1"},
     "FloatWindow=\"true\""},
    {"TaskWindowOn",
     32782,
     nullptr,
     {"Invalidate " + Rect(layout::kTaskbarCheckBox), "ShowTrayStrip 1"},
     "TaskWindow=\"true\""},
    // The strip's menu while no tray host is there: the stored choice stays.
    {"TaskWindowWithoutTrayHostChangesNothing",
     32782,
     [](MainWindowCommandsTest& t) {
       t.settings_.taskWindow = true;
       t.windows_.trayStrip.exists = false;
     },
     {}},
    {"TaskWindowOffWithMainHiddenEnds", 32782,
     [](MainWindowCommandsTest& t) {
       // With the main window hidden the strip is the last thing on, so turning it off runs the
       // exit rule.
       t.settings_.taskWindow = true;
       t.run_.showMainWindow = false;
     },
     Then({"Invalidate " + Rect(layout::kTaskbarCheckBox), "ShowTrayStrip 0"}, kShutDown), "TaskWindow=\"false\""},
    {"FloatTopmost", 32784, nullptr, {"ApplyFloatWindowSettings"}, "ShowFloatWindowALL=\"false\""},
    {"FloatLock", 32809, nullptr, {"ApplyFloatWindowSettings"}, "Lock=\"true\""},
    {"FloatBackground", 32813, nullptr, {"ApplyFloatWindowSettings"}, "bg=\"false\""},
    {"RotateCpuTemperatureOff", 32795, nullptr, {}, "ShowInfoType=\"62\""},
    {"RotateMemoryUsageOff", 32800, nullptr, {}, "ShowInfoType=\"31\""},
    {"RotateBit6On", 32811, nullptr, {}, "ShowInfoType=\"127\""},
    {"CleanMemory",
     32803,
     nullptr,
     {"CleanMemory", "Invalidate " + Rect(layout::kMemoryColumn), "Invalidate 540,286,610,311"}},
    {"AlarmSound", 32807, nullptr, {"ResetAlarm", "Invalidate " + Rect(layout::kAlarmButton)}, "OpenVoice=\"false\""},
    {"Exit",
     32785,
     nullptr,
     {"SuiteMainProgramRunning", "CloseMainWindow", "ShutdownHardwareAccess", "PostQuit 0", "closed: shut down"}},
};
INSTANTIATE_TEST_SUITE_P(Commands, CommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Apart from 0, these lie right beside numbers in use, such as 32781 between 32780 and 32782, so a
// range check in place of exact matching would be caught.
TEST_F(MainWindowCommandsTest, NumbersOutsideTheTableAreRefused) {
  for (int32_t id : {0, 32779, 32781, 32794, 32801, 32812, 32814}) EXPECT_FALSE(commands_.Command(id)) << id;
  EXPECT_THAT(Take(), IsEmpty());
}

// The file check proves that the second toggle was written too: after the first one alone the file
// would hold a value other than 63.
TEST_F(MainWindowCommandsTest, RotationBitTogglesBackAndTheFileFollows) {
  commands_.Command(32797);
  commands_.Command(32797);
  EXPECT_EQ(settings_.showInfoType.get(), 63);
  EXPECT_NE(File().find("ShowInfoType=\"63\""), std::string::npos) << File();
}

}  // namespace
}  // namespace caldera
