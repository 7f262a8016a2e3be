// The window "更多设置" in the real session on the test's X server: the
// strips' menu item opens it, its alarm tab writes through the run's
// settings writer into More/Alarm of the settings file, a value out of range
// is refused with its range and never stored, the metrics tab opens and
// closes the real endpoint, and nothing of a text is cut off at scale 1 and 2. A picture is left in the build folder
// (more_settings.png) for looking at.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "app/windows_and_services.h"
#include "config/config_files_linux.h"
#include "config/config_store.h"
#include "main/gui_session_qt.h"
#include "model/user_texts.h"
#include "sensors/inventory/hwmon_inventory.h"
#include "services/metrics_endpoint_control_linux.h"
#include "services/metrics_listener_linux.h"
#include "services/metrics_publisher.h"
#include "tests/e2e/recorded_session.h"
#include "tests/e2e/window_test_app.h"
#include "tests/support/http_client.h"
#include "tests/support/recording_surfaces.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/more_settings_metrics_qt.h"
#include "ui/more_settings_qt.h"
#include "ui/settings_dialog_qt.h"

namespace caldera {
namespace {

using caldera::testing::ReadText;

using caldera::testing::App;
using caldera::testing::SpinUntil;

// Types text into a field the way the keyboard does, then leaves it.
void Type(QLineEdit& field, const QString& text) {
  // With everything selected, the first typed character replaces the old text. An empty text sends
  // no character at all, so the field keeps what it had.
  field.setFocus();
  field.selectAll();
  for (const QChar c : text) {
    // The key code is 0 because QLineEdit inserts the text an event carries, which also works for
    // characters that have no key of their own.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&field, &press);
  }
  // Return ends the edit without the focus having to move to another widget, so a stored or
  // refused value can be checked as soon as Type returns.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&field, &enter);
}

// Looks through all descendants for the object name and the class together, so a widget of the
// right name but another class counts as missing. It throws instead of returning null, which lets
// callers use the reference straight away and puts the missing name in the failure.
template <typename W>
W& Find(QWidget& in, const char* name) {
  W* widget = in.findChild<W*>(QString::fromUtf8(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no widget ") + name);
  return *widget;
}

// Gives each test a settings file in a temporary folder of its own, with the store and the writer
// on top of it. The members are built in the order they are declared, and each needs the ones
// above it: the path comes from the folder, the store takes the path and the file access, the
// writer takes the store and the settings. Moving one up would hand it something not yet built.
class MoreSettingsTest : public ::testing::Test {
 protected:
  MoreSettingsTest() : store_(path_, kConfigRootName, files_, {}), writer_(store_, settings_) { App(); }
  // Reads the disk anew on each call, so an expectation on it proves that a value was written and
  // not merely kept in memory.
  std::string File() const { return ReadText(path_); }

  caldera::testing::TempFolder folder_;
  std::string path_ = folder_.File("caldera.xml");
  LinuxConfigFiles files_;
  ConfigStore store_;
  Settings settings_;
  SettingsWriter writer_;
  // Empty until a test fills it. The windows that tests build directly read it, while the two
  // tests with a whole session pass the records of their recorded parts instead.
  SensorRecords records_;
};

TEST_F(MoreSettingsTest, StripMenuItemOpensItAndADiskLimitReachesTheSettingsFile) {
  caldera::testing::RecordedSessionParts parts;
  GuiSession session(parts.run, settings_, writer_, parts.records, parts.services, parts.readers, WorkerBodies{},
                     parts.surfaces);
  // Found by its text before any timer starts, so a missing item fails here and not after the long
  // wait.
  QAction* item = caldera::testing::StripMenuItem(session, kMenuMoreSettings);
  ASSERT_NE(item, nullptr) << "no item 更多设置 in the strips' menu";
  bool sawWindow = false;
  QTimer probe;
  // Polls every 20 ms for the window and does the user's part from inside the event loop. That
  // works whether trigger() returns at once or only when the window has closed.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    MoreSettingsDialogQt* window = session.moreSettings().current();
    if (window == nullptr) return;
    probe.stop();
    sawWindow = true;
    EXPECT_EQ(window->windowTitle().toStdString(), kMoreSettingsTitle);
    EXPECT_EQ(window->tabs().tabText(0).toStdString(), kAlarmTabTitle);
    auto& follow = Find<QCheckBox>(*window, "DiskLimitFollow");
    EXPECT_TRUE(follow.isChecked()) << "a kind follows MostTemp until set on its own";
    // The box was ticked, so this click unticks it and gives the disks a limit of their own before
    // 60 is typed.
    follow.click();
    Type(Find<QLineEdit>(*window, "DiskLimit"), "60");
    // The window is left by reject, and 60 must be in the file all the same: an entry is stored
    // when it is made, not when the window is accepted.
    window->reject();
  });
  probe.start(20);
  // Closes a window that is still open after 20 s, so a modal loop cannot hold the test forever.
  // It comes before the 25 s limit of the wait below.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (session.moreSettings().current()) session.moreSettings().current()->reject();
  });
  guard.start(20000);
  item->trigger();
  // Both halves are needed: current() is also null before the window has opened, so its absence
  // alone would end the wait too early.
  ASSERT_TRUE(SpinUntil([&] { return sawWindow && !session.moreSettings().current(); }, 25000));
  const std::string file = File();
  EXPECT_NE(file.find("<More>"), std::string::npos) << file;
  EXPECT_NE(file.find("<Alarm DiskLimit=\"60\""), std::string::npos) << file;
  EXPECT_EQ(writer_.More("Alarm", "DiskLimit"), "60");
}

