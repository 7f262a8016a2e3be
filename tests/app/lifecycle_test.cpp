/*
 * Drives Lifecycle through creation, the start of sampling, activation by a second start, hiding
 * and exit, against a rig that logs the calls made to windows, services, workers and timers. Tests
 * change the run state, settings and records directly between stages. Take returns the log and
 * empties it, so an expectation covers what ran since the previous Take; Logged asks about a
 * single call. Where ElementsAre is used, the order of the calls is part of the rule.
 */
#include "app/lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_line.h"
#include "tests/support/lifecycle_rig.h"

namespace caldera {
namespace {

using caldera::testing::CallLog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class LifecycleTest : public ::testing::Test, public caldera::testing::LifecycleRig {
 protected:
  // Leaves the program as it is after a start but before discovery ends: sampling has not begun,
  // and the log is empty.
  void Created() {
    lifecycle_.OnCreate();
    lifecycle_.ShowInitially();
    Take();
  }
};

TEST_F(LifecycleTest, CreationRunsInOrder) {
  // Switched on beforehand to show that creation itself turns both off.
  settings_.floatWindow = true;
  settings_.taskWindow = true;
  lifecycle_.OnCreate();
  // The program folder comes first because hardware access is given it, and the discovery worker
  // starts only after that access is ready.
  EXPECT_THAT(Take(), ElementsAre("ProgramFolder", "ReadGpuNames", "LoadAdl", "InitHardwareAccess /opt/caldera/",
                                  "CentreMainWindow", "ShowMainWindow 1", "QueryAutostart", "StartDiscoveryWorker",
                                  "ApplyConfig", "InvalidateMainWindow", "ArmTimer 13 1000"));
  EXPECT_EQ(run_.programFolder, "/opt/caldera/");
  EXPECT_EQ(run_.driverReady, 1);
  EXPECT_TRUE(run_.win8OrLater);
  EXPECT_TRUE(lifecycle_.autostartRegistered());
  EXPECT_EQ(lifecycle_.graphicsDescription(), "Test Adapter");
  // Both switches are left to ApplyConfig.
  EXPECT_FALSE(settings_.floatWindow);
  EXPECT_FALSE(settings_.taskWindow);
}

TEST_F(LifecycleTest, GraphicsSourceFollowsAdlUnlessAlreadyChosen) {
  struct Case {
    int32_t adl;
    int32_t before;
    int32_t want;
  };
  // Without ADL an unset source becomes Nvidia and with it AMD; the third row shows that a source
  // chosen earlier stays although ADL is there.
  for (const Case c : {Case{0, kGpuSourceUnset, kGpuSourceNvidia}, Case{1, kGpuSourceUnset, kGpuSourceAmd},
                       Case{1, kGpuSourceNvidia, kGpuSourceNvidia}}) {
    // Each row gets its own RunState and Lifecycle, so nothing is left from the creation before.
    RunState run;
    run.gpuSource = c.before;
    services_.adl = c.adl;
    Lifecycle lifecycle(run, settings_, records_, scheduler_, windows_.surfaces, services_, workers_, loop_);
    lifecycle.OnCreate();
    EXPECT_EQ(run.adlAvailable, c.adl);
    EXPECT_EQ(run.gpuSource, c.want) << "adl " << c.adl << " before " << c.before;
  }
}

TEST_F(LifecycleTest, DriverFailureShowsOneBoxAndQuitsAtOnce) {
  services_.hardwareReady = 0;
  lifecycle_.OnCreate();
  // Called even after the failure to show that it adds nothing: the log ends at PostQuit, with no
  // worker, config or timer started.
  lifecycle_.ShowInitially();
  EXPECT_THAT(Take(),
              ElementsAre("ProgramFolder", "ReadGpuNames", "LoadAdl", "InitHardwareAccess /opt/caldera/",
                          "ShowMessage 驱动安装失败, 请检查是否有杀毒或卫士程序进行阻止 | 驱动加载失败", "PostQuit 0"));
}

struct VisibilityCase {
  const char* commandLine;
  bool mainWindowShown;
};

void PrintTo(const VisibilityCase& row, std::ostream* out) { *out << '"' << row.commandLine << '"'; }

// LifecycleTest already is a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class InitialVisibility : public LifecycleTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(InitialVisibility, FollowsCommandLine) {
  // Must come before OnCreate, which already shows or hides the main window by these flags.
  ApplyCommandLine(ParseCommandLine(GetParam().commandLine), run_);
  lifecycle_.OnCreate();
  lifecycle_.ShowInitially();
  const std::string want = std::string("ShowMainWindow ") + (GetParam().mainWindowShown ? "1" : "0");
  const CallLog log = Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), want), 2);  // at creation and after it
  // The first count finds two calls with the wanted argument; this one shows there is no further
  // call with the opposite argument.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("ShowMainWindow"); }),
            2);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, InitialVisibility,
                         ::testing::Values(VisibilityCase{"", true}, VisibilityCase{"/tray", false},
                                           VisibilityCase{"/tray /showflowwindow", false},
                                           VisibilityCase{"-hide", false}, VisibilityCase{"-HIDE", false}));

