// The console view as its own main-window surface: what each redraw writes.
#include "main/console_view.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace caldera {
namespace {

class ConsoleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = open_memstream(&buffer_, &size_);
    records_.cores.push_back(std::make_unique<CoreRecord>());
    records_.cores.back()->current = 47.4f;
    records_.flags.cpuValid = true;
    run_.discoveryDone = true;
  }
  void TearDown() override {
    if (out_) std::fclose(out_);
    std::free(buffer_);
  }
  std::string Written() {
    std::fflush(out_);
    return std::string(buffer_, size_);
  }

  SensorRecords records_;
  RunState run_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* out_ = nullptr;
};

TEST_F(ConsoleViewTest, PipedBlocksFollowEachOther) {
  ConsoleView view(records_, run_, out_, false);
  view.Invalidate();
  view.SendSensorFeed();   // timer 8's tick
  view.InvalidateGraph();  // no graph in text: nothing written
  const std::string text = Written();
  EXPECT_EQ(view.blocksPrinted(), 2);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  const auto first = text.find("47 ℃");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("\n\n", first), std::string::npos) << "an empty line between blocks";
  EXPECT_NE(text.find("47 ℃", first + 1), std::string::npos);
}

TEST_F(ConsoleViewTest, TerminalBlocksReplaceTheScreen) {
  ConsoleView view(records_, run_, out_, true);
  view.Invalidate();
  view.Invalidate();
  const std::string text = Written();
  EXPECT_EQ(text.rfind("\x1b[H\x1b[2J", 0), 0u) << "each block starts at the top of a cleared screen";
  EXPECT_NE(text.find("\x1b[H\x1b[2J", 1), std::string::npos);
}

// Discovery found nothing: the hint ends the block, on a terminal every
// time the screen is redrawn, into a pipe once.
TEST_F(ConsoleViewTest, NoSensorEndsTheBlockWithTheHint) {
  records_.flags.cpuValid = false;
  records_.flags.sensorKindCount = 2;  // discovery counts memory and usage too
  const std::string hint = "提示：没有读到任何温度。\n";
  for (const bool terminal : {true, false}) {
    ConsoleView view(records_, run_, out_, terminal, hint);
    const std::size_t before = Written().size();
    view.Invalidate();
    view.SendSensorFeed();
    const std::string text = Written().substr(before);
    int hints = 0;
    for (auto at = text.find(hint); at != std::string::npos; at = text.find(hint, at + 1)) ++hints;
    EXPECT_EQ(hints, terminal ? 2 : 1) << text;
    EXPECT_NE(text.find("WOW,不给力的电脑"), std::string::npos);
  }
}

TEST_F(ConsoleViewTest, HintWaitsForDiscoveryAndStaysAwayWithASensor) {
  ConsoleView view(records_, run_, out_, false, "提示\n");
  view.Invalidate();  // the CPU core was found
  run_.discoveryDone = false;
  records_.flags.cpuValid = false;
  view.Invalidate();  // still discovering
  EXPECT_EQ(Written().find("提示"), std::string::npos) << Written();
}

// A block that cannot be written ends the view once, with the reason.
TEST_F(ConsoleViewTest, WriteErrorIsReportedOnceAndEndsTheWriting) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::vector<int> errors;
  ConsoleView view(records_, run_, full, false, {}, [&errors](int error) { errors.push_back(error); });
  view.Invalidate();
  view.SendSensorFeed();
  EXPECT_EQ(errors, std::vector<int>{ENOSPC});
  EXPECT_EQ(view.blocksPrinted(), 0);
  std::fclose(full);
}

}  // namespace
}  // namespace caldera
