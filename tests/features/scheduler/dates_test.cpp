/*
 * Checks the calendar arithmetic first and then the colours that rest on it. Day numbers, counted
 * from 1 January 1940 as 0, are compared with known dates and walked through every served day, and
 * the key of the following day is compared with that same count. The colour tests fill a fresh
 * context with user entries and ask for a day in three ways: the plain table lookup, a week row
 * drawn from its Sunday, and one cell drawn alone. Comparing the three shows which rule wins and
 * where the two drawing modes part.
 */
#include "data/dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "features/context.h"
#include "support/test_host.h"

namespace {

struct Case {
  int year, month, day;
  int number;  // -1: the invalid day number
  // Counted from Sunday as 0, so 1 January 1940, a Monday, has 1. Rows with number -1 hold a 0
  // here that is not compared.
  int weekday;
};

TEST(DayNumber, KnownDatesHaveTheirNumbersAndWeekdays) {
  const Case cases[] = {
      {1940, 1, 1, 0, 1},     {1940, 12, 31, 365, 2}, {1992, 5, 3, 19116, 0},   {2000, 2, 29, 21974, 2},
      {2000, 3, 1, 21975, 3}, {2100, 3, 1, 58499, 1}, {2110, 12, 31, 62456, 3}, {1939, 12, 31, -1, 0},
      {2111, 1, 1, -1, 0},    {1939, 6, 15, -1, 0},   {2111, 12, 31, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + "/" + std::to_string(c.day));
    const DayNumber n = day_number(c.year, c.month, c.day);
    if (c.number < 0) {
      EXPECT_EQ(n, kInvalidDayNumber);
      // An invalid number has no weekday to check, so both comparisons below are left out.
      continue;
    }
    EXPECT_EQ(n, c.number);
    EXPECT_EQ(weekday_of(n), c.weekday);
  }
}

TEST(DayNumber, EveryServedDayConvertsBackAndFollowsTheDayBefore) {
  // Counts on across months and years without a reset, so a gap or a repeated number at a month's
  // end fails at that very day.
  DayNumber expected = 0;
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= month_length(y, m); ++d, ++expected) {
        const DayNumber n = day_number(y, m, d);
        ASSERT_EQ(n, expected) << y << "/" << m << "/" << d;
        // ASSERT rather than EXPECT, because one wrong month length would shift every later day
        // and flood the output.
        const CalendarDate back = date_of_day_number(n);
        ASSERT_EQ(back.year, y);
        ASSERT_EQ(back.month, m);
        ASSERT_EQ(back.day, d);
      }
    }
  }
  // The 171 years from 1940 to 2110 have 171 * 365 = 62415 days plus 42 leap days, 2100 having
  // none. The last valid number is therefore 62456.
  EXPECT_EQ(expected, 62457);
}

// 2100 divides by 100 but not by 400, so it is no leap year, while 2000 is one. A rule that looks
// only at division by 4 passes for 2000 and fails here.
TEST(DayNumber, TheDayAfter28February2100IsTheFirstOfMarch) {
  const CalendarDate d = date_of_day_number(static_cast<DayNumber>(day_number(2100, 2, 28) + 1));
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(month_length(2000, 2), 29);
  EXPECT_EQ(month_length(2100, 2), 28);
}