TEST_F(LifecycleTest, StartSamplingArmsTimersThenSecondaryWindowsThenThread) {
  Created();
  settings_.floatWindow = true;
  // Decides the number given to CreateDetailPopup: 85 for three kinds here, 10 in the next test,
  // which leaves the count alone.
  records_.flags.sensorKindCount = 3;
  records_.flags.gpuValid = true;
  EXPECT_EQ(lifecycle_.StartSampling(), 0);
  // Timers due on the same tick fire in the order they were armed, so changing this order also
  // changes the order of sampling. The worker starts last, after the windows exist.
  EXPECT_THAT(Take(),
              ElementsAre("InvalidateGraph", "SendSensorFeed", "ArmTimer 1 5000", "ArmTimer 2 5000", "ArmTimer 5 3000",
                          "ArmTimer 6 1000", "ArmTimer 9 3000", "ArmTimer 8 2000", "ArmTimer 10 1800000",
                          "ShowTrayStrip 0", "CreateFloatWindow 1", "CreateDetailPopup 85", "StartBoardAndDiskWorker"));
}

TEST_F(LifecycleTest, StartSamplingWithEverythingSwitchedOn) {
  Created();
  settings_.taskWindow = true;
  records_.gpuAdapterCount = 2;
  records_.flags.gpuValid = false;
  // With the main window hidden, the notice popup is still created but not shown, hence
  // "CreateNoticePopup 0".
  run_.showMainWindow = false;
  lifecycle_.StartSampling();
  // The graphics tip comes last because gpuValid is false, and it is marked only after it was
  // shown.
  EXPECT_THAT(Take(),
              ElementsAre("InvalidateGraph", "SendSensorFeed", "CreateNoticePopup 0", "ArmTimer 1 5000",
                          "ArmTimer 2 5000", "ArmTimer 5 3000", "ArmTimer 6 1000", "ArmTimer 9 3000", "ArmTimer 8 2000",
                          "ArmTimer 10 1800000", "ShowTrayStrip 1", "CreateFloatWindow 0", "CreateDetailPopup 10",
                          "StartBoardAndDiskWorker", "ShowGraphicsTip", "MarkGraphicsTipShown"));
}

TEST_F(LifecycleTest, GraphicsTipIsRememberedOnlyWhenShown) {
  Created();
  records_.flags.gpuValid = false;
  // The tip is asked for but has no window to appear in. Marking it anyway would keep a later
  // start from showing it.
  windows_.popups.tipWindowExists = false;
  lifecycle_.StartSampling();
  EXPECT_TRUE(Logged("ShowGraphicsTip"));
  EXPECT_FALSE(Logged("MarkGraphicsTipShown"));
  EXPECT_FALSE(services_.tipShown);
}

