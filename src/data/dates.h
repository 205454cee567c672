#pragma once
// Dates as a running day count from 1 January 1940, weekdays, the following day's key, and the
// colour of a calendar day from the event file's holiday tables and the national holidays.
#include <cstdint>

#include "data/national_holidays.h"
#include "data/schedule_state.h"

struct DataContext;

// Day 0 is 1 January 1940 (a Monday); the last served day, 31 December 2110, is 62456.
using DayNumber = uint16_t;
constexpr DayNumber kInvalidDayNumber = 0xFFFF;
constexpr int kFirstYear = 1940;
constexpr int kLastYear = 2110;

struct CalendarDate {
  int16_t year = kFirstYear;
  int16_t month = 1;
  int16_t day = 1;
};

// How calendar_day_colour is used: while a whole month grid is drawn (week rows Sunday first),
// or when a single cell is redrawn.
enum class DayColourMode { month_drawing, single_cell };

bool is_leap_year(int year);
// Days in a month of a year (month 1-12); 0 for any other month.
int month_length(int year, int month);

// kInvalidDayNumber when the year lies outside 1940..2110 (or the month outside 1..12); the
// day is not checked.
DayNumber day_number(int year, int month, int day);
CalendarDate date_of_day_number(DayNumber n);
// 0 = Sunday .. 6 = Saturday.
int weekday_of(DayNumber n);
// True when the month's first day has a day number that converts back to the same month.
bool month_is_displayable(int year, int month);

// The key "YYYY/MM/DD" of the day after year/month/day (a valid date), into key (11 bytes).
void tomorrow_key(int year, int month, int day, char* key);

// The user tables first (a holiday line, then a weekday line), then, with HOLIDAY on, the
// national holidays of national_holiday (a substitute or citizens' holiday included): an AttributeIndex,
// NATIONAL_HOLIDAY or NO_DAY_COLOUR.
int lookup_day_colour(DataContext& ctx, int year, int month, int day, int weekday);
// The AttributeIndex with which a calendar grid shows the day. In month drawing the Sunday of
// each week row must come first: it decides whether the Monday is a substitute holiday.
int calendar_day_colour(DataContext& ctx, CalendarDate date, int weekday, DayColourMode mode);
