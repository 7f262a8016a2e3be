// The Qt shell in this process, on Qt's offscreen platform: real widgets, real
// timers, real sockets, with recording services instead of hardware.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/command_line.h"
#include "ipc/channel_client_linux.h"
#include "ipc/message_channel_qt.h"
#include "main/gui_session_qt.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/temp_folder.h"

namespace caldera {
namespace {

using namespace std::chrono_literals;
using caldera::testing::CallLog;
using caldera::testing::NullReaders;
using caldera::testing::RecordingServices;

// The application is built on the first call and never deleted, so every test in the process
// shares it.
QApplication& App() {
  static QApplication* app = [] {
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and needs argc and argv for its whole life, so they are
    // static rather than locals of the lambda.
    static int argc = 1;
    static char name[] = "caldera_tests_e2e";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// GoogleTest builds a new fixture for each test, so settings, log and session start fresh while
// the QApplication stays. session_ is declared after the objects it is built from and is therefore
// destroyed before them; keep that order when adding members.
class GuiSessionTest : public ::testing::Test {
 protected:
  GuiSessionTest() { App(); }

  // Ends the event loop with code 99 if a test's own exit never comes.
  void GuardLoop() {
    // The timer can only fire inside a running loop. A test that hangs then gets 99 from Run() or
    // exec() after ten seconds, which fails its check on the exit code instead of blocking the
    // whole run.
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard_.start(10000);
  }

  // The session is built on the first call, so a test can fill settings_, run_, records_ or
  // bodies_ beforehand. Later calls return the same session.
  GuiSession& Session() {
    if (!session_) {
      WindowsAndServices surfaces;
      // One recording object plays all three roles, so their calls land in log_ in the order they
      // were made.
      surfaces.feed = &serviceSet_;
      surfaces.autostart = &serviceSet_;
      surfaces.alarm = &serviceSet_;
      session_ =
          std::make_unique<GuiSession>(run_, settings_, writer_, records_, services_, readers_, bodies_, surfaces);
    }
    return *session_;
  }
  // The whole entry must match, arguments included: "OnAlarmState 1" is found, "OnAlarmState"
  // alone is not.
  bool Logged(const std::string& call) const { return std::find(log_.begin(), log_.end(), call) != log_.end(); }

  // Both recorders below are built from this one log, so it has to be declared before them.
  CallLog log_;
  RunState run_;
  Settings settings_;
  SettingsWriter writer_{settings_};
  SensorRecords records_;
  RecordingServices services_{log_};
  caldera::testing::RecordingServiceSet serviceSet_{log_};
  NullReaders readers_;
  WorkerBodies bodies_;
  std::unique_ptr<GuiSession> session_;
  QTimer guard_;
};

TEST_F(GuiSessionTest, MainWindowIsFramelessFixedSizeTitledAndCentred) {
  GuiSession& session = Session();
  session.Start();
  MainWindowQt& window = session.window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.size(), QSize(610, 373));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Kestrel温度监测 - Velmora"));
  const QRect work = window.screen()->availableGeometry();
  EXPECT_EQ(window.geometry().center().x(), work.center().x());
  // The window's height of 373 is odd, so it cannot sit exactly in the middle of an even work
  // height; one pixel of difference is allowed.
  EXPECT_NEAR(window.geometry().center().y(), work.center().y(), 1);
}

TEST_F(GuiSessionTest, AlarmMessagesReachTheAlarm) {
  GuiSession& session = Session();
  // Messages go straight to the session, without a socket, so each one has been handled when send
  // returns.
  const auto send = [&](uint32_t number, int64_t lParam) {
    ChannelMessage message;
    message.number = number;
    message.lParam = lParam;
    return session.HandleMessage(message);
  };
  EXPECT_EQ(send(UM_ALARM_STATE, 1), 0);
  send(UM_ALARM_STATE, 0);
  send(UM_ALARM_STATE, 7);  // neither over nor under: nothing
  send(UM_ALARM_RESET, 0);
  const CallLog expected{"OnAlarmState 1", "OnAlarmState 0", "ResetAlarm"};
  CallLog alarmCalls;
  for (const std::string& call : log_) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. Other services' calls are dropped, yet an extra alarm call for the value 7 would still
    // show up in the comparison.
    if (call.rfind("OnAlarm", 0) == 0 || call == "ResetAlarm") alarmCalls.push_back(call);
  }
  EXPECT_EQ(alarmCalls, expected);
}

// The sibling strip's docking side: 0 to 4 are taken, anything else is
// ignored and the side stays; every message is answered with 0.
TEST_F(GuiSessionTest, DockSideMessageTakesOnlyTheFiveSides) {
  GuiSession& session = Session();
  session.floatWindow().Create(false);
  struct Row {
    int64_t lParam;
    int wantSide;
  };
  // The rows run in order on one window, so a refused value must leave the side of the row before:
  // 9 and -1 keep 2, and 5 keeps 4. The two wide values have low 32 bits of 0 and 2. Cut down to
  // an int they would pass as sides 0 and 2, so wanting 4 proves that the full 64-bit value is
  // checked.
  for (const Row row : {Row{2, 2}, Row{9, 2}, Row{-1, 2}, Row{4, 4}, Row{5, 4}, Row{int64_t(1) << 33, 4},
                        Row{(int64_t{1} << 32) | 2, 4}, Row{0, 0}}) {
    ChannelMessage message;
    message.number = UM_SET_DOCK_SIDE;
    message.lParam = row.lParam;
    EXPECT_EQ(session.HandleMessage(message), 0) << row.lParam;
    EXPECT_EQ(session.floatWindow().dockSide(), row.wantSide) << row.lParam;
  }
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    // Returning false lets the event go on to the widget, so counting does not suppress the
    // painting.
    return false;
  }
};

// A kind's limit set in 更多设置 while its reading stays: the strip's next
// tick paints the bar in the new level's colour; a tick with nothing changed
// paints nothing.
TEST_F(GuiSessionTest, StripRepaintsWhenAKindsOwnLimitMovesItsBarLevel) {
  settings_.showInfoType = 4;  // the disk alone
  records_.flags.diskValid = true;
  records_.disks.diskCount = 1;
  // The reading is one above the limit of 60 set further down, so that change alone moves the bar
  // to another level.
  records_.disks.current[0] = 61;
  GuiSession& session = Session();
  FloatWindowQt& strip = session.floatWindow();
  strip.Create(true);
  // The first point lies inside the filled part of the bar. The point at x = 160 below serves as
  // the colour of a strip with no bar there.
  const auto barColour = [&] { return strip.grab().toImage().pixel(20, 11); };
  const QRgb empty = strip.grab().toImage().pixel(160, 11);
  // Events are processed within each tick, so a paint that the tick asked for is delivered before
  // the counter is read.
  const auto ticked = [&] {
    strip.RepaintTick();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  };
  QElapsedTimer waited;
  waited.start();
  while (barColour() == empty && waited.elapsed() < 10000) ticked();
  ASSERT_NE(barColour(), empty) << "the disk's reading never reached the strip";
  const QRgb warm = barColour();
  // The filter goes on only after the waiting loop, whose grabs would otherwise be counted as
  // paints.
  PaintCounter counter;
  strip.installEventFilter(&counter);
  // The paints the window's showing asked for come first.
  for (int i = 0; i < 50 && (i == 0 || counter.paints > 0); ++i) {
    // The count restarts each round, so the loop ends at the first tick that paints nothing. If 50
    // rounds do not settle it, the count stays above zero and the next check fails.
    counter.paints = 0;
    ticked();
  }
  EXPECT_EQ(counter.paints, 0) << "an unchanged strip is painted at every tick";
  writer_.SetMore("Alarm", "DiskLimit", "60");  // no file bound: the settings alone
  ticked();
  EXPECT_EQ(counter.paints, 1);
  // grab() renders the widget and so delivers a paint event of its own. The colour must therefore
  // be read after the count has been checked.
  EXPECT_NE(barColour(), warm) << "the bar kept the colour of the old limit";
}

TEST_F(GuiSessionTest, CleanupRescheduleReArmsTheTimedCleanup) {
  settings_.memManagerType = 1;
  settings_.memManagerTime = 7;
  GuiSession& session = Session();
  ChannelMessage message;
  message.number = UM_MEMCLEAN_RESCHEDULE;
  EXPECT_EQ(session.HandleMessage(message), 0);
  EXPECT_TRUE(session.timers().IsArmed(kTimerMemCleanPeriodic));
  // The setting is in minutes and the timer in milliseconds: 7 gives 420000.
  EXPECT_EQ(session.timers().PeriodOf(kTimerMemCleanPeriodic), 7 * 60000);
}

TEST_F(GuiSessionTest, TrayStartKeepsMainWindowHidden) {
  // The command line changes run_, which Start then goes by, so it has to be applied first.
  ApplyCommandLine(ParseCommandLine("/tray"), run_);
  Session().Start();
  EXPECT_FALSE(Session().window().isVisible());
  EXPECT_TRUE(Session().timers().IsArmed(kTimerFloatWindow));
  EXPECT_EQ(Session().timers().PeriodOf(kTimerFloatWindow), 1000);
}

TEST_F(GuiSessionTest, ClosingWhileRunningOnlyHidesAndProgramGoesOn) {
  GuiSession& session = Session();
  session.Start();
  settings_.floatWindow = true;  // another surface is on
  // Leaving a loop that is not running yet has no effect, so the steps are queued and run once
  // Run() has entered it.
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(session.window().close()) << "the close is refused: the window stays alive";
    // The extra 100 ms give a mistaken shutdown time to end the loop first. The code 7 differs
    // from a normal exit (0) and from the guard (99), so the result tells which of them ended it.
    QTimer::singleShot(100, [] { QCoreApplication::exit(7); });
  });
  GuardLoop();
  EXPECT_EQ(session.Run(), 7) << "nothing else ended the loop";
  EXPECT_FALSE(session.window().isVisible());
  EXPECT_FALSE(run_.showMainWindow);
  EXPECT_FALSE(Logged("ShutdownHardwareAccess"));
}

