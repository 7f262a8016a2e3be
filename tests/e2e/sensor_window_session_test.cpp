// "全部传感器" in the real session on the test's X server, over the inventory
// of a recorded machine: the strips' menu opens it with the machine's rows; a
// source for the CPU panel picked in its box with the keyboard feeds the
// painted panel, the feed and the settings file from the next pass; a name
// typed into the tree shows in the CPU panel's tooltip.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <gtest/gtest.h>

#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "main/gui_session_qt.h"
#include "model/sensor_feed_record.h"
#include "model/user_texts.h"
#include "sensors/system_sensors_linux.h"
#include "tests/e2e/recorded_session.h"
#include "tests/e2e/window_test_app.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace caldera {
namespace {

using caldera::testing::App;
using caldera::testing::SpinUntil;

constexpr char kTctl[] = "pci0000:00_0000:00:18_3/temp1";  // k10temp's Tctl, 45.125 °C in the recording
constexpr float kAutomaticCelsius = 35.0f;                 // what the automatic rules read before the choice

bool Greenish(QRgb p) { return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; }

// How many pixels of the CPU panel's bar are filled, along its middle row.
int CpuBarFill(MainWindowQt& window) {
  const qreal ratio = window.devicePixelRatioF();
  QImage picture(QSize(kMainWindowWidth, kMainWindowHeight) * ratio, QImage::Format_ARGB32);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  window.PaintWindow(painter);
  painter.end();
  const std::optional<PixelRect> panel = window.places().panels.Area(main_window_layout::PanelKind::kCpu);
  if (!panel) return -1;
  int filled = 0;
  for (int x = panel->left; x < panel->right; ++x) filled += Greenish(picture.pixel(int(x * ratio), int(74 * ratio)));
  return filled;
}

QString CpuTip(MainWindowQt& window) {
  const std::optional<PixelRect> panel = window.places().panels.Area(main_window_layout::PanelKind::kCpu);
  if (!panel) return {};
  const QPoint at((panel->left + panel->right) / 2, (panel->top + panel->bottom) / 2);
  QHelpEvent help(QEvent::ToolTip, at, window.mapToGlobal(at));
  QApplication::sendEvent(&window, &help);
  return QToolTip::text();
}

void Type(QWidget& widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
}

QTreeWidgetItem* RowOf(QTreeWidget& tree, const char* id) {
  const auto found = tree.findItems(QString::fromUtf8(id), Qt::MatchExactly | Qt::MatchRecursive, 5);
  return found.isEmpty() ? nullptr : found.front();
}

class SensorWindowSessionTest : public ::testing::Test {
 protected:
  SensorWindowSessionTest() : store_(path_, kConfigRootName, files_, {}), writer_(store_, settings_) {
    App();
    // The recorded board machine as the inventory pass reads it.
    SystemSensors sensors(SystemRoot(std::string(CALDERA_FIXTURES) + "/inventory/desktop-board"), parts_.records,
                          [](std::string_view, std::string_view, MessageIcon) {});
    parts_.records.inventory.set(sensors.ReadInventory());
    // One processor, already read by the automatic rules.
    auto core = std::make_unique<CoreRecord>();
    core->current = core->minimum = core->maximum = core->average = kAutomaticCelsius;
    parts_.records.cores.push_back(std::move(core));
    parts_.records.cpuName.set("AMD Ryzen 7 3700X");
    parts_.records.cpuVendor.set("AuthenticAMD");
    parts_.records.flags.cpuValid = true;
    parts_.run.discoveryDone = true;
  }