// The button "更多设置..." of the settings dialog opens the window over the
// dialog; closing the window leaves the dialog open.
TEST_F(MoreSettingsTest, SettingsDialogButtonOpensItOverTheDialog) {
  caldera::testing::RecordedSessionParts parts;
  GuiSession session(parts.run, settings_, writer_, parts.records, parts.services, parts.readers, WorkerBodies{},
                     parts.surfaces);
  bool sawWindow = false, dialogStayed = false;
  std::string owner;
  QTimer clicker;  // the button, once the dialog is up; the click returns when the window is closed
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    SettingsDialogQt* dialog = session.settingsDialog().current();
    if (dialog == nullptr) return;
    clicker.stop();
    auto* button = qobject_cast<QAbstractButton*>(dialog->Control(kMoreSettingsButton));
    ASSERT_NE(button, nullptr);
    button->click();
    // Read after the window has closed and before the dialog is rejected, the one moment that
    // shows whether closing the window took the dialog with it.
    dialogStayed = session.settingsDialog().current() == dialog && dialog->isVisible();
    dialog->reject();
  });
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    MoreSettingsDialogQt* window = session.moreSettings().current();
    if (window == nullptr) return;
    probe.stop();
    sawWindow = window->isVisible() && window->windowTitle().toStdString() == kMoreSettingsTitle;
    // Without a parent the owner stays empty, and the comparison with the dialog's title below
    // fails.
    if (window->parentWidget()) owner = window->parentWidget()->windowTitle().toStdString();
    window->reject();
  });
  QTimer guard;
  guard.setSingleShot(true);
  // Closes from the inside out, the window first and then the dialog beneath it, so that both
  // waiting calls can return.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (session.moreSettings().current()) session.moreSettings().current()->reject();
    if (session.settingsDialog().current()) session.settingsDialog().current()->reject();
  });
  clicker.start(20);
  probe.start(20);
  guard.start(20000);
  // Blocks until the dialog closes, hence the timers started beforehand. The clicker presses the
  // button, the probe closes the window, the click returns, the clicker rejects the dialog, and
  // only then does this call return.
  session.settingsDialog().ShowModal();
  EXPECT_TRUE(sawWindow) << "the button opened no window 更多设置";
  EXPECT_EQ(owner, kSettingsDialogTitle);
  EXPECT_TRUE(dialogStayed) << "the settings dialog closed with the window";
  EXPECT_EQ(session.settingsDialog().current(), nullptr);
}

