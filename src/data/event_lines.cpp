/*
 * Turns the event file into EventLine records and tests them against dates. read_event_lines
 * splits the file and notes where the dated part begins; that flag decides whether
 * parse_event_line expects a date or a "<" form. The prefix gives the repeat rule, and the content
 * follows from byte 6. event_applies needs only the finished record and the date.
 */
#include "data/event_lines.h"

#include <cstring>

#include "data/configuration.h"
#include "data/data_context.h"

namespace {

constexpr const char* kEventFile = "KV_EVENT.DAT";
constexpr std::size_t kLineLimit = 64;
constexpr const char* kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int weekday_index(const std::string& line, std::size_t at) {
  if (line.size() < at + 3) return -1;
  for (int i = 0; i < 7; ++i)
    if (line.compare(at, 3, kWeekdayNames[i]) == 0) return i;
  return -1;
}

// The two bytes at text as a number, as the day lists read them (a blank counts as nothing).
int two_digit_value(const std::string& line, std::size_t at) {
  int v = 0;
  // Stops at the first non-digit: "5 " gives 5, but " 5" gives 0, which the callers' range checks
  // refuse.
  for (std::size_t i = at; i < at + 2 && i < line.size() && is_digit(line[i]); ++i)
    v = v * 10 + (line[i] - '0');
  return v;
}

// The content from byte 6: "$" and an event text, or an item with or without a time.
void take_content(const std::string& line, EventLine* e) {
  const std::size_t len = line.size();
  if (len > 6 && line[6] == '$') {
    e->is_event_text = true;
    e->text = line.substr(7);
  } else if (len > 8 && line[8] == ':') {
    // In "<Mon> 09:30 Lunch" bytes 6 to 10 give the time "09:30", byte 11 is skipped and the text
    // is "Lunch".
    e->time = line.substr(6, 5);
    e->text = len > 12 ? line.substr(12) : std::string();
  } else {
    e->text = len > 6 ? line.substr(6) : std::string();
  }
}

}  // namespace

bool parse_event_line(const std::string& line, bool dated_part, EventLine* e) {
  *e = EventLine{};
  e->line = line;
  if (dated_part) {
    if (line.size() < 5 || !is_digit(line[0]) || !is_digit(line[1]) || line[2] != '/' || !is_digit(line[3]) ||
        !is_digit(line[4]))
      return false;
    e->repeat = EventRepeat::yearly;
    e->month = two_digit_value(line, 0);
    e->day = two_digit_value(line, 3);
    // Month and day are checked separately, so 02/31 is accepted but matches no real date.
    if (e->month < 1 || e->month > 12 || e->day < 1 || e->day > 31) return false;
  } else {
    if (line.size() < 2 || line[0] != '<') return false;
    // Tested before the five-byte check because "<*" is complete with two bytes; the other forms
    // are read up to byte 4.
    if (line[1] == '*') {
      e->repeat = EventRepeat::daily;
    } else if (line.size() < 5) {
      return false;
    } else if (line[1] == 'm') {
      // The kind is read from byte 4, so a one-digit day needs a blank after it: "<m5 >" gives day
      // 5.
      e->day = two_digit_value(line, 2);
      switch (line[4]) {
        case '>':
          e->repeat = EventRepeat::monthly;
          break;
        case 'e':
          e->repeat = EventRepeat::even_months;
          break;
        case 'o':
          e->repeat = EventRepeat::odd_months;
          break;
        default:
          return false;
      }
      if (e->day < 1 || e->day > 31) return false;
    } else {
      e->weekday = weekday_index(line, 1);
      if (e->weekday < 0) return false;
      if (line[4] == '>') {
        e->repeat = EventRepeat::weekly;
      } else if (is_digit(line[4])) {
        e->repeat = EventRepeat::nth_weekday;
        e->week = line[4] - '0';
      } else {
        return false;
      }
    }
  }
  take_content(line, e);
  return true;
}

bool event_applies(const EventLine& e, int month, int day, int weekday) {
  switch (e.repeat) {
    case EventRepeat::daily:
      return true;
    case EventRepeat::weekly:
      return weekday == e.weekday;
    case EventRepeat::nth_weekday:
      // Week 2 covers days 8 to 14: (2 - 1) * 7 = 7 < day <= 14.
      return weekday == e.weekday && (e.week - 1) * 7 < day && day <= e.week * 7;
    case EventRepeat::monthly:
      return day == e.day;
    case EventRepeat::even_months:
      return day == e.day && month % 2 == 0;
    case EventRepeat::odd_months:
      return day == e.day && month % 2 == 1;
    case EventRepeat::yearly:
      return day == e.day && month == e.month;
  }
  return false;
}

std::vector<EventLine> read_event_lines(DataContext& ctx) {
  std::vector<EventLine> events;
  if (!open_data_file(ctx, kEventFile, kDataRead)) return events;
  DosFile& file = data_file_slot(ctx, kDataRead);
  bool dated_part = false;
  // c is always one byte ahead, so a line feed at the very end of the file adds no empty line.
  for (int c = file.read_byte(); c >= 0;) {
    std::string line;
    while (c >= 0 && c != '\n') {
      if (line.size() < kLineLimit) line += static_cast<char>(c);
      c = file.read_byte();
    }
    if (c == '\n') c = file.read_byte();
    // A NUL byte ends the text of a line, as in the day lists.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    // Set before parsing, so the line that opens the dated part is itself read as a date. The flag
    // is never cleared: a "<" line further down is refused.
    if (!dated_part && !(line.empty() || line[0] == 'H' || line[0] == '<')) dated_part = true;
    EventLine e;
    if (parse_event_line(line, dated_part, &e)) events.push_back(e);
  }
  close_data_file(ctx, kDataRead);
  return events;
}
