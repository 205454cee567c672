/*
 * Converts between calendar dates and day numbers, which count from 0 on 1 January of kFirstYear,
 * and chooses the colour of a calendar day. Both conversions rest on the same month length and
 * leap year rules. A colour starts in lookup_day_colour, whose answer may be a marker that
 * calendar_day_colour turns into a real colour. In month drawing the latter remembers a row's
 * Sunday in ctx.holidays, so that Sunday must be asked for before its Monday.
 */
#include "data/dates.h"

#include "data/data_context.h"

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int year_length(int year) { return is_leap_year(year) ? 366 : 365; }

int holiday_colour(const DataContext& ctx) { return ctx.side.colours.role[kRoleHoliday]; }
int window_text_colour(const DataContext& ctx) { return ctx.side.colours.role[kRoleWindowText]; }

// A table entry's colour: its own, or the holiday colour.
int entry_colour(const DataContext& ctx, int16_t colour) {
  return colour == HOLIDAY_COLOUR ? holiday_colour(ctx) : colour;
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kMonthDays[month - 1];
}

// The day is not checked against the month: 31 April yields the number of 1 May. A year or month
// out of range yields kInvalidDayNumber.
DayNumber day_number(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return kInvalidDayNumber;
  long n = 365L * (year - kFirstYear);
  for (int y = kFirstYear; y < year; ++y)
    if (is_leap_year(y)) ++n;
  for (int m = 1; m < month; ++m) n += month_length(year, m);
  n += day - 1;
  return static_cast<DayNumber>(n);
}

CalendarDate date_of_day_number(DayNumber n) {
  long rest = n;
  int year = kFirstYear;
  while (rest >= year_length(year)) rest -= year_length(year++);
  // From here rest is the zero-based day of the year: in a common year 59 loses 31 for January and
  // 28 for February, leaving 0, which is 1 March.
  int month = 1;
  while (month < 12 && rest >= month_length(year, month)) rest -= month_length(year, month++);
  CalendarDate d;
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(rest + 1);
  return d;
}

// 0 is Sunday, so day number 0 is a Monday and 6 is the first Sunday.
int weekday_of(DayNumber n) { return (static_cast<unsigned>(n) + 1) % 7; }

bool month_is_displayable(int year, int month) {
  DayNumber n = day_number(year, month, 1);
  if (n == kInvalidDayNumber) return false;
  // Converting back refuses a month whose day number does not survive the narrowing to DayNumber.
  CalendarDate d = date_of_day_number(n);
  return d.year == year && d.month == month;
}

// key needs room for 11 bytes: YYYY/MM/DD and the closing NUL.
void tomorrow_key(int year, int month, int day, char* key) {
  int y = year, m = month, d = day + 1;
  if (day == 28 || day == 29) {
    if (month == 2) {
      if (!(day == 28 && is_leap_year(year))) {
        m = 3;
        d = 1;
      }
    }
  } else if (day == 30) {
    if (month == 4 || month == 6 || month == 9 || month == 11) {
      ++m;
      d = 1;
    }
  } else if (day == 31) {
    d = 1;
    if (month == 12) {
      m = 1;
      ++y;
    } else {
      ++m;
    }
  }
  const int parts[3][2] = {{y % 10000, 4}, {m, 2}, {d, 2}};
  int at = 0;
  for (const auto& part : parts) {
    if (at > 0) key[at++] = '/';
    for (int i = part[1] - 1, v = part[0]; i >= 0; --i, v /= 10)
      key[at + i] = static_cast<char>('0' + v % 10);
    at += part[1];
  }
  key[at] = '\0';
}

int lookup_day_colour(DataContext& ctx, int year, int month, int day, int weekday) {
  const HolidayTables& t = ctx.holidays;
  // The first match wins: dated entries, then weekday entries, then national holidays. Month 0
  // marks an entry that is passed over, as a negative weekday does below.
  for (const HolidayEntry& h : t.holidays)
    if (h.month != 0 && h.month == month && h.day == day) return entry_colour(ctx, h.colour);
  for (const WeekdayColourEntry& w : t.weekday_colours) {
    if (w.weekday < 0 || w.weekday != weekday) continue;
    // Week 0 matches the weekday all month; week 2 matches days 8 to 14.
    if (w.week == 0 || ((w.week - 1) * 7 < day && day <= w.week * 7)) return entry_colour(ctx, w.colour);
  }
  if (ctx.model.settings.holidays && is_national_holiday(year, month, day)) return NATIONAL_HOLIDAY;
  return NO_DAY_COLOUR;
}

int calendar_day_colour(DataContext& ctx, CalendarDate date, int weekday, DayColourMode mode) {
  const bool holidays_on = ctx.model.settings.holidays;
  const int colour = lookup_day_colour(ctx, date.year, date.month, date.day, weekday);
  if (mode == DayColourMode::month_drawing) {
    if (weekday == 0) {
      // Noted even for a Sunday outside the month shown: its Monday may be inside.
      ctx.holidays.row_sunday_is_national_holiday = colour == NATIONAL_HOLIDAY;
      if (colour >= 0) return colour;
      return holidays_on ? holiday_colour(ctx) : window_text_colour(ctx);
    }
    // Here the holiday colour replaces even a colour entry of the Monday itself; the other mode
    // applies it only to a Monday without a colour.
    if (weekday == 1 && ctx.holidays.row_sunday_is_national_holiday && holidays_on)
      return holiday_colour(ctx);
  } else if (colour == NO_DAY_COLOUR && holidays_on) {
    if (weekday == 0) return holiday_colour(ctx);
    // On the 1st the Sunday belongs to the previous month and is not looked up.
    if (weekday == 1 && date.day >= 2 &&
        lookup_day_colour(ctx, date.year, date.month, date.day - 1, 0) == NATIONAL_HOLIDAY)
      return holiday_colour(ctx);
  }
  if (colour == NATIONAL_HOLIDAY) return holiday_colour(ctx);
  if (colour == NO_DAY_COLOUR) return window_text_colour(ctx);
  return colour;
}