TEST(MonthIsDisplayable, OnlyMonthsOf1940To2110) {
  const struct {
    int year, month;
    bool shown;
  } cases[] = {{1939, 12, false}, {1940, 1, true},  {1992, 5, true},
               {2110, 12, true},  {2111, 1, false}, {0, 1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(month_is_displayable(c.year, c.month), c.shown) << c.year << "/" << c.month;
}

// The key is built from the date alone, not from a day number: 1900 lies before the first served
// year and still gets the right answer. The cases cover 28 February in both kinds of year, months
// of 30 and 31 days, the turn of the year and the zero padding of 9 to 10 January.
TEST(TomorrowKey, FollowsTheMonthLengthsAndTheLeapYearRule) {
  const struct {
    int year, month, day;
    const char* expected;
  } cases[] = {
      {2000, 2, 28, "2000/02/29"},  {2000, 2, 29, "2000/03/01"}, {2100, 2, 28, "2100/03/01"},
      {1900, 2, 28, "1900/03/01"},  {1992, 2, 28, "1992/02/29"}, {1993, 2, 28, "1993/03/01"},
      {1992, 4, 30, "1992/05/01"},  {1992, 5, 30, "1992/05/31"}, {1992, 5, 31, "1992/06/01"},
      {1992, 12, 31, "1993/01/01"}, {1992, 6, 29, "1992/06/30"}, {1992, 5, 3, "1992/05/04"},
      {1992, 11, 30, "1992/12/01"}, {1992, 1, 9, "1992/01/10"},
  };
  for (const auto& c : cases) {
    // Ten characters of YYYY/MM/DD and the terminator.
    char key[11];
    tomorrow_key(c.year, c.month, c.day, key);
    EXPECT_STREQ(key, c.expected) << c.year << "/" << c.month << "/" << c.day;
  }
}

TEST(TomorrowKey, AgreesWithTheDayCountOnEveryServedDay) {
  // Stops one short of the last served day, 62456, because the body also converts n + 1.
  for (DayNumber n = 0; n < 62456; ++n) {
    const CalendarDate d = date_of_day_number(n), next = date_of_day_number(static_cast<DayNumber>(n + 1));
    char key[11], expected[32];
    tomorrow_key(d.year, d.month, d.day, key);
    std::snprintf(expected, sizeof expected, "%04d/%02d/%02d", next.year, next.month, next.day);
    ASSERT_STREQ(key, expected);
  }
}

// Colours of the calendar ---------------------------------------------------------------------

constexpr int kHoliday = 2;     // colour role 10
constexpr int kWindowText = 7;  // colour role 1

// The two roles get different colours, so a result tells which rule chose it. The machine and the
// host stand before the context because members are built in order and the context is made from
// both.
struct ColourFixture : ::testing::Test {
  Machine machine;
  TestHost host;
  Context ctx{machine, host};
  ColourFixture() {
    ctx.side.colours.role[kRoleHoliday] = kHoliday;
    ctx.side.colours.role[kRoleWindowText] = kWindowText;
    ctx.model.settings.holidays = true;
  }
  // Appends at the end, so the order of the calls is the order in which the entries are searched.
  void add_holiday(int month, int day, int colour) {
    HolidayTables& t = ctx.holidays;
    t.holidays[static_cast<std::size_t>(t.holiday_count++)] = {
        static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(colour)};
  }
  // Week 0 matches the weekday in every week; week 2 matches it on days 8 to 14 only.
  void add_weekday(int weekday, int week, int colour) {
    HolidayTables& t = ctx.holidays;
    t.weekday_colours[static_cast<std::size_t>(t.weekday_colour_count++)] = {
        static_cast<int16_t>(weekday), static_cast<int16_t>(week), static_cast<int16_t>(colour)};
  }
  int lookup(int y, int m, int d) { return lookup_day_colour(ctx, y, m, d, weekday_of(day_number(y, m, d))); }
  // The colour of a day as the month grid shows it: its week row drawn from the Sunday.
  int drawn(int y, int m, int d) {
    const DayNumber n = day_number(y, m, d);
    const int w = weekday_of(n);
    int colour = 0;
    // The whole row up to the day is drawn because a Monday's colour can depend on the Sunday
    // before it. For Monday 30 April 1990 w is 1, so the cells are 29 and 30 April, and the last
    // colour is the answer. The row's Sunday must be a served day: 1 January 1940 would start one
    // before day 0.
    for (int i = 0; i <= w; ++i) {
      const DayNumber cell = static_cast<DayNumber>(n - w + i);
      colour = calendar_day_colour(ctx, date_of_day_number(cell), i, DayColourMode::month_drawing);
    }
    return colour;
  }
  // Draws the cell with no Sunday drawn before it, so a substitute holiday has to be found from
  // the date alone.
  int redrawn(int y, int m, int d) {
    return calendar_day_colour(ctx, date_of_day_number(day_number(y, m, d)), weekday_of(day_number(y, m, d)),
                               DayColourMode::single_cell);
  }
};

// These years use a fixed list: 21 March 1992 is absent, and 4 May counts in 1988 but not in 1987.
// 4 May 1987 follows a Sunday holiday, yet the lookup reports nothing, as the substitute Monday is
// added by calendar_day_colour.
TEST_F(ColourFixture, NationalHolidaysFollowTheBuiltInList) {
  const struct {
    int year, month, day;
    int expected;
  } cases[] = {
      {1992, 1, 1, NATIONAL_HOLIDAY},   {1992, 1, 15, NATIONAL_HOLIDAY},  {1992, 2, 11, NATIONAL_HOLIDAY},
      {1992, 3, 21, NO_DAY_COLOUR},     {1992, 4, 29, NATIONAL_HOLIDAY},  {1987, 5, 4, NO_DAY_COLOUR},
      {1988, 5, 4, NATIONAL_HOLIDAY},   {1992, 5, 5, NATIONAL_HOLIDAY},   {1992, 9, 15, NATIONAL_HOLIDAY},
      {1992, 9, 23, NATIONAL_HOLIDAY},  {1992, 10, 10, NATIONAL_HOLIDAY}, {1992, 11, 3, NATIONAL_HOLIDAY},
      {1992, 11, 23, NATIONAL_HOLIDAY}, {1992, 12, 23, NATIONAL_HOLIDAY}, {1992, 12, 24, NO_DAY_COLOUR},
      {1992, 5, 6, NO_DAY_COLOUR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lookup(c.year, c.month, c.day), c.expected) << c.month << "/" << c.day << "/" << c.year;
}

TEST_F(ColourFixture, WithHolidaysOffOnlyTheUserTablesColourADay) {
  ctx.model.settings.holidays = false;
  EXPECT_EQ(lookup(1992, 5, 3), NO_DAY_COLOUR);
  EXPECT_EQ(drawn(1992, 5, 3), kWindowText);  // a Sunday
  EXPECT_EQ(redrawn(1992, 5, 3), kWindowText);
  EXPECT_EQ(drawn(1992, 5, 4), kWindowText);
  add_holiday(5, 3, HOLIDAY_COLOUR);
  // HOLIDAY_COLOUR in a user entry comes back as the colour of the holiday role, not as
  // NATIONAL_HOLIDAY, so the caller can tell a user's day from a national one.
  EXPECT_EQ(lookup(1992, 5, 3), kHoliday);
  EXPECT_EQ(drawn(1992, 5, 3), kHoliday);
}

TEST_F(ColourFixture, UserEntriesComeFirstInFileOrder) {
  add_holiday(5, 3, 5);
  add_holiday(5, 3, 6);
  add_weekday(0, 0, 4);
  EXPECT_EQ(lookup(1992, 5, 3), 5);   // the holiday line beats the weekday line and the built-in list
  EXPECT_EQ(lookup(1992, 5, 10), 4);  // every Sunday
  EXPECT_EQ(lookup(1992, 5, 5), NATIONAL_HOLIDAY);
}

TEST_F(ColourFixture, AWeekNumberColoursOnlyThatWeeksWeekday) {
  add_weekday(0, 2, 3);  // the second Sunday: days 8-14
  // The first Sunday misses the week 2 entry and falls through to the built-in list, where 3 May
  // is a holiday.
  EXPECT_EQ(lookup(1992, 5, 3), NATIONAL_HOLIDAY);
  EXPECT_EQ(lookup(1992, 5, 10), 3);
  EXPECT_EQ(lookup(1992, 5, 17), NO_DAY_COLOUR);
  EXPECT_EQ(lookup(1992, 3, 8), 3);
  EXPECT_EQ(lookup(1992, 3, 14), NO_DAY_COLOUR);  // a Saturday in the same days
}

TEST_F(ColourFixture, AMondayAfterASundayNationalHolidayIsASubstituteHoliday) {
  // 29 April 1990 is a Sunday.
  EXPECT_EQ(drawn(1990, 4, 29), kHoliday);
  EXPECT_EQ(drawn(1990, 4, 30), kHoliday);
  EXPECT_EQ(redrawn(1990, 4, 30), kHoliday);
  EXPECT_EQ(drawn(1990, 5, 1), kWindowText);
  // 6 May 1990 has the holiday colour only for being a Sunday, and that gives no substitute on the
  // 7th.
  EXPECT_EQ(drawn(1990, 5, 7), kWindowText);  // the next row's Monday
  EXPECT_EQ(drawn(1990, 5, 6), kHoliday);     // every Sunday with HOLIDAY on
}

TEST_F(ColourFixture, AUserHolidayOnASundayMakesNoSubstituteMonday) {
  add_holiday(6, 7, HOLIDAY_COLOUR);  // 7 June 1992, a Sunday
  EXPECT_EQ(drawn(1992, 6, 7), kHoliday);
  EXPECT_EQ(drawn(1992, 6, 8), kWindowText);
  EXPECT_EQ(redrawn(1992, 6, 8), kWindowText);
}

// In a row drawing the substitute rule overrides the user's colour 6; in a single cell the user's
// entry wins. Both results are fixed here, so merging the modes would break one of them.
TEST_F(ColourFixture, TheTwoModesDifferForAColouredSubstituteMonday) {
  add_holiday(4, 30, 6);
  EXPECT_EQ(drawn(1990, 4, 30), kHoliday);
  EXPECT_EQ(redrawn(1990, 4, 30), 6);
}

// The substitute falls on a Tuesday or Wednesday, out of reach of a rule that only looks from a
// Monday back to its Sunday.
TEST_F(ColourFixture, ASubstituteHolidayAfterTwoHolidaysIsColouredInBothModes) {
  // 4 May 2008 is a Sunday and 5 May a holiday: the substitute is Tuesday 6 May.
  EXPECT_EQ(drawn(2008, 5, 6), kHoliday);
  EXPECT_EQ(redrawn(2008, 5, 6), kHoliday);
  // 3 May 2026 is a Sunday: 4 and 5 May are holidays, Wednesday 6 May the substitute.
  EXPECT_EQ(drawn(2026, 5, 6), kHoliday);
  EXPECT_EQ(redrawn(2026, 5, 6), kHoliday);
  EXPECT_EQ(drawn(2026, 5, 7), kWindowText);
}

// The days expected in the window colour are dates of older years' holidays. None is a Sunday in
// 2026, which would be coloured anyway.
TEST_F(ColourFixture, The2026CalendarMarksTheHolidaysOfTheLaw) {
  const struct {
    int month, day;
    bool holiday;
  } cases[] = {
      {1, 12, true},  {2, 23, true},   {3, 20, true},   {5, 6, true},   {7, 20, true},
      {8, 11, true},  {9, 21, true},   {9, 22, true},   {10, 12, true}, {1, 15, false},
      {9, 15, false}, {10, 10, false}, {12, 23, false}, {3, 21, false},
  };
  for (const auto& c : cases) {
    const int expected = c.holiday ? kHoliday : kWindowText;
    EXPECT_EQ(drawn(2026, c.month, c.day), expected) << c.month << "/" << c.day;
    EXPECT_EQ(redrawn(2026, c.month, c.day), expected) << c.month << "/" << c.day;
  }
}

TEST_F(ColourFixture, AUserLineStillComesBeforeTheHolidaysOfTheLaw) {
  add_holiday(5, 6, 5);
  add_weekday(1, 2, 3);  // the second Monday
  EXPECT_EQ(lookup(2026, 5, 6), 5);
  EXPECT_EQ(lookup(2026, 1, 12), 3);  // Coming of Age Day
  // 20 July is the third Monday, so the entry for the second one leaves it to the national
  // holidays.
  EXPECT_EQ(lookup(2026, 7, 20), NATIONAL_HOLIDAY);
  ctx.model.settings.holidays = false;
  EXPECT_EQ(lookup(2026, 7, 20), NO_DAY_COLOUR);
}

}  // namespace
