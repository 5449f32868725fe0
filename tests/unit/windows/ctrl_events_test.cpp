#include "console/windows/ctrl_events.h"

#include <gtest/gtest.h>

namespace {

bool signalled(HANDLE event) { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

int closeActions = 0;
void countCloseAction() { ++closeActions; }

class CtrlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::setRunEnding(false);
    static_cast<void>(console::takeBreakNoted());
    closeActions = 0;
  }
  void TearDown() override { console::setCloseAction(nullptr); }
};

// Ctrl-Break cannot be pressed under every console: the handler is called
// as Windows would call it.
TEST_F(CtrlEventsTest, BreakKeysAreNotedOnceAndWakeAWaitUntilTaken) {
  for (DWORD event : {DWORD{CTRL_BREAK_EVENT}, DWORD{CTRL_C_EVENT}}) {
    SCOPED_TRACE(event);
    EXPECT_FALSE(signalled(console::breakNotedEvent()));
    EXPECT_TRUE(console::onCtrlEvent(event)) << "a break key must not end the process at once";
    EXPECT_TRUE(signalled(console::breakNotedEvent()));
    EXPECT_TRUE(console::takeBreakNoted());
    EXPECT_FALSE(signalled(console::breakNotedEvent()));
    EXPECT_FALSE(console::takeBreakNoted());
  }
  EXPECT_EQ(closeActions, 0);
}

// A closed window ends the process at once while the run goes on, and waits
// for the run's own end once that has begun; the break key is only ever noted.
TEST_F(CtrlEventsTest, EachEventIsAnsweredAsTheRunStands) {
  using console::CtrlAnswer;
  struct Case {
    DWORD event;
    CtrlAnswer going;
    CtrlAnswer ending;
  };
  const Case cases[] = {
      {CTRL_C_EVENT, CtrlAnswer::noteBreak, CtrlAnswer::noteBreak},
      {CTRL_BREAK_EVENT, CtrlAnswer::noteBreak, CtrlAnswer::noteBreak},
      {CTRL_CLOSE_EVENT, CtrlAnswer::endNow, CtrlAnswer::waitForTheEnd},
      {CTRL_LOGOFF_EVENT, CtrlAnswer::endNow, CtrlAnswer::waitForTheEnd},
      {CTRL_SHUTDOWN_EVENT, CtrlAnswer::endNow, CtrlAnswer::waitForTheEnd},
      {3, CtrlAnswer::notOurs, CtrlAnswer::notOurs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(console::answerTo(c.event, false), c.going);
    EXPECT_EQ(console::answerTo(c.event, true), c.ending);
  }
}

TEST_F(CtrlEventsTest, ClosingTheConsolePutsItBackAndLetsTheProcessEnd) {
  console::setCloseAction(countCloseAction);
  for (DWORD event :
       {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    EXPECT_FALSE(console::onCtrlEvent(event));
  }
  EXPECT_EQ(closeActions, 3);
  EXPECT_FALSE(console::takeBreakNoted());
  console::setCloseAction(nullptr);
  EXPECT_FALSE(console::onCtrlEvent(CTRL_CLOSE_EVENT));
  EXPECT_EQ(closeActions, 3);
}

}  // namespace
