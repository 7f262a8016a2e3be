// The main window sends only the parts whose picture changed, and still shows
// what a whole repaint shows: after every step of a run of reading changes,
// settings, switches and hovers, the pixels the X server holds for the window
// equal a whole fresh paint of it (grab()), at scale 1 and 2. Each test runs
// in child processes on an X server of its own, where no other test's window
// can cover the one photographed, once at each scale (QT_SCALE_FACTOR).
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/window_test_app.h"
#include "tests/support/private_display.h"
#include "tests/support/x11_photograph.h"
#include "ui/main_window_hit_test.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_qt.h"

namespace caldera {
namespace {

namespace layout = main_window_layout;
using caldera::testing::SpinUntil;

// The areas of every paint that reaches the window's backing store.
class PaintLog : public QObject {
 public:
  // Qt calls this before the window handles an event. Returning false lets the paint go on, so
  // logging changes nothing on screen. The regions add up in logical pixels until
  // PaintedByReadingsRepaint empties them.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !grabbing) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
  // True while WholePaint runs: grab() sends the window a paint event of its own, which would
  // otherwise count as the whole window painted on screen.
  bool grabbing = false;
};

// Only its presence is tested, not its value. RanInChildren sets it for the children, and SetUp
// reads it to decide whether to build a window.
constexpr const char* kChildMark = "CALDERA_REPAINT_TEST_CHILD";

// Runs test in a child process on a display of its own at scale 1 and 2;
// false when this process is such a child and runs the test itself.
bool RanInChildren(const char* test) {
  if (qEnvironmentVariableIsSet(kChildMark)) return false;
  caldera::testing::App();
  caldera::testing::PrivateDisplay display;
  EXPECT_TRUE(display.ready()) << "no X server of the test's own";
  // The failure is already recorded. Returning true makes the calling test stop here, where it has
  // no window to work on.
  if (!display.ready()) return true;
  for (const char* scale : {"1", "2"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display.display()));
    env.insert("QT_SCALE_FACTOR", scale);
    env.insert(kChildMark, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter must match the name of the calling test exactly: with a name that matches
    // nothing, the child runs no test and still exits with 0.
    child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=MainWindowRepaintTest.") + test});
    // EXPECT rather than ASSERT, so a failure at scale 1 still lets scale 2 run and report.
    EXPECT_TRUE(child.waitForFinished(120000)) << "scale " << scale;
    EXPECT_EQ(child.exitCode(), 0) << "scale " << scale << ":\n" << child.readAll().toStdString();
  }
  return true;
}

// Everything is public because the steps' lambdas reach the helpers through a plain reference to
// this class, which protected access would refuse from a derived test.
class MainWindowRepaintTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The parent process only starts children, so window_ stays null there.
    if (!qEnvironmentVariableIsSet(kChildMark)) return;
    caldera::testing::App();
    run_.discoveryDone = true;
    run_.samplingStarted = true;
    settings_.cpuColor = {255, 251, 0, 255};
    // The one core the tests work with. SetCpu and the first step index cores[0], so there must be
    // at least one.
    AddCore(48);
    records_.flags.cpuValid = true;
    records_.flags.sensorKindCount = 3;
    records_.memory.load = 41;
    // Equal samples give a flat curve at 50. The last check of the second test needs it to be
    // flat.
    for (int i = 0; i < 40; ++i) AppendHistory(records_.history, {50, 0, 0, 0, true});
    // The lambda reads tray_ at each call, so a step can switch the tray icon by changing the
    // member.
    window_ = std::make_unique<MainWindowQt>(MainWindowSources{records_, settings_, run_, [this] { return tray_; }},
                                             [] { return CloseOutcome::kShutDown; });
    window_->installEventFilter(&log_);
    window_->move(20, 20);
    window_->show();
    // Being visible is not enough: the server must also be able to hand out the window's pixels
    // before a test compares them.
    ASSERT_TRUE(SpinUntil([&] { return window_->isVisible() && !Photograph().isNull(); }, 10000));
    Settle();
  }
  void TearDown() override {
    if (window_) window_->removeEventFilter(&log_);
  }

  void AddCore(float celsius) {
    auto core = std::make_unique<CoreRecord>();
    InitStat(Fields(*core), celsius);
    records_.cores.push_back(std::move(core));
  }
  void SetCpu(float celsius, int usage) {
    for (auto& core : records_.cores) UpdateStat(Fields(*core), celsius, false);
    records_.cores[0]->usage = usage;
  }

