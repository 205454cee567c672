#include "data/national_holidays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/dates.h"

namespace {

// Every holiday of a year as "MM/DD MM/DD ...".
std::string holidays_of(int year) {
  std::string out;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= month_length(year, m); ++d) {
      if (!is_national_holiday(year, m, d)) continue;
      char b[24];
      std::snprintf(b, sizeof b, "%02d/%02d", m, d);
      if (!out.empty()) out += ' ';
      out += b;
    }
  return out;
}

}  // namespace

TEST(NationalHolidays, EachYearAtTheTurningPointsOfTheLawHasExactlyItsHolidays) {
  const struct {
    int year;
    const char* holidays;
  } cases[] = {
      // The fixed list: no vernal equinox, 23 September, 10 October, no substitute Monday.
      {1995, "01/01 01/15 02/11 04/29 05/03 05/04 05/05 09/15 09/23 10/10 11/03 11/23 12/23"},
      // Marine Day and both equinoxes; a Sunday holiday gives the Monday after it.
      {1996,
       "01/01 01/15 02/11 02/12 03/20 04/29 05/03 05/04 05/05 05/06 07/20 09/15 09/16 09/23 10/10 "
       "11/03 11/04 11/23 12/23"},
      {1999,
       "01/01 01/15 02/11 03/21 03/22 04/29 05/03 05/04 05/05 07/20 09/15 09/23 10/10 10/11 11/03 "
       "11/23 12/23"},
      // Coming of Age Day and Sports Day move to Mondays.
      {2000, "01/01 01/10 02/11 03/20 04/29 05/03 05/04 05/05 07/20 09/15 09/23 10/09 11/03 11/23 12/23"},
      {2006,
       "01/01 01/02 01/09 02/11 03/21 04/29 05/03 05/04 05/05 07/17 09/18 09/23 10/09 11/03 11/23 "
       "12/23"},
      // Showa Day, Greenery Day on 4 May.
      {2007,
       "01/01 01/08 02/11 02/12 03/21 04/29 04/30 05/03 05/04 05/05 07/16 09/17 09/23 09/24 10/08 "
       "11/03 11/23 12/23 12/24"},
      // 3 May on a Sunday moves to Wednesday 6 May; the citizens' holiday of September.
      {2015,
       "01/01 01/12 02/11 03/21 04/29 05/03 05/04 05/05 05/06 07/20 09/21 09/22 09/23 10/12 11/03 "
       "11/23 12/23"},
      // Mountain Day.
      {2016,
       "01/01 01/11 02/11 03/20 03/21 04/29 05/03 05/04 05/05 07/18 08/11 09/19 09/22 10/10 11/03 "
       "11/23 12/23"},
      // The enthronement: 1 May and 22 October, 30 April and 2 May between holidays, no 23 December.
      {2019,
       "01/01 01/14 02/11 03/21 04/29 04/30 05/01 05/02 05/03 05/04 05/05 05/06 07/15 08/11 08/12 "
       "09/16 09/23 10/14 10/22 11/03 11/04 11/23"},
      // The Emperor's Birthday in February; Marine, Sports and Mountain Day moved for the Games.
      {2020,
       "01/01 01/13 02/11 02/23 02/24 03/20 04/29 05/03 05/04 05/05 05/06 07/23 07/24 08/10 09/21 "
       "09/22 11/03 11/23"},
      {2021,
       "01/01 01/11 02/11 02/23 03/20 04/29 05/03 05/04 05/05 07/22 07/23 08/08 08/09 09/20 09/23 "
       "11/03 11/23"},
      {2026,
       "01/01 01/12 02/11 02/23 03/20 04/29 05/03 05/04 05/05 05/06 07/20 08/11 09/21 09/22 09/23 "
       "10/12 11/03 11/23"},
  };
  for (const auto& c : cases) EXPECT_EQ(holidays_of(c.year), c.holidays) << c.year;
}

TEST(NationalHolidays, SubstituteAndCitizensHolidaysAreToldApart) {
  using K = NationalHolidayKind;
  const struct {
    int year, month, day;
    K kind;
  } cases[] = {
      {2008, 5, 6, K::substitute},  // 4 May on a Sunday, 5 May a holiday: Tuesday
      {2009, 5, 6, K::substitute},  // 3 May on a Sunday: Wednesday
      {2026, 5, 6, K::substitute}, {2021, 8, 9, K::substitute}, {2006, 1, 2, K::substitute},
      {2026, 9, 22, K::citizens},  {2009, 9, 22, K::citizens},  {2019, 4, 30, K::citizens},
      {2019, 5, 2, K::citizens},   {2000, 5, 4, K::citizens},   {2019, 5, 1, K::holiday},
      {2003, 5, 4, K::none},  // a Sunday between two holidays stays a Sunday
      {2026, 1, 15, K::none},      {2026, 10, 10, K::none},     {2026, 12, 23, K::none},
      {1995, 1, 16, K::none},  // the fixed list leaves the Monday to the calendar drawing
  };
  for (const auto& c : cases)
    EXPECT_EQ(national_holiday(c.year, c.month, c.day).kind, c.kind)
        << c.year << "/" << c.month << "/" << c.day;
}

TEST(NationalHolidays, EquinoxesFollowTheApproximationFormula) {
  const struct {
    int year, vernal, autumnal;
  } cases[] = {
      {1900, 21, 23}, {1960, 20, 23}, {1979, 21, 24}, {1980, 20, 23}, {1996, 20, 23}, {2012, 20, 22},
      {2025, 20, 23}, {2044, 20, 22}, {2092, 19, 22}, {2099, 20, 23}, {2100, 20, 23}, {2150, 21, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vernal_equinox_day(c.year), c.vernal) << c.year;
    EXPECT_EQ(autumnal_equinox_day(c.year), c.autumnal) << c.year;
  }
}

TEST(NationalHolidays, EveryHolidayHasAName) {
  for (int year : {1950, 1990, 2007, 2019, 2026, 2110})
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= month_length(year, m); ++d) {
        const NationalHoliday h = national_holiday(year, m, d);
        EXPECT_EQ(h.kind == NationalHolidayKind::none, h.name == nullptr) << year << "/" << m << "/" << d;
      }
}
