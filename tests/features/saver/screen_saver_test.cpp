// The saver's logo, the time limit of the child saver and the tick that starts the saver.
#include "features/saver/screen_saver.h"

#include <gtest/gtest.h>

#include "features/header/header.h"
#include "screen/drawing.h"
#include "screen/text_screen.h"
#include "support/shell_test_support.h"

namespace {

constexpr int64_t kHourUs = 3600LL * 1000000;

// Adds the saver's needs to the shared shell fixture: a settable clock and items in today's list.
// The saver works on ctx, so a test sets state there, calls one saver function and reads the
// result back from ctx, the text cells or the host.
struct SaverTest : ::testing::Test, ShellFixture {
  // The offset of 20000 whole days leaves the time of day unchanged; the sum is in microseconds.
  void at(int hour, int minute, int second) {
    set_test_clock(machine, (hour * 3600LL + minute * 60 + second) * 1000000 + 20000LL * 24 * kHourUs);
  }
  // Appends in call order without sorting, and the count grows only after both texts are in place.
  void add_item(const char* time, const char* text) {
    DayList& list = ctx.days.today;
    list.items[list.count].time.assign(time);
    list.items[list.count].text.assign(text);
    ++list.count;
  }
};

// Column 79 and row 25 are both edges, so one step turns both directions and counts as two
// bounces, one colour each.
TEST_F(SaverTest, LogoBouncesInTheCornerAndAdvancesTheColourTwice) {
  ScreenState& s = ctx.screen;
  s.logo_column = 79;
  s.logo_row = 25;
  s.logo_colour = 7;
  saver_step(ctx);
  EXPECT_EQ(s.logo_column, 78);
  EXPECT_EQ(s.logo_row, 24);
  EXPECT_EQ(s.logo_column_step, -1);
  EXPECT_EQ(s.logo_row_step, -1);
  EXPECT_EQ(s.logo_colour, 2);  // 7 wraps to 1, then 2
  EXPECT_EQ(code(78, 24), sjis_cell_code(0x83, 0xB6));
  EXPECT_EQ(attr(78, 24), attribute_byte(2));
  EXPECT_EQ(code(79, 25), 0x20);  // the old logo erased
  saver_step(ctx);                // in the open: one cell on, same colour
  EXPECT_EQ(s.logo_column, 77);
  EXPECT_EQ(s.logo_colour, 2);
}

// Each expected value is the number of seconds to the nearest limit, less a margin of 10. From
// 10:20:30 to the alarm at 10:45 that is 1500 - 30 - 10 = 1460.
TEST_F(SaverTest, TimeLimitEndsBeforeTheNextAlarmHourOrMidnight) {
  struct Case {
    int hour, minute, second;
    bool signal;
    const char* time;  // today's one item, or nullptr
    const char* text;
    long remaining;
  };
  const Case cases[] = {
      {23, 50, 0, false, nullptr, nullptr, 3600 - 3000 - 10},
      {23, 50, 0, true, nullptr, nullptr, 3600 - 3000 - 10},
      {10, 20, 0, false, nullptr, nullptr, 13 * 3600 + 40 * 60 - 10},  // midnight
      {10, 20, 0, true, nullptr, nullptr, 40 * 60 - 10},               // the hourly signal
      {10, 20, 0, false, "14:00", "Meeting*", 40 * 60 - 10},           // the next hour, not 14:00
      {10, 20, 30, false, "10:45", "Call*", 25 * 60 - 30 - 10},
      {10, 20, 0, false, "10:45", "Plain", 13 * 3600 + 40 * 60 - 10},  // no alarm mark
      {10, 20, 0, false, "10:10", "Past*", 13 * 3600 + 40 * 60 - 10},
      {10, 20, 0, false, "10:45", "[1 3", 25 * 60 - 10},  // a program reference
  };
  for (const Case& c : cases) {
    // Without this reset the items of earlier cases would pile up and could set the limit.
    ctx.days.today.count = 0;
    if (c.time) add_item(c.time, c.text);
    ctx.model.settings.time_signal = c.signal;
    at(c.hour, c.minute, c.second);
    EXPECT_EQ(saver_time_left(ctx), c.remaining)
        << c.hour << ":" << c.minute << " " << (c.text ? c.text : "");
  }
}

// The alarm at 11:00 less the lead of 600 s gives 10:50, which is 1800 s from 10:20 and 1790 after
// the margin.
TEST_F(SaverTest, EarlyWarningAlarmEndsTheSaverItsLeadBefore) {
  ctx.model.settings.advance_alarm = 600;
  ctx.header.early_alarm_text.assign("10:30:00");  // now + 10 minutes
  add_item("11:00", "Train**");
  at(10, 20, 0);
  EXPECT_EQ(saver_time_left(ctx), 30 * 60 - 10);  // 10:50
}

TEST_F(SaverTest, TimerRunsInTenMinuteStepsThenTheRestUntilUnderFiveSeconds) {
  at(23, 0, 0);
  ASSERT_EQ(saver_time_left(ctx), 3590);
  std::vector<long> intervals;
  // The interval is read before the tick replaces it, so the first 600 comes from saver_time_left.
  // Five steps of 600 leave 3590 - 3000 = 590 for the last.
  while (!ctx.screen.saver_stop) {
    intervals.push_back(ctx.screen.saver_interval_s);
    saver_timer_tick(ctx);
  }
  EXPECT_EQ(intervals, (std::vector<long>{600, 600, 600, 600, 600, 590}));
  at(23, 0, 0);
  // Called for the state it sets up, since the loop above has used up the earlier run;
  // saver_run_time then has to add up to the same 3590.
  saver_time_left(ctx);
  EXPECT_EQ(saver_run_time(ctx), 3590);
}

// Chooses a child saver but sets no delay, so each test that needs a time-out sets its own.
struct SaverStartTest : SaverTest {
  void SetUp() override {
    ctx.model.settings.saver_kind = 3;
    ctx.model.settings.saver_command.assign("blank");
    at(10, 0, 0);
  }
  // Idle ticks for the given seconds of the clock.
  void idle(int seconds) {
    // Four polls of 250000 microseconds make one second. Poll mode matters: a key tick counts as
    // activity and would move the deadline.
    for (int i = 0; i < seconds * 4; ++i) {
      machine.clock.virtual_us += 250000;
      run_idle_tick(ctx, TickMode::poll);
    }
  }
};

TEST_F(SaverStartTest, IdleTickStartsTheChildSaverAtTheDeadlineOnlyOnce) {
  ctx.model.settings.saver_delay = 60;
  // The key tick at 10:00:00 puts the deadline at 10:01:00; 59 s of polling stays short of it and
  // 2 more pass it.
  run_idle_tick(ctx, TickMode::key);
  idle(59);
  EXPECT_TRUE(host.children.empty());
  idle(2);
  ASSERT_EQ(host.children.size(), 1u);
  EXPECT_NE(host.children[0].find("$ blank"), std::string::npos) << host.children[0];
  EXPECT_TRUE(machine.console.full_screen);  // the screen was set up again
  idle(30);
  EXPECT_EQ(host.children.size(), 1u);  // re-armed: the next start is a whole time-out away
}

TEST_F(SaverStartTest, NoSaverWithTheTimeOutOffOrWhileNoDeadlineWasArmed) {
  idle(120);  // a delay set, but no activity since
  // Setting the delay arms nothing by itself, so even twice the time-out starts no child.
  ctx.model.settings.saver_delay = 60;
  idle(120);
  EXPECT_TRUE(host.children.empty());
  ctx.model.settings.saver_delay = 0;
  run_idle_tick(ctx, TickMode::key);
  idle(120);
  EXPECT_TRUE(host.children.empty());
}

TEST_F(SaverStartTest, TickThatJumpsOverTheDeadlineStillStartsTheSaver) {
  ctx.model.settings.saver_delay = 60;
  run_idle_tick(ctx, TickMode::key);
  // One jump goes from 60 s before the deadline to 30 s after it, so the check must accept a late
  // tick, not just an exact match.
  machine.clock.virtual_us += 90LL * 1000000;
  run_idle_tick(ctx, TickMode::poll);
  EXPECT_EQ(host.children.size(), 1u);
}

TEST_F(SaverStartTest, InsideADialogTheBuiltInSaverRunsAndTheKeyThatEndsItIsConsumed) {
  // A busy loop makes the built-in saver run although the settings name a child command.
  ctx.shell.loop_busy = 1;
  put_text(ctx, 30, 10, 7, "HELLO");
  graphics_on(ctx);
  // The key is queued first because run_screen_saver returns only once the saver has ended.
  host.type("q");
  run_screen_saver(ctx);
  EXPECT_TRUE(host.children.empty());
  EXPECT_EQ(cells(30, 10, 5), "HELLO");
  EXPECT_TRUE(machine.graphics.shown);
  EXPECT_EQ(machine.keys.take(), 0);
}

TEST_F(SaverStartTest, ChildSaverWithHalfAMinuteLeftRunsNothing) {
  ctx.model.settings.saver_kind = 4;
  add_item("10:00", "Now*");
  at(9, 59, 20);  // 40 s to the alarm, 30 after the margin
  run_screen_saver(ctx);
  EXPECT_TRUE(host.children.empty());
  // Now 120 s remain to the alarm, 110 after the margin, which is enough for the child to run.
  at(9, 58, 0);
  run_screen_saver(ctx);
  EXPECT_EQ(host.children.size(), 1u);
  EXPECT_EQ(machine.clock.child_time_limit_s, 0);  // the limit held only for that child
}

}  // namespace
