#pragma once
// The Japanese national holidays the calendar marks by itself. Up to 1995 it is the fixed list
// the calendar has always used (no vernal equinox, the autumnal equinox on 23 September, 4 May
// from 1988; the Monday after a Sunday holiday is left to the calendar drawing). From 1996 on
// it is the law as amended in each year: the Monday moves of 2000 and 2003, Showa Day and the
// substitute rule of 2007, Mountain Day, the one-off days of 2019-2021, the citizens' holiday
// between two holidays and both equinoxes by the astronomical approximation.
#include <cstdint>

#include "platform/screen_text.h"

// The first year computed by the law; earlier years keep the fixed list.
constexpr int kLawComputedFromYear = 1996;

enum class NationalHolidayKind : uint8_t {
  none,
  holiday,     // a day the law names (or a one-off day treated as one)
  substitute,  // the day a holiday on a Sunday moves to
  citizens,    // a weekday between two holidays
};

struct NationalHoliday {
  NationalHolidayKind kind = NationalHolidayKind::none;
  const ScreenText* name = nullptr;  // null when kind is none
};

// What year/month/day (a valid date, any year from 1940) is. Pure: depends on the date only.
NationalHoliday national_holiday(int year, int month, int day);

// True when national_holiday(year, month, day) is not none.
bool is_national_holiday(int year, int month, int day);

// The day of March (vernal) or September (autumnal) of the equinox holiday of year, by the
// approximation formula for 1900-2150 (outside that range the nearest formula is used).
int vernal_equinox_day(int year);
int autumnal_equinox_day(int year);
