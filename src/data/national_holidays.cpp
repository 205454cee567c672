#include "data/national_holidays.h"

#include "platform/screen_text.h"

namespace {

// Holiday names.
constexpr const ScreenText* kNewYear = &"元日"_tr;
constexpr const ScreenText* kComingOfAge = &"成人の日"_tr;
constexpr const ScreenText* kFoundation = &"建国記念の日"_tr;
constexpr const ScreenText* kEmperor = &"天皇誕生日"_tr;
constexpr const ScreenText* kVernal = &"春分の日"_tr;
constexpr const ScreenText* kGreenery = &"みどりの日"_tr;
constexpr const ScreenText* kShowa = &"昭和の日"_tr;
constexpr const ScreenText* kConstitution = &"憲法記念日"_tr;
constexpr const ScreenText* kChildren = &"こどもの日"_tr;
constexpr const ScreenText* kMarine = &"海の日"_tr;
constexpr const ScreenText* kMountain = &"山の日"_tr;
constexpr const ScreenText* kAged = &"敬老の日"_tr;
constexpr const ScreenText* kAutumnal = &"秋分の日"_tr;
constexpr const ScreenText* kHealthSports = &"体育の日"_tr;
constexpr const ScreenText* kSports = &"スポーツの日"_tr;
constexpr const ScreenText* kCulture = &"文化の日"_tr;
constexpr const ScreenText* kLabour = &"勤労感謝の日"_tr;
constexpr const ScreenText* kEnthronement = &"即位の日"_tr;
constexpr const ScreenText* kCeremony = &"即位礼正殿の儀"_tr;
constexpr const ScreenText* kSubstitute = &"振替休日"_tr;
constexpr const ScreenText* kCitizens = &"国民の休日"_tr;

// Division rounding toward minus infinity (the equinox formulas reach before 1980).
long floor_div(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1 March of year 0 of the proleptic Gregorian calendar: neighbouring days of any
// date, across months and years, are one apart.
long serial_of(int year, int month, int day) {
  const long y = month <= 2 ? year - 1 : year;
  const long era = floor_div(y, 400);
  const long yoe = y - era * 400;
  const long mp = (month + 9) % 12;
  const long doy = (153 * mp + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

struct Ymd {
  int year, month, day;
};

Ymd date_of_serial(long n) {
  const long era = floor_div(n, 146097);
  const long doe = n - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// 0 = Sunday .. 6 = Saturday; serial 0 (1 March of year 0) was a Wednesday.
int weekday_of_serial(long n) { return static_cast<int>(((n + 3) % 7 + 7) % 7); }

// The day of month of the n-th Monday of a month.
int nth_monday(int year, int month, int n) {
  const int first = weekday_of_serial(serial_of(year, month, 1));
  return 1 + (8 - first) % 7 + 7 * (n - 1);
}

// floor(base + 0.242194 (y - 1980) - leap days), in millionths so that no rounding of floating
// point can move a day. The leap days count from 1980: (y - 1980) / 4 from then on, and before
// it (y - 1983) / 4 cut toward zero, so that 1976-1979 count one.
int equinox(long base_millionths, int year) {
  const long leap_days = year >= 1980 ? (year - 1980) / 4 : (year - 1983) / 4;
  const long v = base_millionths + 242194L * (year - 1980) - 1000000L * leap_days;
  return static_cast<int>(floor_div(v, 1000000));
}

// The fixed list of the years before 1996.
const ScreenText* fixed_list_holiday(int year, int month, int day) {
  struct Entry {
    int month, day;
    const ScreenText* name;
  };
  static constexpr Entry kList[] = {
      {1, 1, kNewYear},      {1, 15, kComingOfAge},   {2, 11, kFoundation}, {4, 29, kEmperor},
      {5, 3, kConstitution}, {5, 4, kCitizens},       {5, 5, kChildren},    {9, 15, kAged},
      {9, 23, kAutumnal},    {10, 10, kHealthSports}, {11, 3, kCulture},    {11, 23, kLabour},
      {12, 23, kEmperor},
  };
  for (const Entry& e : kList) {
    if (e.month != month || e.day != day) continue;
    if (month == 5 && day == 4 && year < 1988) return nullptr;
    if (month == 4 && year >= 1989) return kGreenery;
    return e.name;
  }
  return nullptr;
}

// A day the law names in its year (no substitute, no citizens' holiday), for years from 1996.
const ScreenText* named_day(int year, int month, int day) {
  switch (month) {
    case 1:
      if (day == 1) return kNewYear;
      if (day == (year < 2000 ? 15 : nth_monday(year, 1, 2))) return kComingOfAge;
      return nullptr;
    case 2:
      if (day == 11) return kFoundation;
      if (day == 23 && year >= 2020) return kEmperor;
      return nullptr;
    case 3:
      return day == vernal_equinox_day(year) ? kVernal : nullptr;
    case 4:
      if (day == 29) return year < 2007 ? kGreenery : kShowa;
      return nullptr;
    case 5:
      if (day == 1 && year == 2019) return kEnthronement;
      if (day == 3) return kConstitution;
      if (day == 4 && year >= 2007) return kGreenery;
      if (day == 5) return kChildren;
      return nullptr;
    case 7: {
      int marine = year < 2003 ? 20 : nth_monday(year, 7, 3);
      if (year == 2020) marine = 23;
      if (year == 2021) marine = 22;
      if (day == marine) return kMarine;
      if ((year == 2020 && day == 24) || (year == 2021 && day == 23)) return kSports;
      return nullptr;
    }
    case 8: {
      if (year < 2016) return nullptr;
      const int mountain = year == 2020 ? 10 : year == 2021 ? 8 : 11;
      return day == mountain ? kMountain : nullptr;
    }
    case 9:
      if (day == (year < 2003 ? 15 : nth_monday(year, 9, 3))) return kAged;
      if (day == autumnal_equinox_day(year)) return kAutumnal;
      return nullptr;
    case 10:
      if (day == 22 && year == 2019) return kCeremony;
      if (year == 2020 || year == 2021) return nullptr;  // moved to July for the Olympic Games
      if (day == (year < 2000 ? 10 : nth_monday(year, 10, 2))) return year < 2020 ? kHealthSports : kSports;
      return nullptr;
    case 11:
      if (day == 3) return kCulture;
      if (day == 23) return kLabour;
      return nullptr;
    case 12:
      if (day == 23 && year >= 1989 && year <= 2018) return kEmperor;
      return nullptr;
    default:
      return nullptr;
  }
}

bool is_named_day(long serial) {
  const Ymd d = date_of_serial(serial);
  return named_day(d.year, d.month, d.day) != nullptr;
}

}  // namespace

int vernal_equinox_day(int year) {
  if (year < 1980) return equinox(20835700, year);
  if (year < 2100) return equinox(20843100, year);
  return equinox(21851000, year);
}

int autumnal_equinox_day(int year) {
  if (year < 1980) return equinox(23258800, year);
  if (year < 2100) return equinox(23248800, year);
  return equinox(24248800, year);
}

NationalHoliday national_holiday(int year, int month, int day) {
  if (year < kLawComputedFromYear) {
    const ScreenText* name = fixed_list_holiday(year, month, day);
    if (name == nullptr) return {};
    return {NationalHolidayKind::holiday, name};
  }
  if (const ScreenText* name = named_day(year, month, day)) return {NationalHolidayKind::holiday, name};

  const long today = serial_of(year, month, day);
  const int weekday = weekday_of_serial(today);
  if (year < 2007) {
    // A holiday on a Sunday gives the Monday after it.
    if (weekday == 1 && is_named_day(today - 1)) return {NationalHolidayKind::substitute, kSubstitute};
  } else {
    // A holiday on a Sunday gives the first day after it that is not a holiday itself: walk back
    // over the holidays just before this day and look for a Sunday among them.
    for (long n = today - 1; is_named_day(n); --n)
      if (weekday_of_serial(n) == 0) return {NationalHolidayKind::substitute, kSubstitute};
  }
  // A day between two holidays (a Sunday stays a Sunday).
  if (weekday != 0 && is_named_day(today - 1) && is_named_day(today + 1))
    return {NationalHolidayKind::citizens, kCitizens};
  return {};
}

bool is_national_holiday(int year, int month, int day) {
  return national_holiday(year, month, day).kind != NationalHolidayKind::none;
}
