#include "features/scheduler/agenda.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/schedule_files.h"
#include "features/context.h"
#include "features/scheduler/day_window.h"
#include "model/language_text.h"
#include "platform/byte_text.h"
#include "platform/sjis_literal.h"

namespace {

constexpr ScreenText kSubstituteName = "振替休日"_tr;
constexpr ScreenText kUserHolidayName = "休日"_tr;
constexpr char kNoTime[] = "     ";
std::string line_of(const char* key, const char* time, const char* text) {
  std::string line(key);
  line += ' ';
  line += time;
  line += ' ';
  line += text;
  return line;
}

// The holiday name of a day, or null: the national holiday with HOLIDAY on (up to 1995 with
// the Monday after a Sunday holiday, as the calendar draws it), else a user holiday line
// without a colour of its own.
const char* holiday_name(Context& ctx, DayNumber n, CalendarDate d) {
  if (ctx.model.settings.holidays) {
    const NationalHoliday h = national_holiday(d.year, d.month, d.day);
    if (h.name != nullptr) return tr(ctx, *h.name);
    if (d.year < kLawComputedFromYear && weekday_of(n) == 1 && n > 0) {
      const CalendarDate sunday = date_of_day_number(static_cast<DayNumber>(n - 1));
      if (is_national_holiday(sunday.year, sunday.month, sunday.day)) return tr(ctx, kSubstituteName);
    }
  }
  for (const HolidayEntry& h : ctx.holidays.holidays)
    if (h.month == d.month && h.day == d.day && h.colour == HOLIDAY_COLOUR) return tr(ctx, kUserHolidayName);
  return nullptr;
}

// The minute of the day of an item's time ("HH:MM", "9:00*"); -1 for an item without a time,
// which comes before the timed ones.
int minute_of_day(const char* time) {
  int hour = 0, i = 0;
  for (; time[i] >= '0' && time[i] <= '9' && i < 2; ++i) hour = hour * 10 + (time[i] - '0');
  if (i == 0 || time[i] != ':' || time[i + 1] < '0' || time[i + 1] > '9' || time[i + 2] < '0' || time[i + 2] > '9')
    return -1;
  return hour * 60 + (time[i + 1] - '0') * 10 + (time[i + 2] - '0');
}

// holiday: the day's holiday name, or null; an event file item that only names it again (no time,
// the same text) would repeat the holiday's line and is left out. The items go out in time
// order: those without a time first, as the list holds them, then the timed ones by time.
void add_items(Context& ctx, const char* key, const DayList& list, const char* holiday,
               std::vector<std::string>& out) {
  std::vector<int> order;
  for (int i = 0; i < list.count && i < DayList::kCapacity; ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&list](int a, int b) {
    return minute_of_day(list.items[static_cast<std::size_t>(a)].time.c_str()) <
           minute_of_day(list.items[static_cast<std::size_t>(b)].time.c_str());
  });
  for (int i : order) {
    const DayListItem& item = list.items[static_cast<std::size_t>(i)];
    const char* text = item.text.c_str();
    // Hidden as on the panels: a program reference that runs silently.
    if (ends_with(text, "!") || ends_with(text, "!*")) continue;
    char display[43];
    split_item_text(ctx, text, display);
    const char* time = item.time.c_str();
    if (holiday != nullptr && item.origin != kFromSchedule && time[0] == '*' &&
        std::strcmp(display, holiday) == 0)
      continue;
    out.push_back(line_of(key, time[0] == '*' ? kNoTime : time, display));
  }
}

}  // namespace

std::vector<std::string> agenda_lines(Context& ctx, CalendarDate first, int days) {
  std::vector<std::string> out;
  const DayNumber start = day_number(first.year, first.month, first.day);
  if (start == kInvalidDayNumber) return out;
  DayList following;  // the list of the day after the one loaded last
  for (int i = 0; i < days && start + i <= day_number(kLastYear, 12, 31); ++i) {
    const DayNumber n = static_cast<DayNumber>(start + i);
    const CalendarDate d = date_of_day_number(n);
    char key[32];
    std::snprintf(key, sizeof key, "%04d/%02d/%02d", d.year, d.month, d.day);
    ctx.today.today_key = key;
    load_day_lists(ctx);
    const char* name = holiday_name(ctx, n, d);
    if (name != nullptr) out.push_back(line_of(key, kNoTime, name));
    // An event line that only names the day's holiday again is not listed twice.
    const char* event = ctx.days.event_text.c_str();
    if (*event != '\0' && (name == nullptr || std::strcmp(event, name) != 0))
      out.push_back(line_of(key, kNoTime, event));
    add_items(ctx, key, i == 0 ? ctx.days.today : following, name, out);
    following = ctx.days.tomorrow;
  }
  return out;
}