  // Lets every posted repaint reach the server.
  void Settle() {
    // Handling one event can post another, so a single pass might leave a repaint waiting. Each
    // round is bounded to about 20 ms.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Drawing requests may still sit in the connection's buffer; this pushes them out to the
    // server.
    xcb_flush(Connection());
  }
  static xcb_connection_t* Connection() {
    // Null when Qt does not run on its X11 platform.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
  }
  // Through Qt's own connection: the server answers after Qt's pictures.
  QImage Photograph() const {
    // The server counts device pixels: a window 300 wide in Qt's units is 600 wide at scale 2.
    const QSize size = window_->size() * window_->devicePixelRatio();
    return caldera::testing::PhotographWindow(Connection(), xcb_window_t(window_->winId()), size.width(),
                                              size.height());
  }
  QImage WholePaint() {
    log_.grabbing = true;
    const QImage whole = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    log_.grabbing = false;
    return whole;
  }
  // The pixels that differ between the server's picture and a whole paint.
  int Differences() {
    Settle();
    const QImage shown = Photograph();
    const QImage whole = WholePaint();
    // A size mismatch gives -1, which fails the callers' comparison with 0 and keeps the loop from
    // reading outside the smaller picture.
    if (shown.size() != whole.size()) return -1;
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        // The top byte is masked off, so only red, green and blue count: 0xff102030 equals
        // 0x00102030.
        if ((shown.pixel(x, y) & 0xffffff) == (whole.pixel(x, y) & 0xffffff)) continue;
        // Only the first difference in row order is kept. With a result of 0 or -1 the member
        // still holds its earlier value.
        if (differ++ == 0) firstDifference_ = QPoint(x, y);
      }
    }
    return differ;
  }
  // The areas painted on screen by one repaint of the readings.
  QRegion PaintedByReadingsRepaint() {
    // Paints still pending from earlier changes are let through first, so that they do not count
    // towards this repaint.
    Settle();
    log_.painted = {};
    window_->InvalidateGraph();
    Settle();
    return log_.painted;
  }
  // The cursor moved to point, as the input side handles it.
  void HoverAt(PixelPoint point) {
    MainWindowHover hover = window_->hover();
    // UpdateHover runs once, before the first pass, so hover already holds the new state when the
    // loop stores it.
    for (const PixelRect& r : UpdateHover(hover, point, window_->places())) {
      window_->SetHover(hover);
      window_->update(QRect(r.left, r.top, r.Width(), r.Height()));
    }
    // Needed when no rectangle came back: the loop body is then skipped and the new state would
    // not reach the window.
    window_->SetHover(hover);
  }

  SensorRecords records_;
  Settings settings_;
  RunState run_;
  bool tray_ = false;
  QPoint firstDifference_;  // in device pixels
  PaintLog log_;
  // Declared last and so destroyed first, while the records, settings and log it was given still
  // exist.
  std::unique_ptr<MainWindowQt> window_;
};

// One change of the state behind the window, followed by the kind of repaint that is to show it.
// The lambdas get the fixture's members by reference.
struct Step {
  const char* name;
  std::function<void(MainWindowRepaintTest&, SensorRecords&, Settings&, RunState&, bool& tray)> change;
  bool readingsRepaint;  // the graph's periodic repaint; else Invalidate()
};

