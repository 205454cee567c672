#pragma once
// The repeating and dated events of the event file KV_EVENT.DAT taken apart, for programs that
// show them outside the day lists (the calendar export).
#include <cstdint>
#include <string>
#include <vector>

struct DataContext;

enum class EventRepeat : uint8_t {
  daily,        // "<*"
  weekly,       // "<Mon>"
  nth_weekday,  // "<Mon2": the one on days (n-1)*7+1 .. n*7
  monthly,      // "<m15>"
  even_months,  // "<m15e"
  odd_months,   // "<m15o"
  yearly,       // "MM/DD" in the dated part
};

struct EventLine {
  EventRepeat repeat = EventRepeat::daily;
  int weekday = -1;            // weekly, nth_weekday: 0 = Sunday
  int week = 0;                // nth_weekday: 1-9 as written (only 1-5 ever match)
  int day = 0;                 // monthly kinds, yearly
  int month = 0;               // yearly
  bool is_event_text = false;  // "$": today's event text, not an item
  std::string time = "*****";  // the item's five-byte time field
  std::string text;            // Shift-JIS, as in the file
  std::string line;            // the whole line as read (at most 64 bytes)
};

// One line of the event file (without its line feed) as an event; false for a holiday line,
// an empty line or a line that is no event. dated_part says whether the line lies in the
// file's dated part (from the first line that begins with neither "H" nor "<").
bool parse_event_line(const std::string& line, bool dated_part, EventLine* event);

// True when the event applies to the date (weekday 0 = Sunday), by the rules of the day lists.
bool event_applies(const EventLine& event, int month, int day, int weekday);

// Every event of KV_EVENT.DAT in file order, lines read as the day lists read them (at most 64
// bytes, a longer line in pieces); empty when the file is missing.
std::vector<EventLine> read_event_lines(DataContext& ctx);