TEST_F(GuiSessionTest, SwitchingOffTheLastSurfaceShutsDown) {
  GuiSession& session = Session();
  session.Start();
  QTimer::singleShot(0, [&] {
    // The order matters: the main window must already be hidden when the lifecycle looks for a
    // surface that is still shown.
    session.window().close();                  // hides; float and taskbar strip are off
    session.lifecycle().ExitIfNothingShown();  // the command that switched a surface off
  });
  GuardLoop();
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(run_.appState.get(), kAppExiting);
  EXPECT_TRUE(Logged("ShutdownHardwareAccess"));
}

TEST_F(GuiSessionTest, ExitCommandEndsTheLoop) {
  GuiSession& session = Session();
  session.Start();
  QTimer::singleShot(0, [&] { session.lifecycle().RequestExit(); });
  GuardLoop();
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(Logged("ShutdownHardwareAccess"));
}

TEST_F(GuiSessionTest, DiscoveryDoneStartsSamplingOnTheUiThread) {
  const auto uiThread = std::this_thread::get_id();
  // Atomics, because the worker bodies write these from other threads.
  std::atomic<bool> discoveryOffUi{false};
  std::atomic<int> rounds{0};
  // The bodies must be in place before Session() builds the session. The first one is the
  // discovery, and it records whether it ran away from the UI thread.
  bodies_ = {[&] { discoveryOffUi = std::this_thread::get_id() != uiThread; }, [&] { ++rounds; }, {}};
  GuiSession& session = Session();
  session.Start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Sampling starts at no fixed moment after discovery, so the test polls every 5 ms and leaves
    // the loop once the CPU timer is armed. The remaining timers are checked after the loop.
    if (session.timers().IsArmed(kTimerCpu)) QCoreApplication::exit(0);
  });
  poll.start(5);
  GuardLoop();
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(discoveryOffUi);
  EXPECT_TRUE(run_.discoveryDone.get());
  for (const int id :
       {kTimerCpu, kTimerGpu, kTimerMemory, kTimerUsage, kTimerGraph, kTimerHistory, kTimerMemCleanPeriodic}) {
    EXPECT_TRUE(session.timers().IsArmed(id)) << "timer " << id;
  }
  EXPECT_TRUE(Logged("SendSensorFeed"));
}

