#pragma once
// The camera button: the main window's picture as the screen shows it goes to
// the clipboard, then the user may save it as JPEG and open the saved file.
// Runs on the UI thread; the desktop side does the capture and the dialogs,
// and writes the file off the UI thread.
#include <functional>
#include <string>

#include "app/service_interfaces.h"
#include "model/user_message.h"
#include "services/screenshot_file_name.h"

namespace caldera {

// What the screenshot needs from the desktop. The picture taken by Capture is
// held by the desktop until the next Capture.
class IScreenshotDesktop {
 public:
  virtual ~IScreenshotDesktop() = default;
  // The main window's area of the screen, windows above it included; false
  // when no picture could be taken.
  virtual bool Capture() = 0;
  virtual void CopyToClipboard() = 0;
  virtual ClockTime LocalTime() = 0;
  // The save dialog (no overwrite prompt, no default extension); the chosen
  // path, or empty when the user cancels.
  virtual std::string AskSavePath(const std::string& defaultName) = 0;
  // Writes the picture as JPEG at quality 100 to exactly that path, whatever
  // its extension, replacing a regular file whole and refusing anything else
  // there; without waiting on the path. done is then called on the UI thread
  // with 0 on success, otherwise the system's error number.
  virtual void SaveAsJpeg(const std::string& path, std::function<void(int error)> done) = 0;
  // Opens the file with the program the desktop associates with it.
  virtual void OpenWithDesktop(const std::string& path) = 0;
};

class ScreenshotService final : public IScreenshotService {
 public:
  ScreenshotService(IScreenshotDesktop& desktop, IMessageBox& messages) : desktop_(desktop), messages_(messages) {}

  void CaptureMainWindow() override;

 private:
  void ReportSave(const std::string& path, int error);

  IScreenshotDesktop& desktop_;
  IMessageBox& messages_;
};

// "保存图像<path>失败！错误代码=<code>".
std::string ScreenshotSaveFailedText(const std::string& path, int errorCode);

}  // namespace caldera
