// The pop-up windows themselves: their sizes and places, their pictures at
// 1x and 2x, the notice's links (one of them writing the settings file) and
// the graphics tip's buttons.
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

#include "config/config_location.h"
#include "config/settings_writer.h"
#include "model/user_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/qt_test_app.h"
#include "ui/detail_popup_qt.h"
#include "ui/graphics_tip_addresses.h"
#include "ui/graphics_tip_qt.h"
#include "ui/notice_popup_qt.h"
#include "ui/popup_pictures.h"

namespace caldera {
namespace {

// What QDesktopServices was asked to open, instead of a browser.
class OpenedAddresses : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public slots:
  // QDesktopServices calls this by its name, passed as "Open", so it has to stay a slot that takes
  // a QUrl.
  void Open(const QUrl& url) { opened << url.toString(); }
};

// The picture painted by paint at a device pixel ratio.
template <typename Paint>
QImage Painted(QSize size, int ratio, Paint paint) {
  // The image has size times ratio device pixels. With the ratio set before the painter is made,
  // paint still works in window pixels: 115 x 110 becomes 230 x 220 at ratio 2, with the same
  // coordinates.
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // A new QImage holds undefined memory. The alpha checks need unpainted pixels to be clear.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter);
  return image;
}

// Pixels of image (in window pixels r, at its ratio) that satisfy test.
template <typename Test>
int Count(const QImage& image, QRect r, Test test) {
  const int k = int(image.devicePixelRatio());
  int n = 0;
  // QRect::bottom() and right() name the last row and column inside the rectangle, hence the + 1.
  // At ratio 2, QRect(60, 10, 50, 16) covers x 120 to 219 and y 20 to 51, 3200 pixels in all.
  for (int y = r.top() * k; y < (r.bottom() + 1) * k; ++y) {
    for (int x = r.left() * k; x < (r.right() + 1) * k; ++x) n += test(image.pixelColor(x, y));
  }
  return n;
}
QColor At(const QImage& image, int x, int y) {
  // Reads the top left device pixel of the window pixel: (57, 6) at ratio 2 is (114, 12).
  const int k = int(image.devicePixelRatio());
  return image.pixelColor(x * k, y * k);
}
// A clear pixel reads as black with alpha 0, so without the alpha bound the empty background would
// count as dark. The bound also leaves out faint edge pixels of smoothed text.
bool Dark(QColor c) { return c.alpha() > 150 && c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool Red(QColor c) { return c.alpha() > 150 && c.red() > 170 && c.green() < 110 && c.blue() < 110; }
// Green is judged against the other two channels instead of by fixed limits, so a darker or
// lighter green still counts.
bool Green(QColor c) { return c.alpha() > 120 && c.green() > c.red() + 20 && c.green() > c.blue() + 20; }

class PopupWindowsTest : public ::testing::Test {
 protected:
  // Qt needs its application before the first widget. A base constructor runs before the members
  // of derived fixtures are built, so a QWidget member such as mainWindow_ in NoticeTest is
  // covered too.
  PopupWindowsTest() { testing::EnsureQtApplication(); }

  // A machine with CPU and board temperatures: four lines, the CPU hot.
  void FourReadings() {
    // The values 95, 12, 27 and 26 give the four lines that lineCount() is checked for. The core
    // must be added before cores[0] is filled, since the list starts empty.
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores[0]->current = 95;
    records_.cores[0]->usage = 12;
    records_.board.current = 27;
    records_.memory.load = 26;
  }

  // Fixture members outlive the windows declared in a test body, so a pop-up can work over these
  // records for its whole life.
  SensorRecords records_;
  Settings settings_;
};

TEST_F(PopupWindowsTest, DetailPopupIsBuiltHiddenAndShownBesideItsAnchor) {
  FourReadings();
  DetailPopupQt popup(records_, settings_);
  popup.ShowBeside({1000, 950, 168, 23}, {0, 0, 1280, 1024});
  EXPECT_FALSE(popup.isVisible()) << "shown before it was built";

  popup.Create(110);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(popup.size(), QSize(115, 110));
  popup.ShowBeside({1000, 950, 168, 23}, {0, 0, 1280, 1024});
  EXPECT_TRUE(popup.isVisible());
  // Centred on the anchor: 1000 + (168 - 115) / 2 = 1026. It stands above, at 950 - 110 = 840,
  // because below the anchor, from 973 down, 110 more pixels would pass the screen's end at 1024.
  EXPECT_EQ(popup.pos(), QPoint(1026, 840));
  EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
  popup.Hide();
  EXPECT_FALSE(popup.isVisible());
}

// Readings found after start-up make the pop-up taller instead of falling off it.
TEST_F(PopupWindowsTest, DetailPopupGrowsForLinesFoundLater) {
  FourReadings();
  DetailPopupQt popup(records_, settings_);
  // Created 50 pixels too short for four lines; ShowBeside has to correct the height before it
  // places the window.
  popup.Create(60);
  popup.ShowBeside({300, 20, 168, 23}, {0, 0, 1280, 1024});
  EXPECT_EQ(popup.size(), QSize(115, 110));
  EXPECT_EQ(popup.lineCount(), 4);
  // Above the anchor there is no room, as 20 - 110 is negative, so the pop-up goes below: the
  // anchor ends at 20 + 23 = 43 and the pop-up starts 3 pixels further down.
  EXPECT_EQ(popup.pos(), QPoint(326, 46));
}

// The parameter is the device pixel ratio, so each painting test runs once at 1x and once at 2x.
class PopupScales : public PopupWindowsTest, public ::testing::WithParamInterface<int> {};

TEST_P(PopupScales, DetailPopupPaintsItsPanelAndColouredValues) {
  const int ratio = GetParam();
  FourReadings();
  DetailPopupQt popup(records_, settings_);
  popup.Create(110);
  const QImage image = Painted(popup.size(), ratio, [&](QPainter& p) { popup.PaintPopup(p); });
  // The saved picture is for looking at. The result of save() is not checked, so a failed write
  // does not fail the test.
  image.save(
      QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/detail_popup@" + std::to_string(ratio) + "x.png"));

  // Glass inside, white at 0x99, above the first line.
  const QColor glass = At(image, 57, 6);
  // The tolerance of 3 leaves room for rounding when alpha and colour are blended and stored
  // premultiplied.
  EXPECT_NEAR(glass.alpha(), 0x99, 3);
  EXPECT_GT(glass.red(), 245);
  // The dark rim down the sides.
  const QColor rim = At(image, 0, 50);
  EXPECT_NEAR(rim.alpha(), 0x33, 3);
  EXPECT_LT(rim.red(), 10);
  // The separator's dark row at 57 over its light row at 58.
  EXPECT_LT(At(image, 57, 57).lightness(), At(image, 57, 58).lightness());
  // The separator lies over the glass, so its pixel must be more opaque than the glass alone.
  EXPECT_GT(At(image, 57, 57).alpha(), glass.alpha());
  // Labels in black; the hot CPU value in red, the others in green.
  EXPECT_GT(Count(image, QRect(5, 10, 45, 16), Dark), 20 * ratio * ratio);
  EXPECT_GT(Count(image, QRect(60, 10, 50, 16), Red), 10 * ratio * ratio);
  // The second line must have no red at all, which shows that the colour is chosen for each value
  // and not once for the pop-up.
  EXPECT_EQ(Count(image, QRect(60, 35, 50, 16), Red), 0);
  EXPECT_GT(Count(image, QRect(60, 35, 50, 16), Green), 10 * ratio * ratio);
  // Nothing below the panel's bottom edge.
  EXPECT_EQ(Count(image, QRect(0, 108, 115, 2), [](QColor c) { return c.alpha() > 0; }), 0);
}

TEST_P(PopupScales, NoticePaintsTheCalloutIconTextAndLinks) {
  const int ratio = GetParam();
  QWidget mainWindow;
  NoticePopupQt notice(mainWindow, {});
  // The main window is not shown and the notice is created hidden. PaintNotice draws straight into
  // the image, so no visible window is needed.
  notice.Create(false);
  const QImage image = Painted(notice.size(), ratio, [&](QPainter& p) { notice.PaintNotice(p); });
  image.save(QString::fromStdString(std::string(CALDERA_BUILD_DIR) + "/notice@" + std::to_string(ratio) + "x.png"));

  const QColor body = At(image, 200, 26);
  EXPECT_NEAR(body.alpha(), 0xBF, 3);
  EXPECT_GT(body.red(), 245);
  EXPECT_EQ(At(image, 2, 2).alpha(), 0) << "the corner outside the callout is clear";
  EXPECT_GT(At(image, 64, 18).alpha(), 150) << "no pointer";
  // The square has 14 x 14 = 196 window pixels; 60 green ones are enough to show the icon without
  // fixing its exact shape.
  EXPECT_GT(Count(image, QRect(25, 32, 14, 14), Green), 60 * ratio * ratio) << "no info icon";
  EXPECT_GT(Count(image, QRect(40, 30, 208, 70), Dark), 300 * ratio * ratio) << "no notice text";
  EXPECT_GT(Count(image, QRect(100, 107, 50, 17), Dark), 20 * ratio * ratio) << "no first link";
  // One pixel row of 51 must be nearly full: 50 of 51 pixels at 1x, 200 of 102 x 2 = 204 at 2x. A
  // broken or shifted line fails.
  EXPECT_GE(Count(image, QRect(100, 124, 51, 1), Dark), 50 * ratio * ratio) << "no underline";
  EXPECT_GE(Count(image, QRect(180, 124, 51, 1), Dark), 50 * ratio * ratio) << "no underline";
}

INSTANTIATE_TEST_SUITE_P(Ratios, PopupScales, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

TEST_F(PopupWindowsTest, EveryPopupPictureExistsAtBothScales) {
  CanvasResourcesQt resources;
  for (const pictures::Picture& p : pictures::kPopupPictures) {
    const QImage* single = resources.pictures().Find(p.id, 1);
    const QImage* twice = resources.pictures().Find(p.id, 2);
    // Both pointers are asserted, not just expected, because the size checks below dereference
    // them.
    ASSERT_NE(single, nullptr) << p.id;
    ASSERT_NE(twice, nullptr) << p.id;
    EXPECT_EQ(single->size(), QSize(p.width, p.height)) << p.id;
    EXPECT_EQ(twice->size(), QSize(2 * p.width, 2 * p.height)) << p.id;
  }
}

// ---- Notice behaviour ----

void Click(QWidget& widget, QPoint at) {
  // The events go straight to the widget and are handled before sendEvent returns, so the caller
  // can check the outcome at once. The held buttons follow Qt's convention: left during the press,
  // none at the release.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  }
}

class NoticeTest : public PopupWindowsTest {
 protected:
  NoticeTest() {
    // The fixed size and the position (100, 100) are the base of the notice positions expected in
    // the tests; changing either means working those out again.
    mainWindow_.setFixedSize(kMainWindowWidth, kMainWindowHeight);
    mainWindow_.move(100, 100);
    mainWindow_.show();
  }
  // The notice comes back once the main window is on the screen again.
  void ShowMainWindowAgain() {
    // Hiding first makes show() a real change even if the window was visible, so the notice gets a
    // new show event to react to.
    mainWindow_.hide();
    mainWindow_.show();
    // Exposure arrives through the event loop, so events are processed until it is reported. The
    // limit of 5000 ms keeps a platform that never reports it from hanging the test.
    QElapsedTimer waited;
    waited.start();
    while (!mainWindow_.windowHandle()->isExposed() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    // One more round handles events that were queued as the window became exposed.
    QCoreApplication::processEvents();
  }
  QWidget mainWindow_;
};

TEST_F(NoticeTest, FollowsTheMainWindowAndShowsAndHidesWithIt) {
  NoticePopupQt notice(mainWindow_, {});
  notice.Create(true);
  EXPECT_TRUE(notice.isVisible());
  EXPECT_EQ(notice.size(), QSize(258, 142));
  // The notice sits 194 pixels right of and 70 below the main window's position: 100 + 194 = 294
  // and 100 + 70 = 170. After the move to (300, 200) the same offsets give (494, 270).
  EXPECT_EQ(notice.pos(), QPoint(294, 170));
  mainWindow_.move(300, 200);
  // No events are processed after move(), so the notice has to follow within that call.
  EXPECT_EQ(notice.pos(), QPoint(494, 270));
  mainWindow_.hide();
  EXPECT_FALSE(notice.isVisible());
  ShowMainWindowAgain();
  EXPECT_TRUE(notice.isVisible());
  notice.Create(true);  // once per run: a second call changes nothing
  EXPECT_EQ(notice.pos(), QPoint(494, 270));
}

TEST_F(NoticeTest, HiddenMainWindowLeavesItHiddenUntilShown) {
  NoticePopupQt notice(mainWindow_, {});
  notice.Create(false);
  // The main window is already visible here; the argument false alone keeps the notice hidden
  // until the next show.
  EXPECT_FALSE(notice.isVisible());
  ShowMainWindowAgain();
  EXPECT_TRUE(notice.isVisible());
}

struct LinkCase {
  const char* name;
  // The point to click, in the notice's own window pixels.
  QPoint at;
  bool closes, turnsOff;
};

// GoogleTest finds this overload by argument type and prints the case's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class NoticeLinks : public NoticeTest, public ::testing::WithParamInterface<LinkCase> {};

// "不再提示" writes Notice/Show = false through the settings writer.
TEST_P(NoticeLinks, ClickDoesWhatTheLinkSays) {
  const LinkCase& c = GetParam();
  testing::TempFolder dir;
  ConfigStore store(dir.File("caldera.xml"), kConfigRootName, SystemConfigFiles(), {});
  SettingsWriter writer(store, settings_);
  // The notice itself knows nothing of the settings file. It calls this function for the second
  // link, and the writer changes both settings_ and the file.
  NoticePopupQt notice(mainWindow_, [&] { writer.Set(&Settings::noticeShow, false); });
  notice.Create(true);
  notice.repaint();
  Click(notice, c.at);

  EXPECT_EQ(notice.isVisible(), !c.closes);
  EXPECT_EQ(notice.open(), !c.closes);
  EXPECT_EQ(settings_.noticeShow, !c.turnsOff);
  const std::string file = testing::ReadText(dir.File("caldera.xml"));
  // The searched text stops before the end of the tag, so further attributes after Show do not
  // matter.
  const bool storedOff = file.find("<Notice Show=\"false\"") != std::string::npos;
  EXPECT_EQ(storedOff, c.turnsOff) << file;
  // A closed notice stays closed when the main window comes back.
  ShowMainWindowAgain();
  EXPECT_EQ(notice.isVisible(), !c.closes);
  // Closing outranks a later request to show: a notice that was acknowledged must stay away, while
  // one clicked elsewhere stays visible.
  notice.Show(true);  // as the main window's command does
  EXPECT_EQ(notice.isVisible(), !c.closes);
}

// The links are painted from x 100 and x 180, so 120 and 200 hit them, while 170 falls into the
// gap between. Acknowledge closes without touching the setting; NeverAgain does both.
INSTANTIATE_TEST_SUITE_P(Places, NoticeLinks,
                         ::testing::Values(LinkCase{"Acknowledge", {120, 115}, true, false},
                                           LinkCase{"NeverAgain", {200, 115}, true, true},
                                           LinkCase{"ElsewhereDoesNothing", {60, 80}, false, false},
                                           LinkCase{"BetweenTheLinksDoesNothing", {170, 115}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Graphics tip ----

struct TipCase {
  const char* name;
  const char* button;
  // The value exec() returns for this button.
  int result;
  const char* opened;  // nullptr: nothing opened
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class GraphicsTipButtons : public PopupWindowsTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(GraphicsTipButtons, OpenTheHomePageAndClose) {
  const TipCase& c = GetParam();
  OpenedAddresses addresses;
  // Both schemes are redirected, so no button can start a browser whichever scheme its address
  // uses.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &addresses, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &addresses, "Open");
  QWidget mainWindow;
  GraphicsTipDialog dialog(&mainWindow);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(kGraphicsTipTitle));
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  QStringList texts;
  for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  // Each expected line must be the full text of one label; a line split over two labels would not
  // be found.
  for (const char* line : kGraphicsTipLines) EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line;
  QPushButton* chosen = nullptr;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->text() == QString::fromUtf8(c.button)) chosen = b;
  }
  ASSERT_NE(chosen, nullptr);
  // exec() blocks until the dialog closes, so the click is queued first and runs once the dialog's
  // event loop has started.
  QTimer::singleShot(0, chosen, &QPushButton::click);
  EXPECT_EQ(dialog.exec(), c.result);
  // URL handlers count for the whole process, so they are taken back for the tests that follow.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  // The expected address passes through QUrl as well, so both sides are written in the same
  // normalised form. For Cancel the list must be empty.
  EXPECT_EQ(addresses.opened, c.opened ? QStringList{QUrl(QString::fromUtf8(c.opened)).toString()} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Buttons, GraphicsTipButtons,
                         ::testing::Values(TipCase{"Nvidia", kGraphicsTipNvidia, kTipNvidia, NvidiaHomePage()},
                                           TipCase{"Amd", kGraphicsTipAmd, kTipAmd, AmdHomePage()},
                                           TipCase{"Cancel", kGraphicsTipCancel, kTipCancelled, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lifecycle remembers the tip once ShowModal reports it was seen; the
// dialog stays up, modal, without holding the caller in a loop of its own.
TEST_F(PopupWindowsTest, GraphicsTipIsShownModalAndGoesWhenClosed) {
  QWidget mainWindow;
  GraphicsTipQt tip(mainWindow);
  // ShowModal returns while the dialog is still open; otherwise the test would stop here with
  // nobody to close it.
  EXPECT_TRUE(tip.ShowModal());
  ASSERT_NE(tip.dialog(), nullptr);
  EXPECT_TRUE(tip.dialog()->isVisible());
  EXPECT_TRUE(tip.dialog()->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), tip.dialog());
  EXPECT_TRUE(tip.ShowModal()) << "a second call shows no second dialog";
  tip.dialog()->reject();
  EXPECT_EQ(tip.dialog(), nullptr);
  // Deferred deletions normally wait for a running event loop, and there is none here, so they are
  // delivered by hand before the last check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace caldera

#include "popup_windows_test.moc"
