#pragma once
// The schedule data the readers fill: the schedule table while a scheduler function holds it,
// today's and tomorrow's lists, today's event text and the holiday tables of the event file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/posix/dos.h"
#include "platform/fixed_text.h"

// One line of the schedule file without its line feed: "YYYY/MM/DD HH:MM text", at most 59
// bytes. The same form holds the lines a search finds (event lines at most 54 bytes).
using ScheduleRecord = FixedText<59>;
constexpr int kScheduleTableSize = 1500;

// The schedule table, or a list of found lines: up to 1500 lines, in file order. It holds
// memory only while a scheduler function works with it; release() gives the memory back.
struct ScheduleTable {
  std::vector<ScheduleRecord> lines;
  // The rest of a schedule file line that is longer than its record (a line written by hand),
  // read in pieces and kept so that the file is written back with the line whole: tails[i]
  // follows lines[i]. A line beyond the end of tails has no rest.
  std::vector<std::string> tails;
  // The lines that follow lines[i] in the file and are no records (notes without a date, empty
  // lines, bytes the reader does not understand), each with its line feed: written back after
  // it, wherever the record goes, also when the record itself is deleted or archived.
  std::vector<std::string> after;

  int count() const { return static_cast<int>(lines.size()); }
  ScheduleRecord& operator[](int i) { return lines[static_cast<std::size_t>(i)]; }
  const ScheduleRecord& operator[](int i) const { return lines[static_cast<std::size_t>(i)]; }
  std::string_view tail(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= tails.size()) return {};
    return tails[static_cast<std::size_t>(i)];
  }
  void set_tail(int i, std::string rest) {
    if (i < 0 || i >= count()) return;
    if (tails.size() < lines.size()) tails.resize(lines.size());
    tails[static_cast<std::size_t>(i)] = std::move(rest);
  }
  std::string_view after_lines(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= after.size()) return {};
    return after[static_cast<std::size_t>(i)];
  }
  void add_after(int i, std::string_view line) {
    if (i < 0 || i >= count()) return;
    if (after.size() < lines.size()) after.resize(lines.size());
    after[static_cast<std::size_t>(i)].append(line);
  }
  // Puts the lines in the order of order (the index of each line in its new place), each with
  // the rest of its long line.
  void reorder(const std::vector<int>& order) {
    std::vector<ScheduleRecord> moved_lines;
    std::vector<std::string> moved_tails, moved_after;
    for (int from : order) {
      moved_lines.push_back(lines[static_cast<std::size_t>(from)]);
      moved_tails.emplace_back(tail(from));
      moved_after.emplace_back(after_lines(from));
    }
    lines.swap(moved_lines);
    tails.swap(moved_tails);
    after.swap(moved_after);
  }
  // Empties the table and reserves room for a full one.
  void reset() {
    lines.clear();
    tails.clear();
    after.clear();
    lines.reserve(kScheduleTableSize);
  }
  void release() {
    lines.clear();
    lines.shrink_to_fit();
    tails.clear();
    tails.shrink_to_fit();
    after.clear();
    after.shrink_to_fit();
  }
};

// Origin of an item of today's list.
enum DayItemOrigin : int16_t { kFromSchedule = 0, kFromRepeatingEvent = 1, kFromDatedEvent = 2 };

struct DayListItem {
  FixedText<5> time;   // "HH:MM", a shorter time padded with "*", or "*****"
  FixedText<42> text;  // markers still in it; never ends inside a double-byte character
  int16_t origin = kFromSchedule;
};

// Today's or tomorrow's list: at most 12 items in the order they were added.
struct DayList {
  static constexpr int kCapacity = 12;
  std::array<DayListItem, kCapacity> items;
  int16_t count = 0;

  bool full() const { return count >= kCapacity; }
  void clear() {
    items = {};
    count = 0;
  }
};

// Colour values of the holiday tables and of lookup_day_colour.
constexpr int16_t HOLIDAY_COLOUR = -1;  // in a table entry: "the holiday colour"
constexpr int NO_DAY_COLOUR = -1;       // lookup result: nothing special about the day
constexpr int NATIONAL_HOLIDAY = -2;    // lookup result: a built-in national holiday

// A holiday line of the event file in date form ("H 05/03[2]").
struct HolidayEntry {
  int16_t month = 0;  // 0: an unused entry, never matches
  int16_t day = 0;
  int16_t colour = HOLIDAY_COLOUR;  // an AttributeIndex, or HOLIDAY_COLOUR
};

// A holiday line of the event file in weekday form ("H Sun-2[A]").
struct WeekdayColourEntry {
  int16_t weekday = -1;  // 0 = Sunday .. 6 = Saturday; -1: an unused entry, never matches
  int16_t week = 0;      // 0 = every such weekday; n = the one on days (n-1)*7+1 .. n*7
  int16_t colour = HOLIDAY_COLOUR;
};

// What the event file and the schedule file give for the current day and the next.
struct DaySchedule {
  // today_key itself is DataContext::today.today_key, made by start_of_day.
  FixedText<10> tomorrow_key;  // the day after today_key, made by load_day_lists
  DayList today;
  DayList tomorrow;
  FixedText<56> event_text;  // today's "$" event text; empty when there is none
};

struct HolidayTables {
  static constexpr int kHolidays = 70;
  static constexpr int kWeekdayColours = 20;
  std::array<HolidayEntry, kHolidays> holidays;
  std::array<WeekdayColourEntry, kWeekdayColours> weekday_colours;
  int16_t holiday_count = 0;
  int16_t weekday_colour_count = 0;
  // While a month grid is drawn: the Sunday of the current week row is a national holiday,
  // so its Monday is a substitute holiday.
  bool row_sunday_is_national_holiday = false;

  void clear() {
    holidays = {};
    weekday_colours = {};
    holiday_count = 0;
    weekday_colour_count = 0;
  }
};

// The schedule table of load_schedule_records with the file's header line.
struct ScheduleFileState {
  ScheduleTable table;
  FixedText<81> header;     // the first line that begins with "*", with its line feed
  std::string header_tail;  // the rest of a header line longer than 80 bytes
  bool has_header = false;
  // The lines before the first record that are no records (the empty line after the header
  // aside), each with its line feed: written back after the header.
  std::string leading;
  // Where the part of the file that the table does not take begins, as a byte offset of the
  // file read (-1: nothing is left beyond what the table holds): the records after the 1500 the table holds and all that
  // follows them, or what follows a Ctrl-Z. A rewrite copies that part back unchanged from the
  // file it replaces, so that a file of any size loses nothing.
  int64_t rest_from = -1;
  FileStamp rest_of;  // the file rest_from belongs to
  // The file holds more records than the table takes (or lines too long to hold): the rest
  // stays in the file, unseen.
  bool records_left = false;
};
