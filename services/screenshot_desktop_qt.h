#pragma once
// The screenshot's desktop side on Qt: the screen's pixels where X11 allows
// reading them, the window's own rendering where the platform forbids it
// (Wayland); the clipboard, the save dialog, the JPEG encoder and the
// desktop's opener.
#include <QImage>
#include <QString>
#include <QWidget>

#include "services/screenshot_service.h"

namespace caldera {

// X11 lets any client read the screen; Wayland compositors do not.
bool ScreenCaptureAllowed(const QString& platformName);

class ScreenshotDesktopQt final : public IScreenshotDesktop {
 public:
  // The main window must outlive this object.
  explicit ScreenshotDesktopQt(QWidget& mainWindow) : window_(mainWindow) {}

  bool Capture() override;
  void CopyToClipboard() override;
  ClockTime LocalTime() override;
  std::string AskSavePath(const std::string& defaultName) override;
  int SaveAsJpeg(const std::string& path) override;
  void OpenWithDesktop(const std::string& path) override;

  const QImage& picture() const { return picture_; }
  bool pictureFromScreen() const { return fromScreen_; }

 private:
  QWidget& window_;
  QImage picture_;
  bool fromScreen_ = false;
};

}  // namespace caldera
