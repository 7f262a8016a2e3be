// The camera button's order of steps and its two message boxes, over a
// scripted desktop.
#include <gtest/gtest.h>

#include "services/screenshot_service.h"
#include "tests/support/recording_surfaces.h"

namespace caldera {
namespace {

using testing::CallLog;

// Checks which desktop and message box calls ScreenshotService makes, and in what order, without a
// screen or event loop. ScriptedDesktop and the recording message box append to one shared
// CallLog, so a single comparison covers the order across both. A save stays pending until the
// test runs pendingReport, which lets a test look at the state between the click and the saver's
// report.
class ScriptedDesktop : public IScreenshotDesktop {
 public:
  explicit ScriptedDesktop(CallLog& log) : log_(log) {}
  bool captures = true;
  std::string chosenPath;
  int saveError = 0;

  bool Capture() override {
    log_.push_back("Capture");
    return captures;
  }
  void CopyToClipboard() override { log_.push_back("CopyToClipboard"); }
  // Single digits on purpose: 9, 5, 7 must appear as 09-05-07 in the proposed name.
  ClockTime LocalTime() override { return {9, 5, 7}; }
  std::string AskSavePath(const std::string& defaultName) override {
    log_.push_back("AskSavePath " + defaultName);
    return chosenPath;
  }
  // The report comes later, as from the saver thread.
  void SaveAsJpeg(const std::string& path, std::function<void(int)> done) override {
    log_.push_back("SaveAsJpeg " + path);
    // Holds copies of the callback and error, so it can run after SaveAsJpeg has returned.
    pendingReport = [done, error = saveError] { done(error); };
  }
  std::function<void()> pendingReport;
  void OpenWithDesktop(const std::string& path) override { log_.push_back("Open " + path); }

 private:
  CallLog& log_;
};

class ScreenshotFlowTest : public ::testing::Test {
 protected:
  // Declared first because the members below keep references to it.
  CallLog log_;
  ScriptedDesktop desktop_{log_};
  testing::RecordingMessageBox messages_{log_};
  ScreenshotService service_{desktop_, messages_};

  void CaptureAndFinishSave() {
    service_.CaptureMainWindow();
    // Empty when no save was started, and calling an empty std::function would throw.
    if (desktop_.pendingReport) desktop_.pendingReport();
  }
};

const std::string kAskSaved =
    "AskYesNo 图像已保存, 您要打开进行查阅吗？\n\r(您也可以按住 Ctrl+V 进行粘贴喔) | 温控屏幕截图";

TEST_F(ScreenshotFlowTest, SavedAndOpenedOnYes) {
  desktop_.chosenPath = "/home/u/shot";
  messages_.answerYes = true;
  CaptureAndFinishSave();
  EXPECT_EQ(log_, (CallLog{"Capture", "CopyToClipboard", "AskSavePath Kestrel温控截图09-05-07.jpg",
                           "SaveAsJpeg /home/u/shot", kAskSaved, "Open /home/u/shot"}));
}

TEST_F(ScreenshotFlowTest, SavedButNotOpenedOnNo) {
  desktop_.chosenPath = "/home/u/shot.jpg";
  CaptureAndFinishSave();
  // The question being the last entry shows that no Open followed it.
  EXPECT_EQ(log_.back(), kAskSaved);
}

TEST_F(ScreenshotFlowTest, TheClickReturnsBeforeTheFileIsWrittenAndReportsWhenItIs) {
  desktop_.chosenPath = "/home/u/shot";
  service_.CaptureMainWindow();
  EXPECT_EQ(log_.back(), "SaveAsJpeg /home/u/shot") << "no message before the saver reports";
  desktop_.pendingReport();
  EXPECT_EQ(log_.back(), kAskSaved);
}

TEST_F(ScreenshotFlowTest, CancelledDialogKeepsThePictureOnTheClipboardOnly) {
  // chosenPath is left empty, which stands for a cancelled dialog.
  service_.CaptureMainWindow();
  EXPECT_EQ(log_, (CallLog{"Capture", "CopyToClipboard", "AskSavePath Kestrel温控截图09-05-07.jpg"}));
}

TEST_F(ScreenshotFlowTest, AFailedSaveNamesThePathAndTheSystemsErrorNumber) {
  desktop_.chosenPath = "/readonly/shot.jpg";
  desktop_.saveError = 13;
  CaptureAndFinishSave();
  EXPECT_EQ(log_.back(), "ShowMessage 保存图像/readonly/shot.jpg失败！错误代码=13 | Kestrel温控");
}

TEST_F(ScreenshotFlowTest, NoPictureNoFurtherStep) {
  desktop_.captures = false;
  service_.CaptureMainWindow();
  // A failed capture must leave the clipboard alone and ask for no path.
  EXPECT_EQ(log_, CallLog{"Capture"});
}

}  // namespace
}  // namespace caldera
