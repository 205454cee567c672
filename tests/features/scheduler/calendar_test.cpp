/*
 * Tests the month panel and the four-month window by reading characters and colour attributes back
 * from the text screen. Most tests set today's date and a calendar month, draw the panel, and look
 * at single day cells through the fixture's grid helpers. The navigation tests send keys through
 * the scheduler's dispatcher and then check both the stored month and the redrawn title. The
 * four-month window runs its own key loop, so its keys must be queued before it is opened.
 */
#include "features/scheduler/calendar.h"

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "features/context.h"
#include "features/scheduler/day_window.h"
#include "screen/key_reads.h"
#include "support/screen_reading.h"
#include "support/test_host.h"

namespace {

// The colour sits in the top three bits above a low bit that is set in both forms, so colour 2
// gives 65.
constexpr uint8_t attr_of(int colour) { return static_cast<uint8_t>((colour & 7) * 32 + 1); }
// Differs from the plain attribute by the value 4, so colour 2 gives 69 instead of 65.
constexpr uint8_t reverse_attr_of(int colour) { return static_cast<uint8_t>((colour & 7) * 32 + 5); }

// Owns a complete screen, host and context for each test. The context is built from the other two
// and therefore stands after them. Each role gets a different colour number, so an attribute read
// from the screen tells which role painted the cell.
struct CalendarFixture : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};

  CalendarFixture() {
    ColourSettings& c = ctx.side.colours;
    c.role[kRoleWindowText] = 7;
    c.role[kRoleWindowTitle] = 5;
    c.role[kRoleCalendarHeading] = 6;
    c.role[kRoleHoliday] = 2;
    ctx.model.settings.holidays = true;
    set_today(2026, 12, 20);
  }
  void set_today(int y, int m, int d) {
    ctx.today.year = y;
    ctx.today.month = m;
    ctx.today.day = d;
  }
  void show(int year, int month) {
    ctx.model.view.calendar_year = static_cast<int16_t>(year);
    ctx.model.view.calendar_month = static_cast<int16_t>(month);
    show_calendar_panel(ctx);
  }
  // The two characters of the panel's day cell (grid column c, week row r).
  std::string cell(int c, int r) const { return screen_cells(machine.text, 53 + 3 * c, 5 + r, 2); }
  // Reads the second character of the cell, which holds a digit for one-digit days as well.
  uint8_t cell_attr(int c, int r) const { return screen_attr(machine.text, 54 + 3 * c, 5 + r); }
  // Seven cells of two characters with six gaps between them make 20 columns.
  std::string week_row(int r) const { return screen_cells(machine.text, 53, 5 + r, 20); }
};

TEST_F(CalendarFixture, MonthsTakeFourToSixRowsAndShorterMonthsClearTheRest) {
  show(1993, 5);  // starts on a Saturday, 31 days
  EXPECT_EQ(cell(6, 0), " 1");
  EXPECT_EQ(cell(1, 5), "31");
  // Drawn second on purpose: May 1993 has filled six rows, so rows 4 and 5 come out blank only if
  // the shorter month clears them.
  show(1987, 2);  // starts on a Sunday, 28 days
  EXPECT_EQ(cell(0, 0), " 1");
  EXPECT_EQ(cell(6, 3), "28");
  EXPECT_EQ(week_row(4), std::string(20, ' '));
  EXPECT_EQ(week_row(5), std::string(20, ' '));
}

TEST_F(CalendarFixture, DaysOutsideTheMonthAreBlankAndTheHeaderIsWritten) {
  show(2026, 12);  // 1 December 2026 is a Tuesday
  EXPECT_EQ(cell(0, 0), "  ");
  EXPECT_EQ(cell(1, 0), "  ");
  // Column 0 is Sunday, so a month that starts on a Tuesday leaves two blank cells before its
  // first day.
  EXPECT_EQ(cell(2, 0), " 1");
  EXPECT_EQ(screen_attr(machine.text, 53, 4), attr_of(6));
}

TEST_F(CalendarFixture, SundaysHolidaysAndTodayAreToldApartByColour) {
  set_today(1990, 4, 30);
  show(1990, 4);  // 29 April 1990 is a Sunday and a national holiday
  // Week row 4: Sunday 29 (holiday colour), Monday 30 (substitute holiday and today: reversed).
  EXPECT_EQ(cell(0, 4), "29");
  // The 29th is the 29th cell of a month starting on a Sunday: index 28, which is row 4, column 0.
  EXPECT_EQ(cell_attr(0, 4), attr_of(2));
  EXPECT_EQ(cell(1, 4), "30");
  EXPECT_EQ(cell_attr(1, 4), reverse_attr_of(2));
  // An ordinary Tuesday in the window text colour.
  EXPECT_EQ(cell_attr(2, 1), attr_of(7));
  // The same month with HOLIDAY off: Sundays and holidays plain, today reversed in its colour.
  ctx.model.settings.holidays = false;
  // The panel has to be drawn again, as the changed switch affects the screen only at the next
  // drawing.
  show(1990, 4);
  EXPECT_EQ(cell_attr(0, 4), attr_of(7));
  EXPECT_EQ(cell_attr(1, 4), reverse_attr_of(7));
}