// Enters one good and one bad value in turn. HoldSeconds 5 is stored, ClearMargin 99 lies above
// its limit of 30 and is refused, and the refusal must leave the earlier 5 alone.
TEST_F(MoreSettingsTest, OutOfRangeIsRefusedWithItsRangeAndTheStoredValueComesBack) {
  MoreSettingsDialogQt window(settings_, writer_, records_, Absent::history, Absent::metricsEndpoint, nullptr);
  window.show();
  Type(Find<QLineEdit>(window, "HoldSeconds"), "5");
  Type(Find<QLineEdit>(window, "ClearMargin"), "99");
  EXPECT_EQ(Find<QLabel>(window, "Refusal").text().toStdString(), "低于警戒值(℃)以上才解除：请输入 0 到 30 之间的整数");
  EXPECT_EQ(Find<QLineEdit>(window, "ClearMargin").text(), "0");
  EXPECT_NE(File().find("HoldSeconds=\"5\""), std::string::npos) << File();
  // Searches for the name and not for 99, so even writing the old 0 back to the file would fail.
  EXPECT_EQ(File().find("ClearMargin"), std::string::npos) << File();
  // The recommended values replace what was typed (5 becomes 4) as well as what was never set (0
  // becomes 3), are stored at once, and clear the refusal.
  Find<QPushButton>(window, "Recommended").click();
  EXPECT_TRUE(Find<QLabel>(window, "Refusal").text().isEmpty());
  EXPECT_EQ(Find<QLineEdit>(window, "HoldSeconds").text(), "4");
  EXPECT_EQ(Find<QLineEdit>(window, "ClearMargin").text(), "3");
  EXPECT_NE(File().find("ClearMargin=\"3\""), std::string::npos) << File();
  // The notice is on by default and follows its box.
  auto& notify = Find<QCheckBox>(window, "Notify");
  EXPECT_TRUE(notify.isChecked());
  notify.click();
  EXPECT_NE(File().find("Notify=\"false\""), std::string::npos) << File();
}

