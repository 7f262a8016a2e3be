/*
 * Runs one capture as a chain: picture, clipboard, save dialog, write, then a message. What
 * follows the write is driven by the callback given to SaveAsJpeg, which holds this service by
 * pointer, so the service must outlive any report still to come.
 */
#include "services/screenshot_service.h"

#include <cstdio>
#include <vector>

#include "model/user_texts.h"

namespace caldera {

std::string ScreenshotSaveFailedText(const std::string& path, int errorCode) {
  std::vector<char> text(path.size() + 96);
  std::snprintf(text.data(), text.size(), kScreenshotSaveFailedFormat, path.c_str(), errorCode);
  return text.data();
}

void ScreenshotService::CaptureMainWindow() {
  if (!desktop_.Capture()) return;
  desktop_.CopyToClipboard();
  const std::string path = desktop_.AskSavePath(DefaultScreenshotFileName(desktop_.LocalTime()));
  // Cancelling the dialog ends the chain here, with the picture already on the clipboard.
  if (path.empty()) return;
  desktop_.SaveAsJpeg(path, [this, path](int error) { ReportSave(path, error); });
}

void ScreenshotService::ReportSave(const std::string& path, int error) {
  if (error != 0) {
    messages_.Show(ScreenshotSaveFailedText(path, error), kScreenshotSaveFailedCaption, MessageIcon::kInformation);
    return;
  }
  if (messages_.AskYesNo(kScreenshotSavedText, kScreenshotSavedCaption, MessageIcon::kInformation)) {
    desktop_.OpenWithDesktop(path);
  }
}

}  // namespace caldera
