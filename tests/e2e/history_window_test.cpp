// The window "历史记录" in the real session on the test's X server, over a
// store seeded in a temporary XDG_STATE_HOME: the strips' menu item opens it,
// its plot shows the seeded values for the last hour (raw samples) and the
// last month (minute rows), and "导出CSV" writes the range through the safe
// file writer, read back by Python's csv module. The save dialog is a seam,
// so no real dialog blocks. Pictures are left in the build folder
// (history_window.png) for looking at.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/windows_and_services.h"
#include "config/config_files_linux.h"
#include "config/config_location.h"
#include "config/config_store.h"
#include "main/gui_session_qt.h"
#include "main/history_archive_linux.h"
#include "main/history_keeping_linux.h"
#include "model/history_kinds.h"
#include "model/user_texts.h"
#include "services/history_recorder.h"
#include "services/history_store_linux.h"
#include "tests/e2e/recorded_session.h"
#include "tests/e2e/window_test_app.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/history_window_qt.h"

namespace caldera {
namespace {

using caldera::testing::ReadOnlyFolder;
using caldera::testing::ScopedEnvironmentVariable;
using caldera::testing::TempFolder;
using caldera::testing::WriteText;

using caldera::testing::App;
using caldera::testing::SpinUntil;

std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

float Highest(const HistoryPlot& plot) {
  float high = -1000;
  for (const auto& run : plot.runs) {
    for (const auto& point : run) high = std::max(high, point.high);
  }
  return high;
}

float Lowest(const HistoryPlot& plot) {
  float low = 1000;
  for (const auto& run : plot.runs) {
    for (const auto& point : run) low = std::min(low, point.low);
  }
  return low;
}

constexpr int kSamples = 300;  // ten minutes of two-second samples
constexpr float kPeak = 87.5f;

class HistoryWindowTest : public ::testing::Test {
 protected:
  HistoryWindowTest() : store_(configPath_, kConfigRootName, files_, {}), writer_(store_, settings_) {
    App();
    Seed();
  }

  // Ten minutes up to now: the CPU between 40 and 49 with one peak, the
  // graphics card steady, no disk.
  void Seed() {
    const auto store = SqliteHistoryStore::OpenForWriting(storePath_, [](const std::string&) {});
    ASSERT_TRUE(store);
    std::vector<TimedReading> readings;
    for (int i = 0; i < kSamples; ++i) {
      TimedReading reading;
      reading.time = now_ - 2 * (kSamples - 1 - i);
      reading.values[kHistoryCpu] = i == kSamples / 2 ? kPeak : 40.0f + static_cast<float>(i % 10);
      reading.values[kHistoryGpu] = 55.5f;
      readings.push_back(reading);
    }
    ASSERT_TRUE(store->Append(readings, now_));
  }

