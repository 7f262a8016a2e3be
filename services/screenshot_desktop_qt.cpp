#include "services/screenshot_desktop_qt.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <QTime>
#include <QUrl>

#include <cerrno>

#include "config/whole_file_writer_linux.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

constexpr int kJpegQuality = 100;
// Far above any picture of the main window's size; a bound all the same.
constexpr size_t kMaxJpegBytes = size_t{32} << 20;

// Encodes and writes on a saver thread; 0 or the system's error number.
int EncodeAndWrite(const QImage& picture, const std::string& path) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(picture)) return EIO;
  WholeFileRules rules;
  rules.maxBytes = kMaxJpegBytes;
  rules.newFileMode = 0666;  // as any new file of the user's, after the umask
  return ReplaceWholeFile(path, std::string_view(jpeg.constData(), static_cast<size_t>(jpeg.size())), rules);
}

QImage GrabScreenArea(const QRect& area) {
  QScreen* screen = QGuiApplication::screenAt(area.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QPoint offset = area.topLeft() - screen->geometry().topLeft();
  return screen->grabWindow(0, offset.x(), offset.y(), area.width(), area.height()).toImage();
}

}  // namespace

bool ScreenCaptureAllowed(const QString& platformName) { return !platformName.startsWith(QLatin1String("wayland")); }

bool ScreenshotDesktopQt::Capture() {
  const QRect area(window_.frameGeometry().topLeft(), QSize(kMainWindowWidth, kMainWindowHeight));
  picture_ = ScreenCaptureAllowed(QGuiApplication::platformName()) ? GrabScreenArea(area) : QImage();
  fromScreen_ = !picture_.isNull();
  if (!fromScreen_) picture_ = window_.grab(QRect(QPoint(0, 0), area.size())).toImage();
  return !picture_.isNull();
}

void ScreenshotDesktopQt::CopyToClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture_);
}

ClockTime ScreenshotDesktopQt::LocalTime() {
  const QTime now = QTime::currentTime();
  return {now.hour(), now.minute(), now.second()};
}

std::string ScreenshotDesktopQt::AskSavePath(const std::string& defaultName) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilter(QString::fromUtf8(kScreenshotFileFilter));
  dialog.setSizeGripEnabled(true);
  dialog.selectFile(QString::fromStdString(defaultName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

ScreenshotDesktopQt::~ScreenshotDesktopQt() {
  for (std::thread& saver : savers_) saver.join();
}

void ScreenshotDesktopQt::SaveAsJpeg(const std::string& path, std::function<void(int error)> done) {
  // Qt's image plugins are loaded here, on the UI thread, rather than by the
  // first saver: a library first loaded by a short-lived thread leaves a stale
  // entry in the process's dynamic TLS table that a leak checker's walk at
  // exit trips over.
  static const bool jpegKnown = QImageWriter::supportedImageFormats().contains("jpeg");
  (void)jpegKnown;
  // The picture is shared, not copied; Capture replaces it, never changes it.
  savers_.emplace_back([this, picture = picture_, path, done = std::move(done)]() mutable {
    const int error = EncodeAndWrite(picture, path);
    QMetaObject::invokeMethod(
        &reports_, [done = std::move(done), error] { done(error); }, Qt::QueuedConnection);
  });
}

void ScreenshotDesktopQt::OpenWithDesktop(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace caldera
