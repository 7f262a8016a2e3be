// The messages other programs send, through the dispatcher the channel uses.
#include "app/program_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/sensor_feed_record.h"
#include "tests/support/lifecycle_rig.h"

namespace caldera {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// LifecycleRig is a base class, so the state and windows it supplies are built before messages_
// binds to them. Both members exist by the time the constructor body registers the handlers.
class ProgramMessagesTest : public ::testing::Test, public caldera::testing::LifecycleRig {
 protected:
  ProgramMessagesTest() { messages_.RegisterWith(dispatcher_); }
  // Returns the dispatcher's own answer, so a test sees exactly what the sending program would get
  // back.
  int64_t Send(uint32_t number, int64_t lParam = 0) { return dispatcher_.Dispatch({number, 0, lParam, {}}); }

  ProgramMessages messages_{run_, settings_, windows_.surfaces, lifecycle_, loop_};
  MessageDispatcher dispatcher_;
};

// The switch answers, not the window: a full-screen program may hide it.
TEST_F(ProgramMessagesTest, QueryAnswersTheSwitchEvenWhileHidden) {
  windows_.floatWindow.exists = true;
  windows_.floatWindow.visible = false;
  settings_.floatWindow = true;
  EXPECT_EQ(Send(UM_QUERY_FLOAT_SHOWN), 1);
  settings_.floatWindow = false;
  windows_.floatWindow.visible = true;
  EXPECT_EQ(Send(UM_QUERY_FLOAT_SHOWN), 0);
  windows_.floatWindow.exists = false;
  settings_.floatWindow = true;
  EXPECT_EQ(Send(UM_QUERY_FLOAT_SHOWN), 1) << "answered before the window exists too";
}

TEST_F(ProgramMessagesTest, ToggleShowsAndSwitchesOn) {
  windows_.floatWindow.exists = true;
  EXPECT_EQ(Send(UM_TOGGLE_FLOAT), 0);
  EXPECT_THAT(log_, ElementsAre("ShowFloatWindow 1"));
  EXPECT_TRUE(settings_.floatWindow);
}

struct ToggleOffCase {
  const char* name;
  bool taskWindow;
  bool showMainWindow;
  bool ends;
};

// GoogleTest finds this by argument-dependent lookup and prints the row name on a failure instead
// of the raw bytes of the struct. It has to stay in the same namespace as the type.
void PrintTo(const ToggleOffCase& row, std::ostream* out) { *out << row.name; }

class ToggleOffTest : public ProgramMessagesTest, public ::testing::WithParamInterface<ToggleOffCase> {};

TEST_P(ToggleOffTest, EndsTheProgramOnlyWhenNothingElseIsShown) {
  const ToggleOffCase& c = GetParam();
  windows_.floatWindow.exists = true;
  settings_.floatWindow = true;
  settings_.taskWindow = c.taskWindow;
  run_.showMainWindow = c.showMainWindow;
  EXPECT_EQ(Send(UM_TOGGLE_FLOAT), 0);
  EXPECT_FALSE(settings_.floatWindow);
  // Fatal on purpose: the next check reads log_[0], which needs at least one entry.
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_[0], "ShowFloatWindow 0");
  // The shutdown entry is searched for rather than expected at a fixed index, because only the
  // hiding of the window has to come first.
  const bool closed = std::find(log_.begin(), log_.end(), "closed: shut down") != log_.end();
  EXPECT_EQ(closed, c.ends);
  EXPECT_EQ(run_.appState.get() == kAppExiting, c.ends);
}

INSTANTIATE_TEST_SUITE_P(OtherSurfaces, ToggleOffTest,
                         ::testing::Values(ToggleOffCase{"OnlySurface", false, false, true},
                                           ToggleOffCase{"TrayStripOn", true, false, false},
                                           ToggleOffCase{"MainWindowShown", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's exists flag is left at its default here. Both messages still answer 0, but they log
// nothing and leave the switch on, so an early toggle cannot end a program whose main window is
// not shown either.
TEST_F(ProgramMessagesTest, ToggleAndDockSideWaitForTheWindow) {
  settings_.floatWindow = true;
  run_.showMainWindow = false;
  EXPECT_EQ(Send(UM_TOGGLE_FLOAT), 0);
  EXPECT_EQ(Send(UM_SET_DOCK_SIDE, 2), 0);
  EXPECT_THAT(log_, IsEmpty());
  EXPECT_TRUE(settings_.floatWindow);
  EXPECT_EQ(run_.appState.get(), kAppRunning);
}

TEST_F(ProgramMessagesTest, DockSideTakesZeroToFourOnly) {
  windows_.floatWindow.exists = true;
  // The last value has its low 32 bits all zero. If the handler narrowed the parameter before
  // checking the range, it would pass as side 0 and add a third log entry.
  for (const int64_t side : {int64_t(-1), int64_t(0), int64_t(4), int64_t(5), int64_t(1) << 40})
    EXPECT_EQ(Send(UM_SET_DOCK_SIDE, side), 0);
  EXPECT_THAT(log_, ElementsAre("SetDockSide 0", "SetDockSide 4"));
}

struct CopiedDataCase {
  const char* name;
  bool hidden;
  int64_t dataKind;
  bool quits;
};

void PrintTo(const CopiedDataCase& row, std::ostream* out) { *out << row.name; }

class CopiedDataTest : public ProgramMessagesTest, public ::testing::WithParamInterface<CopiedDataCase> {};

// A hidden data provider ends at once, without the shutdown sequence.
TEST_P(CopiedDataTest, CancelEndsOnlyAHiddenProvider) {
  const CopiedDataCase& c = GetParam();
  run_.hiddenMode = c.hidden;
  // The answer is 0 whether or not the message quits, so the log alone tells the cases apart.
  EXPECT_EQ(Send(WM_COPYDATA_MESSAGE, c.dataKind), 0);
  if (c.quits) {
    EXPECT_THAT(log_, ElementsAre("PostQuit 0"));
  } else {
    EXPECT_THAT(log_, IsEmpty());
  }
}

// In hidden mode both kind 0 and kFeedDataId quit, while a subscribe request must leave the
// provider running. The last row repeats kind 0 with hidden mode off to show that the mode
// decides.
INSTANTIATE_TEST_SUITE_P(Kinds, CopiedDataTest,
                         ::testing::Values(CopiedDataCase{"HiddenCancel", true, 0, true},
                                           CopiedDataCase{"HiddenFeedKind", true, kFeedDataId, true},
                                           CopiedDataCase{"HiddenSubscribe", true, kFeedSubscribeKind, false},
                                           CopiedDataCase{"ShownCancel", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace caldera
