#pragma once
// The screenshot's desktop side on Qt: the screen's pixels where X11 allows
// reading them, the window's own rendering where the platform forbids it
// (Wayland); the clipboard, the save dialog, the JPEG encoder and the
// desktop's opener.
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <thread>
#include <vector>

#include "services/screenshot_service.h"

namespace caldera {

// X11 lets any client read the screen; Wayland compositors do not.
bool ScreenCaptureAllowed(const QString& platformName);

class ScreenshotDesktopQt final : public IScreenshotDesktop {
 public:
  // The main window must outlive this object.
  explicit ScreenshotDesktopQt(QWidget& mainWindow) : window_(mainWindow) {}
  // Waits for the saves still being written; their reports are dropped.
  ~ScreenshotDesktopQt() override;
  ScreenshotDesktopQt(const ScreenshotDesktopQt&) = delete;
  ScreenshotDesktopQt& operator=(const ScreenshotDesktopQt&) = delete;

  bool Capture() override;
  void CopyToClipboard() override;
  ClockTime LocalTime() override;
  std::string AskSavePath(const std::string& defaultName) override;
  void SaveAsJpeg(const std::string& path, std::function<void(int error)> done) override;
  void OpenWithDesktop(const std::string& path) override;

  const QImage& picture() const { return picture_; }
  bool pictureFromScreen() const { return fromScreen_; }

 private:
  QWidget& window_;
  QImage picture_;
  bool fromScreen_ = false;
  // Lives on the UI thread; the savers' reports are queued to it, so those
  // still pending when it goes are never delivered.
  QObject reports_;
  std::vector<std::thread> savers_;
};

}  // namespace caldera