TEST_F(GuiSessionTest, LoopEndingBeforeDiscoveryFinishesStillJoins) {
  // Discovery takes 300 ms while the loop ends on its first turn, so the end of discovery falls
  // after the end of the loop.
  bodies_ = {[] { std::this_thread::sleep_for(300ms); }, [] {}, {}};
  GuiSession& session = Session();
  session.Start();
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(session.Run(), 0);
  EXPECT_FALSE(session.timers().IsArmed(kTimerCpu)) << "StartSampling must not run after the loop ended";
  session_.reset();  // windows and timers go; no thread may still touch them
}

// Mouse events handed to the window as the platform delivers them.
void SendMouse(QWidget& window, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::NoButton) {
  // Qt reports the buttons still held after the event: a press includes its own button, a release
  // no longer does. A move with the default button is a plain hover.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonPress || type == QEvent::MouseMove ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, QPointF(local), QPointF(window.mapToGlobal(local)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
}

TEST_F(GuiSessionTest, PointerHoverSetsCursorAndLeavingClearsIt) {
  GuiSession& session = Session();
  session.Start();
  MainWindowQt& window = session.window();
  // This point lies on the statistics button; (590, 20) below lies on the close button, which
  // keeps the arrow cursor.
  SendMouse(window, QEvent::MouseMove, {100, 110});
  EXPECT_TRUE(window.hover().statistics);
  EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
  SendMouse(window, QEvent::MouseMove, {590, 20});
  EXPECT_FALSE(window.hover().statistics);
  EXPECT_TRUE(window.hover().close);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&window, &leave);
  EXPECT_EQ(window.hover(), MainWindowHover{});
}