TEST_F(LifecycleTest, SecondaryWindowRules) {
  struct Case {
    const char* name;
    int32_t adapters;
    bool noticeShow;
    bool hidden;
    bool floatOn;
    bool floatExists;
    bool tipShown;
    // Calls that a row is about; others in the log are not checked.
    std::vector<std::string> expected, absent;
  };
  const std::vector<Case> cases = {
      {"one adapter: no notice",
       1,
       true,
       false,
       false,
       false,
       false,
       {},
       {"CreateNoticePopup 1", "CreateNoticePopup 0"}},
      {"notice switched off", 3, false, false, false, false, false, {}, {"CreateNoticePopup 1", "CreateNoticePopup 0"}},
      {"notice shown with the main window", 3, true, false, false, false, false, {"CreateNoticePopup 1"}, {}},
      {"hidden mode keeps the floating window hidden", 1, true, true, true, false, false, {"CreateFloatWindow 0"}, {}},
      {"floating window exists already",
       1,
       true,
       false,
       true,
       true,
       false,
       {},
       {"CreateFloatWindow 1", "CreateFloatWindow 0"}},
      {"tip once only", 1, true, false, false, false, true, {}, {"ShowGraphicsTip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the calls of the row before, which would otherwise count for this one. The state also
    // outlives a row, so each sets all six conditions again; tipShown, for one, may have been set
    // by an earlier StartSampling.
    Take();
    records_.gpuAdapterCount = c.adapters;
    settings_.noticeShow = c.noticeShow;
    run_.hiddenMode = c.hidden;
    settings_.floatWindow = c.floatOn;
    windows_.floatWindow.exists = c.floatExists;
    services_.tipShown = c.tipShown;
    lifecycle_.StartSampling();
    for (const auto& call : c.expected) EXPECT_TRUE(Logged(call)) << call;
    for (const auto& call : c.absent) EXPECT_FALSE(Logged(call)) << call;
  }
}

TEST_F(LifecycleTest, ActivationBringsMainWindowUpThenReloadsSwitches) {
  ApplyCommandLine(ParseCommandLine("-hide"), run_);
  Created();
  // Lets the rig's ReloadWindowVisibility change the state that the lifecycle works on. Creation
  // turned the floating switch off, so "ShowFloatWindow 1" proves that the windows are updated
  // after the reload, with the new values.
  services_.run = &run_;
  services_.settings = &settings_;
  EXPECT_EQ(lifecycle_.OnActivateInstance(), 0);
  EXPECT_THAT(Take(), ElementsAre("ActivateMainWindow", "ReloadWindowVisibility", "InvalidateMainWindow",
                                  "ShowTrayStrip 0", "ShowFloatWindow 1"));
  EXPECT_TRUE(run_.showMainWindow);
  EXPECT_FALSE(run_.hiddenMode);
}

// The main window a second start brought up is on screen: switching the
// floating window off afterwards must not end the program under the user's eyes.
TEST_F(LifecycleTest, MainWindowShownByActivationCountsForTheExitRule) {
  ApplyCommandLine(ParseCommandLine("/tray"), run_);
  Created();
  windows_.floatWindow.exists = true;
  lifecycle_.OnActivateInstance();
  EXPECT_TRUE(run_.showMainWindow);
  // With both switches off, showMainWindow alone keeps the program running. "/tray" had it false,
  // so it must come from the activation.
  settings_.floatWindow = false;
  settings_.taskWindow = false;
  Take();
  lifecycle_.ExitIfNothingShown();
  EXPECT_THAT(Take(), ElementsAre());
  EXPECT_EQ(run_.appState.get(), kAppRunning);
}

TEST_F(LifecycleTest, CloseWhileRunningOnlyHides) {
  Created();
  settings_.floatWindow = true;
  EXPECT_EQ(lifecycle_.OnClose(), CloseOutcome::kHidden);
  EXPECT_THAT(Take(), ElementsAre("ShowMainWindow 0"));
  EXPECT_FALSE(run_.showMainWindow);
  EXPECT_EQ(run_.appState.get(), kAppRunning);
  // A wait of zero asks whether the event is set without blocking. It must stay unset, since the
  // workers go on while the window is hidden.
  EXPECT_FALSE(run_.stopEvent.WaitFor(std::chrono::milliseconds(0)));
}

struct SurfaceCase {
  const char* name;
  // Rows name just the members that differ from false, and must do so in declaration order, as
  // designated initialisers require.
  bool floatOn = false, floatExists = false, taskOn = false, trayExists = false, mainShown = false;
  bool ends = false;
};

void PrintTo(const SurfaceCase& row, std::ostream* out) { *out << row.name; }

class ExitIfNothingShownTest : public LifecycleTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(ExitIfNothingShownTest, EndsOnlyWhenLastSurfaceIsOff) {
  Created();
  const SurfaceCase& c = GetParam();
  // Set after Created, because creation turns the switches off and an empty command line shows the
  // main window.
  settings_.floatWindow = c.floatOn;
  windows_.floatWindow.exists = c.floatExists;
  settings_.taskWindow = c.taskOn;
  windows_.trayStrip.exists = c.trayExists;
  run_.showMainWindow = c.mainShown;
  lifecycle_.ExitIfNothingShown();
  if (!c.ends) {
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(run_.appState.get(), kAppRunning);
    return;
  }
  // The two shutdown calls stand between the close and its outcome because they run inside it: the
  // state is already kAppExiting, so OnClose shuts down instead of hiding.
  EXPECT_THAT(Take(), ElementsAre("CloseMainWindow", "ShutdownHardwareAccess", "PostQuit 0", "closed: shut down"));
  EXPECT_EQ(run_.appState.get(), kAppExiting);
  EXPECT_TRUE(run_.stopEvent.WaitFor(std::chrono::milliseconds(0)));
}

// A switch that is on counts only for a window that exists.
INSTANTIATE_TEST_SUITE_P(
    WindowsAndServices, ExitIfNothingShownTest,
    ::testing::Values(SurfaceCase{.name = "NothingOn", .floatExists = true, .trayExists = true, .ends = true},
                      SurfaceCase{.name = "FloatOn", .floatOn = true, .floatExists = true, .trayExists = true},
                      SurfaceCase{.name = "TrayOn", .floatExists = true, .taskOn = true, .trayExists = true},
                      SurfaceCase{.name = "MainShown", .mainShown = true},
                      SurfaceCase{.name = "AllOn",
                                  .floatOn = true,
                                  .floatExists = true,
                                  .taskOn = true,
                                  .trayExists = true,
                                  .mainShown = true},
                      SurfaceCase{.name = "FloatOnButNotBuilt", .floatOn = true, .ends = true},
                      SurfaceCase{.name = "TrayOnButNotBuilt", .taskOn = true, .ends = true},
                      SurfaceCase{.name = "BothOnNeitherBuilt", .floatOn = true, .taskOn = true, .ends = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The start waits for a tray host; when none came, the program that would
// run unseen puts the floating strip up for the run.
struct TrayWaitCase {
  const char* name;
  bool hostCame = false, floatOn = false, mainShown = false, hidden = false, floatBuilt = true;
  bool stripPutUp = false;
};

void PrintTo(const TrayWaitCase& row, std::ostream* out) { *out << row.name; }

class TrayHostWaitTest : public LifecycleTest, public ::testing::WithParamInterface<TrayWaitCase> {};

TEST_P(TrayHostWaitTest, StripComesUpOnlyWhereNothingWouldBeSeen) {
  const TrayWaitCase& c = GetParam();
  // A hidden row uses "-hide" whatever mainShown says. "/tray" gives a start without a main window
  // that is not in hidden mode.
  ApplyCommandLine(ParseCommandLine(c.hidden ? "-hide" : (c.mainShown ? "" : "/tray")), run_);
  Created();
  // On except in the hidden row, which must get no strip although nothing is visible: hidden mode
  // is meant to run unseen.
  settings_.taskWindow = !c.hidden;
  settings_.floatWindow = c.floatOn;
  // An arrived host shows as an existing tray window; the switch alone does not make the program
  // visible.
  windows_.trayStrip.exists = c.hostCame;
  windows_.floatWindow.exists = c.floatBuilt;
  lifecycle_.OnTrayHostWaitOver();
  if (!c.stripPutUp) {
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(settings_.floatWindow, c.floatOn);
    return;
  }
  // On for the run: no setting is written, and the stored tray choice stays.
  EXPECT_TRUE(settings_.floatWindow);
  EXPECT_TRUE(settings_.taskWindow);
  // A strip not yet built cannot be shown, so the switch carries the choice over to StartSampling,
  // which creates the window from it.
  if (c.floatBuilt) {
    EXPECT_THAT(Take(), ElementsAre("ShowFloatWindow 1", "InvalidateMainWindow"));
  } else {
    EXPECT_THAT(Take(), ElementsAre("InvalidateMainWindow"));
    workers_.discoveryDone();  // the strip is made shown once discovery is done
    EXPECT_TRUE(Logged("CreateFloatWindow 1"));
  }
  EXPECT_EQ(run_.appState.get(), kAppRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Start, TrayHostWaitTest,
    ::testing::Values(TrayWaitCase{.name = "NoHostNothingShown", .stripPutUp = true},
                      TrayWaitCase{.name = "NoHostBeforeDiscoveryEnded", .floatBuilt = false, .stripPutUp = true},
                      TrayWaitCase{.name = "HostCame", .hostCame = true},
                      TrayWaitCase{.name = "StripAlreadyOn", .floatOn = true},
                      TrayWaitCase{.name = "MainWindowShown", .mainShown = true},
                      TrayWaitCase{.name = "HiddenProvider", .hidden = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ShutdownStopsHardwareAndWorkersThenQuits) {
  Created();
  settings_.taskWindow = true;
  // Set by hand to reach the shutdown branch; while kAppRunning, the same OnClose only hides the
  // window. The tray switch is on to show that it does not hold up the exit.
  run_.appState = kAppExiting;
  EXPECT_EQ(lifecycle_.OnClose(), CloseOutcome::kShutDown);
  EXPECT_THAT(Take(), ElementsAre("ShutdownHardwareAccess", "PostQuit 0"));
  EXPECT_TRUE(run_.stopEvent.WaitFor(std::chrono::milliseconds(0)));
}

TEST_F(LifecycleTest, DiscoveryCompletionStartsSampling) {
  Created();
  // The rig keeps the callback that creation handed to the discovery worker, so the test decides
  // when discovery ends. The assertion stops the test before an empty callback is called.
  ASSERT_TRUE(workers_.discoveryDone);
  workers_.discoveryDone();
  EXPECT_TRUE(Logged("ArmTimer 1 5000"));
  EXPECT_TRUE(Logged("StartBoardAndDiskWorker"));
}

TEST_F(LifecycleTest, ExitWithoutSuiteShutsDown) {
  Created();
  settings_.floatWindow = true;  // the exit command ends the program whatever is shown
  lifecycle_.RequestExit();
  // The suite is asked first because its answer decides between ending and hiding.
  EXPECT_THAT(Take(), ElementsAre("SuiteMainProgramRunning", "CloseMainWindow", "ShutdownHardwareAccess", "PostQuit 0",
                                  "closed: shut down"));
  EXPECT_EQ(run_.appState.get(), kAppExiting);
}

TEST_F(LifecycleTest, ExitWhileSuiteRunsHidesEverythingAndKeepsRunning) {
  Created();
  services_.suiteRunning = true;
  settings_.taskWindow = true;
  settings_.floatWindow = true;
  lifecycle_.RequestExit();
  EXPECT_THAT(Take(),
              ElementsAre("SuiteMainProgramRunning", "ShowMainWindow 0", "ShowFloatWindow 0", "ShowTrayStrip 0"));
  EXPECT_FALSE(settings_.taskWindow);
  // Hidden mode also covers what is built later: a floating window created when discovery ends
  // then starts hidden, even with its switch on.
  EXPECT_TRUE(run_.hiddenMode);
  EXPECT_EQ(run_.appState.get(), kAppRunning);
  EXPECT_FALSE(run_.stopEvent.WaitFor(std::chrono::milliseconds(0)));
}

// A termination signal ends the program even where the exit command would
// only hide it, and while the main window is hidden.
TEST_F(LifecycleTest, TerminateShutsDownWhateverRuns) {
  Created();
  services_.suiteRunning = true;
  settings_.floatWindow = true;
  run_.showMainWindow = false;
  lifecycle_.Terminate();
  // SuiteMainProgramRunning is missing from the log: unlike RequestExit, this path does not ask,
  // so a running suite cannot turn the exit into hiding.
  EXPECT_THAT(Take(), ElementsAre("CloseMainWindow", "ShutdownHardwareAccess", "PostQuit 0", "closed: shut down"));
  EXPECT_EQ(run_.appState.get(), kAppExiting);
  EXPECT_TRUE(run_.stopEvent.WaitFor(std::chrono::milliseconds(0)));
  // The state is already kAppExiting, so the window is not closed again and no second quit is
  // posted.
  lifecycle_.Terminate();  // a second signal while the exit runs
  EXPECT_THAT(Take(), ElementsAre());
}

}  // namespace
}  // namespace caldera