  TempFolder folder_;
  ScopedEnvironmentVariable stateHome_{"XDG_STATE_HOME", folder_.File("state")};
  std::string storePath_ = HistoryStorePath("", "");
  int64_t now_ = HistoryNow();
  std::string configPath_ = folder_.File("caldera.xml");
  std::string exportPath_ = folder_.File("export.csv");
  LinuxConfigFiles files_;
  ConfigStore store_;
  Settings settings_;
  SettingsWriter writer_;
};

TEST_F(HistoryWindowTest, StripMenuOpensItWithTheStoredValuesAndTheCsvRoundTrips) {
  ASSERT_EQ(storePath_, folder_.File("state") + "/caldera/history.sqlite");
  HistoryArchive archive([this] { return storePath_; });
  int dialogs = 0;
  HistoryWindowOpenerQt opener(settings_, archive, [&](QWidget*, const QString&) {
    ++dialogs;
    return QString::fromStdString(exportPath_);
  });
  caldera::testing::RecordedSessionParts parts;
  parts.surfaces.historyWindow = &opener;
  GuiSession session(parts.run, settings_, writer_, parts.records, parts.services, parts.readers, WorkerBodies{},
                     parts.surfaces);
  QAction* item = caldera::testing::StripMenuItem(session, kMenuHistory);
  ASSERT_NE(item, nullptr) << "no item 历史记录 in the strips' menu";
  item->trigger();
  ASSERT_TRUE(
      SpinUntil([&] { return opener.current() && opener.current()->isVisible() && opener.current()->Idle(); }, 20000));
  HistoryWindowQt& window = *opener.current();
  EXPECT_EQ(window.windowTitle().toStdString(), kHistoryWindowTitle);
  EXPECT_TRUE(window.status().text().isEmpty()) << window.status().text().toStdString();

  // The last hour: raw samples, one run (no gap), the peak and the lowest kept.
  HistoryPlotsWidgetQt& plots = window.plots();
  const HistoryPlot& hour = plots.plot(kHistoryCpu);
  EXPECT_EQ(hour.runs.size(), 1u);
  EXPECT_EQ(Highest(hour), kPeak);
  EXPECT_EQ(Lowest(hour), 40.0f);
  EXPECT_EQ(hour.threshold, settings_.mostTemp);
  // Every kind has its plot over the same range: the graphics card's steady
  // line, nothing for the disk.
  EXPECT_EQ(Highest(plots.plot(kHistoryGpu)), 55.5f);
  EXPECT_EQ(Lowest(plots.plot(kHistoryGpu)), 55.5f);
  EXPECT_TRUE(plots.plot(kHistoryDisk).runs.empty());
  EXPECT_EQ(plots.plot(kHistoryGpu).width, hour.width);
  // The pointer over the graphics card's last column: the crosshair reads out there.
  const PixelRect gpuArea = HistoryPlotArea(plots.width(), plots.height(), kHistoryGpu);
  QMouseEvent move(QEvent::MouseMove, QPointF(gpuArea.right - 1, gpuArea.top + 10), QPointF(), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&plots, &move);
  EXPECT_EQ(plots.pointer(), (HistoryPointer{gpuArea.Width() - 1, kHistoryGpu}));
  EXPECT_TRUE(HistoryPointAt(plots.plot(kHistoryGpu), gpuArea.Width() - 1).has_value());
  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 2 : 1;
  window.grab().save(QString::fromUtf8(CALDERA_BUILD_DIR) +
                     (scale == 2 ? "/history_window@2x.png" : "/history_window.png"));

  // The last month: minute rows, read off the UI thread.
  window.findChild<QPushButton*>("Range30d")->click();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  const HistoryPlot& month = plots.plot(kHistoryCpu);
  EXPECT_EQ(Highest(month), kPeak);
  EXPECT_EQ(Lowest(month), 40.0f);
  EXPECT_EQ(month.to - month.from, 30 * 24 * 3600);

  // The export of the last hour.
  window.findChild<QPushButton*>("Range1h")->click();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  window.findChild<QPushButton*>("Export")->click();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(window.status().text().toStdString(), "已导出到 " + exportPath_);
  const std::string script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    rows = list(csv.reader(f, strict=True))\n"
      "print(len(rows) - 1)\n"
      "print('|'.join(rows[0]))\n"
      "print(max(float(r[1]) for r in rows[1:]), min(float(r[1]) for r in rows[1:]))\n"
      "print(set(r[2] for r in rows[1:]), set(r[3] for r in rows[1:]))\n";
  WriteText(exportPath_ + ".py", script);
  std::istringstream lines(CommandOutput("python3 " + exportPath_ + ".py " + exportPath_));
  std::string count, header, extremes, steady;
  std::getline(lines, count);
  std::getline(lines, header);
  std::getline(lines, extremes);
  std::getline(lines, steady);
  EXPECT_EQ(count, std::to_string(kSamples));
  EXPECT_EQ(header,
            "时间 (time)|CPU (cpu)|显卡 (gpu)|硬盘 (disk)|主板 (board)|CPU使用 (cpu_usage)|内存使用 (memory_load)");
  EXPECT_EQ(extremes, "87.5 40.0");
  EXPECT_EQ(steady, "{'55.5'} {''}");
}

// An export to a place that cannot be written says so and keeps the window usable.
TEST_F(HistoryWindowTest, ExportToAFolderSaysItCannotWrite) {
  HistoryArchive archive([this] { return storePath_; });
  HistoryWindowQt window(settings_, archive,
                         [this](QWidget*, const QString&) { return QString::fromStdString(folder_.path()); });
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  window.findChild<QPushButton*>("Export")->click();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(window.status().text().toStdString().rfind("无法写入 " + folder_.path(), 0), 0u)
      << window.status().text().toStdString();
  EXPECT_TRUE(window.findChild<QPushButton*>("Export")->isEnabled());
}

// Without a store the window says there is no history and offers no export.
TEST_F(HistoryWindowTest, WithoutAStoreItSaysSo) {
  HistoryArchive archive([this] { return folder_.File("none/history.sqlite"); });
  HistoryWindowQt window(settings_, archive);
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(window.status().text().toStdString(), kHistoryNoStoreText);
  EXPECT_FALSE(window.findChild<QPushButton*>("Export")->isEnabled());
  for (const HistoryKindName& kind : kHistoryKindNames) EXPECT_TRUE(window.plots().plot(kind.kind).runs.empty());
}

// Answers the next message box the window asks with button, from the event
// loop the box runs; the text it asked is kept.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked_ = box->text().toStdString();
      box->button(button)->click();
    });
    timer_.start(20);
  }
  const std::string& asked() const { return asked_; }

 private:
  QTimer timer_;
  std::string asked_;
};