// Offscreen there is no window manager to move the window: it follows the
// pointer itself, from the empty area only.
TEST_F(GuiSessionTest, DragFromTheEmptyAreaMovesTheWindowWithoutAWindowManager) {
  GuiSession& session = Session();
  session.Start();
  MainWindowQt& window = session.window();
  const QPoint start = window.pos();
  SendMouse(window, QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton);
  // A drag's move names no button that changed but has the left one held. SendMouse would put the
  // same button in both places, so the event is built by hand.
  QMouseEvent move(QEvent::MouseMove, QPointF(330, 220), QPointF(window.mapToGlobal(QPoint(330, 220))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  // The window has moved by now, so the same local point maps to a place 30 and 20 pixels further
  // on the screen. The release must not be taken as another step of the drag.
  SendMouse(window, QEvent::MouseButtonRelease, {330, 220}, Qt::LeftButton);
  // The pointer went from (300, 200) to (330, 220), hence the offset of (30, 20).
  EXPECT_EQ(window.pos(), start + QPoint(30, 20));

  const QPoint moved = window.pos();
  SendMouse(window, QEvent::MouseButtonPress, {100, 110}, Qt::LeftButton);  // the statistics button
  QMouseEvent onButton(QEvent::MouseMove, QPointF(140, 130), QPointF(window.mapToGlobal(QPoint(140, 130))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &onButton);
  SendMouse(window, QEvent::MouseButtonRelease, {140, 130}, Qt::LeftButton);
  EXPECT_EQ(window.pos(), moved);
}

TEST_F(GuiSessionTest, CloseButtonWithNothingElseShownShutsDown) {
  GuiSession& session = Session();
  session.Start();
  QTimer::singleShot(0, [&] {
    // The right button does nothing (the context menu belongs to the other windows).
    SendMouse(session.window(), QEvent::MouseButtonPress, {596, 20}, Qt::RightButton);
    SendMouse(session.window(), QEvent::MouseButtonRelease, {596, 20}, Qt::RightButton);
    EXPECT_TRUE(session.window().isVisible());
    // No other surface is switched on in this test, so the left click does more than hide the
    // window: it ends the loop with 0.
    SendMouse(session.window(), QEvent::MouseButtonPress, {596, 20}, Qt::LeftButton);
    SendMouse(session.window(), QEvent::MouseButtonRelease, {596, 20}, Qt::LeftButton);
  });
  GuardLoop();
  EXPECT_EQ(session.Run(), 0);
  EXPECT_FALSE(session.window().isVisible());
  EXPECT_TRUE(Logged("ShutdownHardwareAccess"));
}

// Timers armed together fire from one tick of the host's one QTimer, in
// arming order, and a killed timer stops.
TEST_F(GuiSessionTest, TimerHostFiresTimersDueTogetherInArmingOrder) {
  std::vector<int> fired;
  // The callback is written before the host exists, so it reaches the host through this pointer,
  // which is set before any timer is armed.
  QtTimerHost* hostPtr = nullptr;
  QtTimerHost host([&](int id) {
    fired.push_back(id);
    // Four calls are two ticks of the two one-second timers. The kill happens inside the callback,
    // so the host must cope with losing a timer while it is firing.
    if (fired.size() == 4) {
      hostPtr->KillTimer(kTimerUsage);
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }
  });
  hostPtr = &host;
  host.ArmTimer(kTimerFloatWindow, 1000);
  host.ArmTimer(kTimerUsage, 1000);
  // This timer cannot fall due before the guard's ten seconds are over, so its id must not appear
  // in the fired list.
  host.ArmTimer(kTimerHistory, 60000);
  EXPECT_EQ(host.PeriodOf(kTimerHistory), 60000);
  GuardLoop();
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(fired, (std::vector<int>{kTimerFloatWindow, kTimerUsage, kTimerFloatWindow, kTimerUsage}));
  EXPECT_FALSE(host.IsArmed(kTimerUsage));
  // A timer that is not armed has the period -1.
  EXPECT_EQ(host.PeriodOf(kTimerUsage), -1);
  EXPECT_TRUE(host.IsArmed(kTimerFloatWindow));
}

class ChannelActivationTest : public GuiSessionTest {
 protected:
  // path_ is made from dir_, so the folder has to be declared first.
  caldera::testing::TempFolder dir_;
  std::string path_ = dir_.File("user_Kestrel_CalderaMonitor.sock");
};

TEST_F(ChannelActivationTest, SecondStartShowsHiddenMainWindow) {
  ApplyCommandLine(ParseCommandLine("-hide"), run_);
  ChannelServer server;
  ASSERT_TRUE(server.Listen(path_));
  GuiSession& session = Session();
  server.SetHandler([&](const ChannelMessage& m) { return session.HandleMessage(m); });
  ChannelNotifierQt notifier(server);
  session.Start();
  ASSERT_FALSE(session.window().isVisible());

  // Empty means that no reply came, which a plain number could not tell from the reply 0.
  std::optional<int64_t> activateReply, unknownReply;
  UiDispatcherQt ui;
  // Sending waits for the reply, and the reply comes from the UI thread's loop. The sender
  // therefore needs a thread of its own.
  std::thread second([&] {
    activateReply = SendChannelMessage(path_, {UM_ACTIVATE_INSTANCE, 0, 0, {}}, 5s);
    unknownReply = SendChannelMessage(path_, {4242, 1, 2, {}}, 5s);
    // The exit is posted to the UI thread only after both sends have returned, so the loop stays
    // up to answer them.
    ui.Post([] { QCoreApplication::exit(0); });
  });
  GuardLoop();
  EXPECT_EQ(session.Run(), 0);
  // The thread writes the two replies by reference, so it is joined before they are read.
  second.join();
  EXPECT_EQ(activateReply, 0);
  EXPECT_EQ(unknownReply, 0);
  EXPECT_TRUE(session.window().isVisible());
  EXPECT_TRUE(Logged("ReloadWindowVisibility"));
}

}  // namespace
}  // namespace caldera