TEST_F(CalendarFixture, PanelTitleShowsTheMonthInBothLanguages) {
  show(1992, 5);
  EXPECT_EQ(screen_cells(machine.text, 63, 2, 5), " 1992");
  EXPECT_EQ(screen_cells(machine.text, 70, 2, 2), " 5");
  ctx.model.settings.english[2] = true;
  show(1992, 5);
  EXPECT_EQ(screen_cells(machine.text, 63, 2, 11), " May. 1992 ");
  EXPECT_EQ(screen_attr(machine.text, 63, 2), attr_of(5));
}

TEST_F(CalendarFixture, PanelNavigationStopsAtTheServedRange) {
  // The panel must be showing the calendar for these keys to act on it.
  ctx.model.view.window1_calendar = true;
  struct Case {
    // Ins and Del move by one month, the roll keys by twelve. A move that would leave 1940 to 2110
    // is refused as a whole: 1940/6 less a year stays at June and is not pulled to January 1940.
    int year, month, key, want_year, want_month;
  } cases[] = {
      {2110, 12, kKeyIns, 2110, 12},  {1940, 1, kKeyDel, 1940, 1},  {1940, 6, kKeyRollDown, 1940, 6},
      {2110, 3, kKeyRollUp, 2110, 3}, {2026, 12, kKeyIns, 2027, 1}, {2026, 1, kKeyDel, 2025, 12},
      {2026, 5, kKeyRollUp, 2027, 5},
  };
  for (const Case& c : cases) {
    show(c.year, c.month);
    LoopPass pass;
    pass.key = c.key;
    // The key counts as handled even when the range stops the move.
    EXPECT_TRUE(dispatch_scheduler_keys(ctx, pass));
    EXPECT_EQ(ctx.model.view.calendar_year, c.want_year) << c.year << "/" << c.month;
    EXPECT_EQ(ctx.model.view.calendar_month, c.want_month) << c.year << "/" << c.month;
    const int want_title_year = c.want_year;
    EXPECT_EQ(screen_cells(machine.text, 64, 2, 4), std::to_string(want_title_year));
  }
}

TEST_F(CalendarFixture, HomeClrSwitchesToTodaysMonthWithTodayHighlighted) {
  set_today(2026, 12, 20);
  // A month far from today shows that opening the panel picks today's month and not the one last
  // viewed.
  ctx.model.view.calendar_year = 1999;
  ctx.model.view.calendar_month = 3;
  LoopPass pass;
  pass.key = kKeyHomeClr;
  ASSERT_TRUE(dispatch_scheduler_keys(ctx, pass));
  EXPECT_TRUE(ctx.model.view.window1_calendar);
  EXPECT_EQ(ctx.model.view.calendar_year, 2026);
  EXPECT_EQ(ctx.model.view.calendar_month, 12);
  EXPECT_EQ(cell(0, 3), "20");  // a Sunday: holiday colour, reversed
  EXPECT_EQ(cell_attr(0, 3), reverse_attr_of(2));
  // The same key works as a toggle, so the second press closes the calendar.
  ASSERT_TRUE(dispatch_scheduler_keys(ctx, pass));
  EXPECT_FALSE(ctx.model.view.window1_calendar);
}

TEST_F(CalendarFixture, FourMonthWindowStartsBeforeTheCalendarMonthButNotBefore1940) {
  struct Case {
    int year, month;
    const char* first_title;
  } cases[] = {{1940, 1, " 1940"}, {2026, 12, " 2026"}};
  for (const Case& c : cases) {
    ctx.model.view.calendar_year = static_cast<int16_t>(c.year);
    ctx.model.view.calendar_month = static_cast<int16_t>(c.month);
    // Reads the title of the first block when the window first waits for a key, because by the
    // time show_four_months returns the window has been closed. The test for an empty title keeps
    // later waits from overwriting that reading.
    struct Snap : TestHost {
      std::string title;
      int month = 0;
      Context* ctx = nullptr;
      void wait_for_input(Machine& m) override {
        if (title.empty()) {
          title = screen_cells(m.text, 23, 5, 5);  // block 0 title, one row above the block
          month = std::stoi(screen_cells(m.text, 30, 5, 2));
        }
        TestHost::wait_for_input(m);
      }
    };
    // A fresh machine for each case keeps text drawn by the previous one from being read as the
    // new title.
    Machine m2;
    Snap snap;
    Context c2{m2, snap};
    c2.model = ctx.model;
    c2.side = ctx.side;
    // The ESC is queued beforehand, since the call does not return until a key closes the window.
    snap.type("\x1b");
    show_four_months(c2);
    EXPECT_EQ(snap.title, c.first_title);
    // December 2026 opens with November in the first block. January 1940 has no earlier month in
    // the range, so it comes first itself.
    EXPECT_EQ(snap.month, c.month == 1 && c.year == 1940 ? 1 : c.month - 1);
    EXPECT_EQ(c2.model.view.calendar_year, c.year);  // put back on closing
    EXPECT_TRUE(c2.scheduler.calendar.panel_title);
    EXPECT_EQ(c2.screen.main_screen_clear, 1);
  }
}

TEST_F(CalendarFixture, RollUpInTheLastYearClosesTheFourMonthWindow) {
  ctx.model.view.calendar_year = 2110;
  ctx.model.view.calendar_month = 6;
  // A year beyond June 2110 is outside the range, so this single key has to end the window. The
  // month is left as it was.
  host.keys.push_back(kKeyRollUp);
  show_four_months(ctx);  // returns without waiting for another key
  EXPECT_TRUE(host.keys.empty());
  EXPECT_EQ(ctx.model.view.calendar_year, 2110);
  EXPECT_EQ(ctx.model.view.calendar_month, 6);
}

}  // namespace