std::size_t StoredRows(const std::string& path) {
  const auto store = SqliteHistoryStore::OpenForReading(path);
  if (!store) return 0;
  return store->Samples(0, INT64_MAX).size() + store->Minutes(0, INT64_MAX).size();
}

// "清除" asks first: No keeps every row; Yes clears the store through the
// running recorder, which drops its unwritten sample too, and the window
// shows the range empty. Recording goes on after the clear.
TEST_F(HistoryWindowTest, ClearAsksThenEmptiesTheStoreAndRecordingGoesOn) {
  HistoryRecorder recorder({.openStore = [this]() -> std::unique_ptr<IHistoryStore> {
                              return SqliteHistoryStore::OpenForWriting(storePath_, [](const std::string&) {});
                            },
                            .now = HistoryNow,
                            .flushPeriod = std::chrono::hours(1)});
  recorder.SetEnabled(true);
  HistoryValues before;
  before[kHistoryCpu] = 99;
  recorder.Record(before);
  HistoryArchive archive([this] { return storePath_; }, [&] { return recorder.ClearAndWait(); });
  HistoryWindowQt window(settings_, archive);
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  ASSERT_FALSE(window.plots().plot(kHistoryCpu).runs.empty());
  const std::size_t seeded = StoredRows(storePath_);
  ASSERT_GT(seeded, std::size_t{kSamples});
  auto* clear = window.findChild<QPushButton*>("Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->text().toStdString(), kHistoryWindowClearText);

  {
    MessageBoxAnswer no(QMessageBox::No);
    clear->click();
    EXPECT_EQ(no.asked(), kHistoryClearQuestion);
  }
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(StoredRows(storePath_), seeded);
  EXPECT_FALSE(window.plots().plot(kHistoryCpu).runs.empty());

  {
    MessageBoxAnswer yes(QMessageBox::Yes);
    clear->click();
    EXPECT_EQ(yes.asked(), kHistoryClearQuestion);
  }
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(window.status().text().toStdString(), kHistoryClearedText);
  for (const HistoryKindName& kind : kHistoryKindNames) EXPECT_TRUE(window.plots().plot(kind.kind).runs.empty());
  EXPECT_FALSE(window.findChild<QPushButton*>("Export")->isEnabled());
  EXPECT_EQ(StoredRows(storePath_), 0u);

  HistoryValues after;
  after[kHistoryCpu] = 33;
  recorder.Record(after);
  recorder.Flush();
  const auto store = SqliteHistoryStore::OpenForReading(storePath_);
  ASSERT_TRUE(store);
  const auto samples = store->Samples(0, INT64_MAX);
  ASSERT_EQ(samples.size(), 1u) << "the sample kept before the clear is gone, the one after is written";
  EXPECT_EQ(samples[0].values[kHistoryCpu], 33.0f);
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(Highest(window.plots().plot(kHistoryCpu)), 33.0f);
}

// The seeded store as a copy on read-only media: the folder holds the file
// alone, without the -shm file SQLite cannot create there. The window's
// source reads it and the window shows its values.
TEST_F(HistoryWindowTest, AStoreInAReadOnlyFolderWithoutItsLogFilesIsShown) {
  const std::string folder = storePath_.substr(0, storePath_.rfind('/'));
  ASSERT_FALSE(std::filesystem::exists(storePath_ + "-shm")) << "the seeding store was closed";
  ReadOnlyFolder readOnly(folder);
  ASSERT_TRUE(readOnly.ready());
  HistoryArchive archive([this] { return storePath_; });
  const std::optional<HistoryTable> table = archive.Read(now_ - 3600, now_, false);
  ASSERT_TRUE(table) << "the source found no history";
  EXPECT_EQ(table->samples.size(), std::size_t{kSamples});
  HistoryWindowQt window(settings_, archive);
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_TRUE(window.status().text().isEmpty()) << window.status().text().toStdString();
  EXPECT_EQ(Highest(window.plots().plot(kHistoryCpu)), kPeak);
  EXPECT_EQ(Lowest(window.plots().plot(kHistoryGpu)), 55.5f);
  EXPECT_TRUE(window.plots().plot(kHistoryDisk).runs.empty()) << "no disk in the store, no line at 0";
}

// A store in a folder that cannot be written: the window says once that it
// cannot clear, keeps showing the rows, and the store keeps them.
TEST_F(HistoryWindowTest, AStoreThatCannotBeWrittenSaysItCannotClear) {
  // Held open, the store keeps its log files, which SQLite needs to read it
  // from a folder it cannot write.
  const auto held = SqliteHistoryStore::OpenForWriting(storePath_, [](const std::string&) {});
  ASSERT_TRUE(held);
  ASSERT_TRUE(held->Append({TimedReading{now_ + 2, {}}}, now_ + 2));
  const std::string folder = storePath_.substr(0, storePath_.rfind('/'));
  ReadOnlyFolder readOnly(folder);
  ASSERT_TRUE(readOnly.ready());
  HistoryArchive archive([this] { return storePath_; });
  HistoryWindowQt window(settings_, archive);
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  ASSERT_FALSE(window.plots().plot(kHistoryCpu).runs.empty());
  {
    MessageBoxAnswer yes(QMessageBox::Yes);
    window.findChild<QPushButton*>("Clear")->click();
  }
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  EXPECT_EQ(window.status().text().toStdString(), kHistoryNotClearedText);
  EXPECT_FALSE(window.plots().plot(kHistoryCpu).runs.empty());
  EXPECT_TRUE(window.findChild<QPushButton*>("Export")->isEnabled());
  EXPECT_GT(StoredRows(storePath_), std::size_t{kSamples});
}

// Every plot's lines light whole device pixels at scale 1 and 2 (the second
// in a child process with QT_SCALE_FACTOR=2): down a column of the CPU plot
// that holds no curve there are only the plot's ground, the grid and the
// threshold, and the threshold is one logical pixel high.
TEST_F(HistoryWindowTest, PlotsAreCrispAtScaleOneAndTwo) {
  HistoryArchive archive([this] { return storePath_; });
  HistoryWindowQt window(settings_, archive);
  window.resize(window.sizeHint());
  window.show();
  window.Reload();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  HistoryPlotsWidgetQt& plots = window.plots();
  const QImage picture = plots.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int scale = qRound(picture.devicePixelRatio());
  ASSERT_EQ(picture.width(), plots.width() * scale);
  const QString name = scale == 2 ? "/history_plots@2x.png" : "/history_plots.png";
  picture.save(QString::fromUtf8(CALDERA_BUILD_DIR) + name);
  for (const HistoryKindName& kind : kHistoryKindNames) {
    const PixelRect area = HistoryPlotArea(plots.width(), plots.height(), kind.kind);
    // A column a third of the way in: the seeded ten minutes lie at the right.
    int x = (area.left + area.Width() / 3) * scale;
    const QRgb grid = picture.pixel(x, area.top * scale);
    const QRgb ground = picture.pixel(x, (area.top + area.Height() / 4) * scale + 1);
    const QRgb threshold = QColor::fromRgb(settings_.usageMostColor.Rgb()).rgb();
    int thresholdRows = 0;
    for (int y = area.top * scale; y < area.bottom * scale; ++y) {
      const QRgb pixel = picture.pixel(x, y);
      if (pixel == grid && picture.pixel(x + 1, y) == grid && picture.pixel(x - 1, y) == grid) continue;
      if (pixel == threshold) {
        ++thresholdRows;
        continue;
      }
      if (pixel == ground) continue;
      // A time grid line down this very column is the grid colour too.
      EXPECT_EQ(pixel, grid) << kind.id << " row " << y << " at scale " << scale;
    }
    EXPECT_EQ(thresholdRows, scale) << kind.id;
  }
  if (scale == 1 && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=HistoryWindowTest.PlotsAreCrisp*:HistoryWindowTest.StripMenu*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
}

}  // namespace
}  // namespace caldera