// The steps build on each other and their order matters: the pop-out opened by one is still open
// when the next changes the readings, and the rescan is ended by the step after it.
TEST_F(MainWindowRepaintTest, EveryStepLeavesTheScreenAsAWholeRepaintWould) {
  if (RanInChildren("EveryStepLeavesTheScreenAsAWholeRepaintWould")) return;
  const auto sample = [](int cpu, int gpu, int disk) { return HistorySample{cpu, gpu, disk, 0, true}; };
  const std::vector<Step> steps{
      {"CPU temperature and usage", [](auto&, auto& r, auto&, auto&, auto&) { r.cores[0]->usage = 77; }, true},
      {"a hotter core", [](auto& t, auto&, auto&, auto&, auto&) { t.SetCpu(71, 12); }, true},
      {"a graphics card found",
       [](auto&, auto& r, auto&, auto&, auto&) {
         InitStat(Fields(r.gpu), 55);
         r.flags.gpuValid = true;
       },
       true},
      {"history with a spike over the panels",
       [&](auto&, auto& r, auto&, auto&, auto&) {
         // Far above the 50 of the earlier samples, so the curve leaves its former band and the
         // repaint has to cover the new one.
         for (int i = 0; i < 5; ++i) AppendHistory(r.history, sample(130, 55, 0));
       },
       true},
      {"the spike falls off the graph",
       [&](auto&, auto& r, auto&, auto&, auto&) {
         // The old samples go at once, so the pixels the spike covered must be restored by this
         // one repaint.
         r.history.clear();
         for (int i = 0; i < 20; ++i) AppendHistory(r.history, sample(40, 45, 0));
       },
       true},
      {"a gap in the history",
       [&](auto&, auto& r, auto&, auto&, auto&) {
         AppendHistory(r.history, {0, 0, 0, 0, false});
         AppendHistory(r.history, sample(44, 46, 0));
       },
       true},
      {"memory after a clean-up", [](auto&, auto& r, auto&, auto&, auto&) { r.memory.load = 93; }, false},
      {"the statistics pop-out opens",
       [](auto& t, auto&, auto&, auto&, auto&) {
         t.HoverAt({70, 110});
       },
       false},
      {"readings under the open pop-out",
       [](auto& t, auto& r, auto&, auto&, auto&) {
         t.SetCpu(88, 64);
         r.flags.diskValid = true;
         r.disks.diskCount = 1;
         InitStat(DiskFields(r.disks, 0), 38);
       },
       true},
      {"the pop-out closes over a link",
       [](auto& t, auto&, auto&, auto&, auto&) {
         // A single move both leaves the pop-out and lands on a link, so two hover changes meet in
         // one step.
         t.HoverAt({layout::kLinks[1].left + 2, layout::kLinks[1].top + 5});
       },
       false},
      {"the tray icon and the floating strip switched on",
       [](auto&, auto&, auto& s, auto&, bool& tray) {
         tray = true;
         s.floatWindow = true;
       },
       false},
      {"the sound switched off and the CPU colour changed",
       [](auto&, auto&, auto& s, auto&, auto&) {
         s.openVoice = false;
         s.cpuColor = {0, 128, 255, 255};
       },
       true},
      {"a rescan: placeholders", [](auto&, auto&, auto&, auto& run, auto&) { run.discoveryDone = false; }, true},
      {"the rescan done without the graphics card",
       [](auto&, auto& r, auto&, auto& run, auto&) {
         run.discoveryDone = true;
         r.flags.gpuValid = false;
       },
       true},
      {"the cursor leaves",
       [](auto& t, auto&, auto&, auto&, auto&) {
         t.HoverAt({1, 200});
       },
       false},
  };
  // ASSERT, because a first picture that is already wrong would make each later comparison
  // meaningless.
  ASSERT_EQ(Differences(), 0) << "the first paint";
  for (const Step& step : steps) {
    step.change(*this, records_, settings_, run_, tray_);
    if (step.readingsRepaint) {
      window_->InvalidateGraph();
    } else {
      window_->Invalidate();
    }
    EXPECT_EQ(Differences(), 0) << step.name << ", the first at " << firstDifference_.x() << ","
                                << firstDifference_.y();
  }
}

// What one repaint of the readings sends for what changed since the last.
TEST_F(MainWindowRepaintTest, AReadingsRepaintSendsOnlyThePartsThatChanged) {
  if (RanInChildren("AReadingsRepaintSendsOnlyThePartsThatChanged")) return;
  // The baseline: SetUp has already painted this state, so a repaint without a change must send
  // nothing.
  EXPECT_TRUE(PaintedByReadingsRepaint().isEmpty()) << "nothing changed";

  records_.memory.load = 42;
  const QRect memory = PaintedByReadingsRepaint().boundingRect();
  // This also fails when nothing was painted, as QRect::contains is false for a null rectangle.
  EXPECT_TRUE(memory.contains(QRect(layout::kMemoryColumn.left, layout::kMemoryColumn.top,
                                    layout::kMemoryColumn.Width(), layout::kMemoryColumn.Height())));
  EXPECT_LT(memory.width() * memory.height(), 100 * 100);

  // The core goes from 48 to 60. The memory change was sent by the previous repaint, so its column
  // must not appear again.
  SetCpu(60, 0);
  const QRegion cpu = PaintedByReadingsRepaint();
  const PixelRect bar = *PlacePanels(records_, true).Area(layout::PanelKind::kCpu);
  EXPECT_TRUE(cpu.intersects(QRect(bar.left, bar.top, bar.Width(), bar.Height()))) << "the CPU panel's bar";
  EXPECT_FALSE(cpu.intersects(QRect(layout::kMemoryColumn.left, layout::kMemoryColumn.top,
                                    layout::kMemoryColumn.Width(), layout::kMemoryColumn.Height())));

  // The same value as the 40 samples from SetUp, so the curve stays level.
  AppendHistory(records_.history, {50, 0, 0, 0, true});
  const QRect graph = PaintedByReadingsRepaint().boundingRect();
  const PixelRect g = layout::kHistoryGraph;
  // The painted area may reach up to three logical pixels beyond the graph on each side.
  EXPECT_TRUE(QRect(g.left, g.top, g.Width(), g.Height()).adjusted(-3, -3, 3, 3).contains(graph))
      << "a flat curve stays inside the graph: " << graph.x() << "," << graph.y() << " " << graph.width() << "x"
      << graph.height();
  EXPECT_LT(graph.height(), 20) << "only the band the curve runs in";
}

}  // namespace
}  // namespace caldera