  caldera::testing::TempFolder folder_;
  std::string path_ = folder_.File("caldera.xml");
  LinuxConfigFiles files_;
  ConfigStore store_;
  Settings settings_;
  SettingsWriter writer_;
  caldera::testing::RecordedSessionParts parts_;
};

TEST_F(SensorWindowSessionTest, AChoiceAndANameMadeInTheWindowReachThePanelTheFeedAndTheFile) {
  GuiSession session(parts_.run, settings_, writer_, parts_.records, parts_.services, parts_.readers, WorkerBodies{},
                     parts_.surfaces);
  session.window().resize(kMainWindowWidth, kMainWindowHeight);
  session.window().Show(true);
  const int automaticFill = CpuBarFill(session.window());
  ASSERT_GT(automaticFill, 0) << "no CPU bar painted";

  QAction* item = caldera::testing::StripMenuItem(session, kMenuSensorWindow);
  ASSERT_NE(item, nullptr) << "no item 全部传感器 in the strips' menu";
  item->trigger();
  SensorWindowQt& window = session.sensorWindow();
  ASSERT_TRUE(SpinUntil([&] { return window.isVisible(); }, 10000));
  EXPECT_EQ(window.windowTitle().toStdString(), kSensorWindowTitle);
  QTreeWidget& tree = window.tree();
  for (const char* id : {kTctl, "platform_nct6775_656/fan1", "platform_nct6775_656/in0", "nvme_nvme0/temp3"}) {
    EXPECT_NE(RowOf(tree, id), nullptr) << id;
  }

  // "k" in the CPU box jumps to the first source of k10temp, its Tctl.
  QComboBox& cpu = window.sourceBox(SensorPanel::kCpu);
  cpu.setFocus();
  Type(cpu, Qt::Key_K, "k");
  EXPECT_EQ(cpu.currentData().toString().toStdString(), kTctl);
  EXPECT_EQ(parts_.records.choices.get().SourceOf(SensorPanel::kCpu), kTctl);
  EXPECT_NE(caldera::testing::ReadText(path_).find(std::string("SourceCpu=\"") + kTctl + "\""), std::string::npos)
      << caldera::testing::ReadText(path_);

  // The next pass takes the chosen sensor for the panel, the feed and the tooltip.
  session.timers().ArmTimer(kTimerCpu, 100);
  ASSERT_TRUE(SpinUntil([&] { return parts_.records.cores[0]->current.get() == 45.125f; }, 10000))
      << parts_.records.cores[0]->current.get();
  EXPECT_EQ(FeedValuesOf(parts_.records).cpu, 45);
  EXPECT_GT(CpuBarFill(session.window()), automaticFill + 5) << "the bar still shows " << automaticFill;
  EXPECT_NE(CpuTip(session.window()).indexOf(QString("Tctl (") + kTctl + ")"), -1)
      << CpuTip(session.window()).toStdString();

  // A double click on the reading's name opens its editor; the typed name
  // comes back in the panel's tooltip.
  QTreeWidgetItem* tctl = RowOf(tree, kTctl);
  ASSERT_NE(tctl, nullptr);
  tree.scrollToItem(tctl);
  const QPoint at(tree.columnViewportPosition(0) + tree.columnWidth(0) / 2, tree.visualItemRect(tctl).center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tree.viewport(), &press);
  QApplication::sendEvent(tree.viewport(), &release);
  QApplication::sendEvent(tree.viewport(), &twice);
  QApplication::sendEvent(tree.viewport(), &release);
  QLineEdit* editor = nullptr;
  ASSERT_TRUE(SpinUntil([&] { return (editor = tree.viewport()->findChild<QLineEdit*>()) != nullptr; }, 5000))
      << "no editor on a double click";
  editor->selectAll();
  Type(*editor, Qt::Key_Backspace, {});
  Type(*editor, Qt::Key_unknown, QString::fromUtf8("插槽"));
  Type(*editor, Qt::Key_Return, "\r");
  ASSERT_TRUE(SpinUntil([&] { return parts_.records.choices.get().readingNames.count(kTctl) == 1; }, 5000))
      << "the name never reached the records";
  EXPECT_NE(CpuTip(session.window()).indexOf(QString::fromUtf8("插槽 (") + kTctl + ")"), -1)
      << CpuTip(session.window()).toStdString();
  EXPECT_NE(caldera::testing::ReadText(path_).find("插槽"), std::string::npos) << caldera::testing::ReadText(path_);
  QToolTip::hideText();
}

}  // namespace
}  // namespace caldera