// Returns the texts of the rows in the given check state, sorted so that a comparison does not
// depend on the order in which the list shows them.
std::vector<std::string> FanRows(QListWidget& list, Qt::CheckState state) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i)->checkState() == state) rows.push_back(list.item(i)->text().toStdString());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The fans of a recorded board (three on the Super I/O chip, one on a
// sleeping graphics card) by the user's name or their number, with their
// ids; none ticked until the user marks one, which the file keeps and the
// window shows again. A machine without fans shows the empty-list text.
TEST_F(MoreSettingsTest, AlarmTabListsTheRecordedMachinesFansAndKeepsAMark) {
  const SystemRoot machine(std::string(CALDERA_FIXTURES) + "/inventory/desktop-board");
  records_.inventory.set(SensorInventory{ReadHwmonInventory(machine, {})});
  SensorChoices choices;
  // The key is the fan's id, chip and input joined by a slash. The other fans get no name here and
  // must appear as fan1 or fan3.
  choices.readingNames["platform_nct6775_656/fan2"] = "CPU_FAN";
  records_.choices.set(choices);
  // In the byte order FanRows sorts by: the capital C comes before f, and of the two fan1 rows the
  // id starting with 0 comes before the one starting with p. Only the id tells those two apart.
  const std::vector<std::string> fans = {"CPU_FAN  (platform_nct6775_656/fan2)",
                                         "fan1  (0000:00:01_0_0000:01:00_0/fan1)", "fan1  (platform_nct6775_656/fan1)",
                                         "fan3  (platform_nct6775_656/fan3)"};
  {
    // The block destroys this window before the next is built, so the tick seen there can come
    // only from the stored setting.
    MoreSettingsDialogQt window(settings_, writer_, records_, Absent::history, Absent::metricsEndpoint, nullptr);
    window.show();
    auto& list = Find<QListWidget>(window, "StopFans");
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(Find<QLabel>(window, "NoFans").isVisible());
    EXPECT_EQ(FanRows(list, Qt::Unchecked), fans) << "no fan is marked by default";
    const auto cpuFan = list.findItems("CPU_FAN", Qt::MatchStartsWith);
    ASSERT_EQ(cpuFan.size(), 1);
    cpuFan[0]->setCheckState(Qt::Checked);
    // The id becomes part of an XML attribute name, where a slash is not allowed:
    // platform_nct6775_656/fan2 is written with each underscore doubled and the slash as a dot.
    EXPECT_NE(File().find("StopFanplatform__nct6775__656.fan2=\"true\""), std::string::npos) << File();
  }
  MoreSettingsDialogQt reopened(settings_, writer_, records_, Absent::history, Absent::metricsEndpoint, nullptr);
  reopened.show();
  EXPECT_EQ(FanRows(Find<QListWidget>(reopened, "StopFans"), Qt::Checked),
            (std::vector<std::string>{"CPU_FAN  (platform_nct6775_656/fan2)"}));
  QApplication::processEvents();
  EXPECT_TRUE(reopened.grab().save(QString::fromUtf8(CALDERA_BUILD_DIR) + "/more_settings_fans.png"));
  reopened.close();

  // Empties the inventory while the mark for CPU_FAN stays stored, so a mark alone must not bring
  // the list back.
  records_.inventory.set({});
  MoreSettingsDialogQt noFans(settings_, writer_, records_, Absent::history, Absent::metricsEndpoint, nullptr);
  noFans.show();
  EXPECT_FALSE(Find<QListWidget>(noFans, "StopFans").isVisible());
  EXPECT_TRUE(Find<QLabel>(noFans, "NoFans").isVisible());
  EXPECT_EQ(Find<QLabel>(noFans, "NoFans").text().toStdString(), kAlarmNoFansText);
}

// The page of the tab titled "指标接口".
template <typename Page>
Page& TabPage(MoreSettingsDialogQt& window, const char* title) {
  // Title and class must both match. A tab with the title but a page of another class is passed
  // over and ends in the exception.
  for (int i = 0; i < window.tabs().count(); ++i) {
    if (window.tabs().tabText(i).toStdString() == title) {
      if (auto* page = dynamic_cast<Page*>(window.tabs().widget(i))) return *page;
    }
  }
  throw std::runtime_error(std::string("no tab ") + title);
}

bool Answers(int port) { return caldera::testing::Get(port, "/metrics", std::chrono::seconds(2)).status == 200; }
// True when nothing accepts a connection. It is not the opposite of Answers: a port that accepts
// but does not reply with status 200 is neither.
bool Closed(int port) {
  const int fd = caldera::testing::ConnectLocal(port);
  if (fd >= 0) close(fd);
  return fd < 0;
}

TEST_F(MoreSettingsTest, MetricsTabOpensAndClosesTheEndpointOnTheAddressAtOnce) {
  SensorRecords records;
  PublishedMetrics published;
  MetricsPublisher publisher(records, published, "1.0");
  char* logText = nullptr;
  std::size_t logSize = 0;
  // The stream allocates its own buffer and sets logText to it; the test has to free that buffer
  // after closing the stream.
  std::FILE* log = open_memstream(&logText, &logSize);
  MetricsListener listener(published, log);
  MetricsEndpointControl control(writer_, listener);
  // Registered before the tick below, because the first tick is what calls it and lets the control
  // act on the stored choice.
  publisher.AfterFirstTick([&] { control.OnFirstReadings(); });
  publisher.OnReadingsTick(false);
  EXPECT_FALSE(listener.listening()) << "off by default";

  MoreSettingsDialogQt window(settings_, writer_, records_, Absent::history, control, nullptr);
  window.show();
  auto& tab = TabPage<MetricsSettingsTabQt>(window, kMetricsTabTitle);
  window.tabs().setCurrentWidget(&tab);
  EXPECT_FALSE(tab.metricsSwitch().isChecked());
  EXPECT_EQ(tab.listenField().text().toStdString(), "127.0.0.1:9757");

  const int port = caldera::testing::FreeLoopbackPort();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  Type(tab.listenField(), QString::fromStdString(address));
  EXPECT_TRUE(Closed(port)) << "switched off, an address alone opens nothing";
  // The address typed while the switch was off is used now. The next line asks without waiting, so
  // the port must be open by the time click() returns.
  tab.metricsSwitch().click();
  EXPECT_TRUE(Answers(port));
  EXPECT_NE(File().find("<Metrics Enabled=\"true\" Listen=\"" + address + "\""), std::string::npos) << File();
  EXPECT_TRUE(tab.note().text().isEmpty());

  // Not an address: refused, the stored one comes back and keeps listening.
  Type(tab.listenField(), "localhost:80");
  EXPECT_EQ(tab.note().text().toStdString(), kMetricsBadAddressText);
  EXPECT_EQ(tab.listenField().text().toStdString(), address);
  EXPECT_EQ(File().find("localhost"), std::string::npos) << File();
  EXPECT_TRUE(Answers(port));

  // A taken port: said, and the endpoint is closed.
  MetricsListener other(published, log);
  // Port 0 lets the system pick a free port, and port() then tells which one is really taken.
  ASSERT_TRUE(other.Listen("127.0.0.1:0"));
  Type(tab.listenField(), QString::fromStdString("127.0.0.1:" + std::to_string(other.port())));
  EXPECT_EQ(tab.note().text().toStdString(), kMetricsListenFailedText);
  // The endpoint does not fall back to the address that worked before.
  EXPECT_TRUE(Closed(port));

  // Open to the network: the warning, and the endpoint moves there.
  const int openPort = caldera::testing::FreeLoopbackPort();
  Type(tab.listenField(), QString::fromStdString("0.0.0.0:" + std::to_string(openPort)));
  EXPECT_EQ(tab.note().text().toStdString(), kMetricsOpenAddressText);
  EXPECT_TRUE(Answers(openPort));

  tab.metricsSwitch().click();
  EXPECT_TRUE(Closed(openPort)) << "switching off closes the port";
  EXPECT_NE(File().find("Enabled=\"false\""), std::string::npos) << File();
  std::fclose(log);
  std::free(logText);
}

// Every text fits its widget in the desktop font, at scale 1 and 2 (the
// second in a child process with QT_SCALE_FACTOR=2): the one-line texts in
// their widths, and the metrics tab's longest note, the warning for an open
// address, wrapped within its rectangle.
TEST_F(MoreSettingsTest, NoTextIsCutOff) {
  PublishedMetrics published;
  MetricsListener listener(published, stderr);
  MetricsEndpointControl control(writer_, listener);
  // Done before the window is built, so the metrics tab comes up with the warning already in its
  // note.
  ASSERT_TRUE(control.Choose({false, "0.0.0.0:9757"}));  // stored, switched off: nothing listens
  MoreSettingsDialogQt window(settings_, writer_, records_, Absent::history, control, nullptr);
  window.show();
  QApplication::processEvents();
  int checked = 0;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    QString text;
    // A wrapping label is left out because its preferred width does not tell whether the text
    // fits; the note is measured by its height further down.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    if (text.isEmpty()) continue;
    EXPECT_LE(widget->sizeHint().width(), widget->width()) << text.toStdString();
    ++checked;
  }
  // Keeps the loop from passing without having looked at anything, for instance when the widgets
  // are not visible.
  EXPECT_GT(checked, 8);
  // The variable's mere presence marks the child process; its value is not read.
  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 2 : 1;
  const QString suffix = scale == 2 ? "@2x.png" : ".png";
  EXPECT_TRUE(window.grab().save(QString::fromUtf8(CALDERA_BUILD_DIR) + "/more_settings" + suffix));

  auto& metrics = TabPage<MetricsSettingsTabQt>(window, kMetricsTabTitle);
  // The page must be the current one and the events handled before measuring, otherwise the layout
  // has not yet given the note its final rectangle.
  window.tabs().setCurrentWidget(&metrics);
  QApplication::processEvents();
  const QLabel& note = metrics.note();
  ASSERT_EQ(note.text().toStdString(), kMetricsOpenAddressText);
  ASSERT_TRUE(note.isVisible());
  const QRect room = note.contentsRect();
  // The rectangle returned is what the wrapped text needs and is not clipped to room: too many
  // lines make it higher, and a word longer than a line makes it wider.
  const QRect needed = note.fontMetrics().boundingRect(room, int(note.alignment()) | Qt::TextWordWrap, note.text());
  EXPECT_LE(needed.width(), room.width()) << "at scale " << scale;
  EXPECT_LE(needed.height(), room.height()) << "the warning is cut off at scale " << scale << ": it needs "
                                            << needed.height() << " pixels of " << room.height();
  EXPECT_TRUE(window.grab().save(QString::fromUtf8(CALDERA_BUILD_DIR) + "/more_settings_metrics" + suffix));
  // Qt reads the scale factor when the application starts, so the second scale needs a new
  // process. The child has the variable set and gets scale 2, so it starts no child of its own.
  if (scale == 1 && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    // The filter has to follow this test's name: with a filter that matches nothing the child
    // would run no test and could still exit with 0.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MoreSettingsTest.NoTextIsCutOff"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
}

}  // namespace
}  // namespace caldera
