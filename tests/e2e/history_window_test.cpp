// The window "历史记录" in the real session on the test's X server, over a
// store seeded in a temporary XDG_STATE_HOME: the strips' menu item opens it,
// its plot shows the seeded values for the last hour (raw samples) and the
// last month (minute rows), and "导出CSV" writes the range through the safe
// file writer, read back by Python's csv module. The save dialog is a seam,
// so no real dialog blocks. Pictures are left in the build folder
// (history_window.png) for looking at.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "app/windows_and_services.h"
#include "config/config_files_linux.h"
#include "config/config_location.h"
#include "config/config_store.h"
#include "main/gui_session_qt.h"
#include "main/history_archive_linux.h"
#include "main/history_keeping_linux.h"
#include "model/user_texts.h"
#include "services/history_store_linux.h"
#include "tests/e2e/recorded_session.h"
#include "tests/e2e/window_test_app.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/history_window_qt.h"

namespace caldera {
namespace {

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
  const HistoryPlot& hour = window.plotWidget().plot();
  EXPECT_EQ(hour.runs.size(), 1u);
  EXPECT_EQ(Highest(hour), kPeak);
  EXPECT_EQ(Lowest(hour), 40.0f);
  EXPECT_EQ(hour.threshold, settings_.mostTemp);
  // The pointer over the plot's last column reads out the newest value.
  const PixelRect area = HistoryPlotArea(window.plotWidget().width(), window.plotWidget().height());
  QMouseEvent move(QEvent::MouseMove, QPointF(area.right - 1, area.top + 10), QPointF(), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&window.plotWidget(), &move);
  EXPECT_TRUE(HistoryPointAt(hour, area.Width() - 1).has_value());
  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 2 : 1;
  window.grab().save(QString::fromUtf8(CALDERA_BUILD_DIR) +
                     (scale == 2 ? "/history_window@2x.png" : "/history_window.png"));

  // Another kind: the graphics card's steady line.
  window.findChild<QPushButton*>("Kind_gpu")->click();
  EXPECT_EQ(Highest(window.plotWidget().plot()), 55.5f);
  EXPECT_EQ(Lowest(window.plotWidget().plot()), 55.5f);
  window.findChild<QPushButton*>("Kind_cpu")->click();

  // The last month: minute rows, read off the UI thread.
  window.findChild<QPushButton*>("Range30d")->click();
  ASSERT_TRUE(SpinUntil([&] { return window.Idle(); }, 20000));
  const HistoryPlot& month = window.plotWidget().plot();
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
  EXPECT_TRUE(window.plotWidget().plot().runs.empty());
}

}  // namespace
}  // namespace caldera
