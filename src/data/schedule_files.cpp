#include "data/schedule_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/context.h"
#include "data/configuration.h"
#include "data/side_files.h"
#include "features/drive_info/disk_heads.h"
#include "features/scheduler/dates.h"
#include "screen/utilities.h"

namespace {

constexpr const char* kScheduleFile = "KV_SCHED.DAT";
constexpr const char* kArchiveFile = "KV_SCHED.OLD";
constexpr const char* kArchiveTemp = "KV_SCHED.TMP";
constexpr const char* kEventFile = "KV_EVENT.DAT";

constexpr int kRecordBytes = 59;     // a schedule record
constexpr int kEventLineBytes = 54;  // an event line in a found list
constexpr int kTextStart = 17;       // the item text of a record
constexpr int kHeaderBytes = 80;     // the header line without its line feed

constexpr const char* kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool is_lead_byte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of text (len bytes) cut to at most limit bytes so that the cut does not fall
// between the two bytes of a double-byte character. Characters are counted from the start, so
// a stray lead byte or a broken pair cannot shift the cut.
int cut_length(const char* text, int len, int limit) {
  if (len <= limit) return len;
  int i = 0;
  while (i < limit) {
    const int width = is_lead_byte(text[i]) ? 2 : 1;
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

template <std::size_t N>
void assign_cut(FixedText<N>& target, const char* text, int len, int limit) {
  target.assign(text, static_cast<std::size_t>(cut_length(text, len, limit)));
}

// Reads one line of the file into line (at least limit + 1 bytes): up to limit bytes of it,
// without the line feed. The rest of a longer line is read and dropped, so that the tail of a
// long line never passes for a line of its own. Returns the number of bytes kept (a NUL byte in
// the line ends the text but not the line), or -1 at the end of the file.
int read_text_line(DosFile& file, char* line, int limit) {
  int n = 0;
  int c = file.read_byte();
  if (c < 0) return -1;
  while (c >= 0 && c != '\n') {
    if (n < limit) line[n++] = static_cast<char>(c);
    c = file.read_byte();
  }
  line[n] = '\0';
  return n;
}

int text_length(const char* line) { return static_cast<int>(std::strlen(line)); }

void park_heads_if_on(Context& ctx) {
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
}

const char* today_key(const Context& ctx) { return ctx.header.today.today_key.c_str(); }

// The number of leading bytes of a date key that the archive cut compares.
std::size_t archive_cut_bytes(const Context& ctx) { return ctx.model.settings.old_schedule_by_day ? 10 : 7; }

bool older_than_cut(const Context& ctx, const char* line) {
  return std::strncmp(line, today_key(ctx), archive_cut_bytes(ctx)) < 0;
}

bool carried_forward(const char* line, int len) { return len > kTextStart && line[kTextStart] == '@'; }

std::string data_path(const Context& ctx, const char* name) {
  return std::string(ctx.process.data_directory.c_str()) + name;
}
std::string data_host_path(const Context& ctx, const char* name) {
  return dos_to_host_path(ctx.machine.dos, data_path(ctx, name));
}

// A valid "YYYY/MM/DD" key, taken apart.
bool parse_key(const char* key, int* year, int* month, int* day) {
  if (std::strlen(key) != 10 || key[4] != '/' || key[7] != '/') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!is_digit(key[i])) return false;
  *year = std::atoi(key);
  *month = std::atoi(key + 5);
  *day = std::atoi(key + 8);
  return *month >= 1 && *month <= 12 && *day >= 1 && *day <= month_length(*year, *month);
}

// The weekday of any Gregorian date (0 = Sunday), also outside the years of the day count.
int weekday_of_date(int year, int month, int day) {
  static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// Day lists -----------------------------------------------------------------------------------

// The day a list is filled for.
struct ListDay {
  DayList* list;
  bool is_today;
  int weekday, day, month;
  char month_day[6];  // "MM/DD"
};

void add_item(DayList& list, const char* time, int time_len, const char* text, int text_len, int16_t origin) {
  if (list.full()) return;
  DayListItem& item = list.items[static_cast<std::size_t>(list.count++)];
  item.time.assign(time, static_cast<std::size_t>(time_len < 0 ? 0 : time_len));
  assign_cut(item.text, text, text_len < 0 ? 0 : text_len, 42);
  item.origin = origin;
}

void add_schedule_line(DayList& list, const char* line, int len) {
  const int time_len = len <= 11 ? 0 : (len >= 16 ? 5 : len - 11);
  add_item(list, line + (len > 11 ? 11 : len), time_len, line + (len > kTextStart ? kTextStart : len),
           len - kTextStart, kFromSchedule);
}

// The content of an event line from byte 6: "$" and today's event text, or an item with or
// without a time.
void apply_event(Context& ctx, const ListDay& d, const char* line, int len, int16_t origin) {
  if (len > 6 && line[6] == '$') {
    if (d.is_today) assign_cut(ctx.scheduler.days.event_text, line + 7, len - 7, 56);
    return;
  }
  if (d.list->full()) return;
  if (len > 8 && line[8] == ':') {
    add_item(*d.list, line + 6, len >= 11 ? 5 : len - 6, line + (len > 12 ? 12 : len), len - 12, origin);
  } else {
    add_item(*d.list, "*****", 5, line + (len > 6 ? 6 : len), len - 6, origin);
  }
}

int weekday_index(const char* name) {
  for (int i = 0; i < 7; ++i)
    if (std::strncmp(name, kWeekdayNames[i], 3) == 0) return i;
  return -1;
}

// The two digits at text as a number; a blank counts as nothing.
int two_digit_value(const char* text) {
  char digits[3] = {text[0], text[0] ? text[1] : '\0', '\0'};
  return std::atoi(digits);
}

bool repeating_event_matches(const char* line, int len, const ListDay& d) {
  if (len < 2) return false;
  if (line[1] == '*') return true;
  if (len < 5) return false;
  if (line[1] == 'm') {
    if (two_digit_value(line + 2) != d.day) return false;
    switch (line[4]) {
      case '>':
        return true;
      case 'e':
        return d.month % 2 == 0;
      case 'o':
        return d.month % 2 == 1;
      default:
        return false;
    }
  }
  if (weekday_index(line + 1) != d.weekday) return false;
  if (line[4] == '>') return true;
  if (!is_digit(line[4])) return false;
  const int week = line[4] - '0';
  return (week - 1) * 7 < d.day && d.day <= week * 7;
}

// The colour in brackets of a holiday line: a number, or a marker colour A-D; none gives the
// holiday colour. Only attribute indexes 0-31 exist, so anything else counts as none.
int16_t bracket_colour(const Context& ctx, const char* line) {
  const char* open = std::strchr(line, '[');
  if (open == nullptr) return HOLIDAY_COLOUR;
  const char marker = open[1];
  if (marker >= 'A' && marker <= 'D') return ctx.side.colours.role[kRoleMarkerA + (marker - 'A')];
  const int value = std::atoi(open + 1);
  return value >= 0 && value <= 31 ? static_cast<int16_t>(value) : HOLIDAY_COLOUR;
}

void read_holiday_line(Context& ctx, const char* line, int len) {
  HolidayTables& t = ctx.scheduler.holidays;
  if (len > 4 && line[4] == '/') {
    if (t.holiday_count >= HolidayTables::kHolidays) return;
    HolidayEntry& h = t.holidays[static_cast<std::size_t>(t.holiday_count++)];
    h.month = static_cast<int16_t>(two_digit_value(line + 2));
    h.day = static_cast<int16_t>(std::atoi(static_cast<const char*>(std::memchr(line, '/', 5)) + 1));
    h.colour = bracket_colour(ctx, line);
    return;
  }
  const int weekday = len >= 5 ? weekday_index(line + 2) : -1;
  if (weekday < 0 || t.weekday_colour_count >= HolidayTables::kWeekdayColours) return;
  WeekdayColourEntry& w = t.weekday_colours[static_cast<std::size_t>(t.weekday_colour_count++)];
  w.weekday = static_cast<int16_t>(weekday);
  w.week = 0;
  if (len > 5 && line[5] == '-')
    w.week = static_cast<int16_t>(std::atoi(static_cast<const char*>(std::memchr(line, '-', 6)) + 1));
  w.colour = bracket_colour(ctx, line);
}

void load_event_file(Context& ctx, ListDay (&days)[2]) {
  if (!open_data_file(ctx, kEventFile, 0)) return;
  DosFile& file = ctx.files.a;
  ctx.scheduler.holidays.clear();
  char line[65];
  bool dated_part = false;
  int len;
  while ((len = read_text_line(file, line, 64)) >= 0) {
    if (!dated_part && !(len == 0 || line[0] == 'H' || line[0] == '<')) dated_part = true;
    if (!dated_part) {
      if (line[0] == 'H') {
        read_holiday_line(ctx, line, len);
      } else if (line[0] == '<') {
        for (const ListDay& d : days)
          if (d.list != nullptr && repeating_event_matches(line, len, d))
            apply_event(ctx, d, line, len, kFromRepeatingEvent);
      }
      continue;
    }
    if (len < 5) continue;
    for (const ListDay& d : days)
      if (d.list != nullptr && std::strncmp(line, d.month_day, 5) == 0)
        apply_event(ctx, d, line, len, kFromDatedEvent);
  }
  file.close();
}

// Lines of a table ----------------------------------------------------------------------------

void add_line(ScheduleTable& table, const char* line, int len, int limit) {
  ScheduleRecord record;
  assign_cut(record, line, len, limit);
  table.lines.push_back(record);
}

// True when text occurs in line at a byte that is not the second byte of a double-byte
// character.
bool contains_text(const char* line, int len, const char* text) {
  const int text_len = text_length(text);
  if (text_len == 0) return true;
  bool trail = false;
  for (int i = 0; i + text_len <= len; ++i) {
    if (!trail && std::memcmp(line + i, text, static_cast<std::size_t>(text_len)) == 0) return true;
    trail = !trail && is_lead_byte(line[i]);
  }
  return false;
}

bool write_line(DosFile& file, const char* text) {
  file.write(text);
  file.write("\n", 1);
  return true;
}

}  // namespace

void load_day_lists(Context& ctx) {
  DaySchedule& s = ctx.scheduler.days;
  s.today.clear();
  s.tomorrow.clear();
  s.event_text.clear();
  s.tomorrow_key.clear();

  // Without a valid today_key no line can belong to a day; the holiday tables still load.
  int year = 0, month = 0, day = 0;
  const bool have_today = parse_key(today_key(ctx), &year, &month, &day);
  ListDay days[2] = {};
  if (have_today) {
    char key[11];
    tomorrow_key(year, month, day, key);
    s.tomorrow_key.assign(key);
    int tomorrow_year = 0, tomorrow_month = 0, tomorrow_day = 0;
    parse_key(key, &tomorrow_year, &tomorrow_month, &tomorrow_day);
    const int weekday = weekday_of_date(year, month, day);
    days[0] = {&s.today, true, weekday, day, month, {}};
    days[1] = {&s.tomorrow, false, (weekday + 1) % 7, tomorrow_day, tomorrow_month, {}};
    std::memcpy(days[0].month_day, today_key(ctx) + 5, 5);
    std::memcpy(days[1].month_day, key + 5, 5);
  }

  if (have_today && open_data_file(ctx, kScheduleFile, 0)) {
    DosFile& file = ctx.files.a;
    const char* today = today_key(ctx);
    const char* tomorrow = s.tomorrow_key.c_str();
    char line[65];
    int len;
    for (int n = 0; n < kScheduleTableSize && (len = read_text_line(file, line, 64)) >= 0; ++n) {
      if (!is_digit(line[0])) continue;  // the header and other lines
      const int order = std::strncmp(line, today, 10);
      if ((order == 0 || (order < 0 && carried_forward(line, len))) && !s.today.full()) {
        add_schedule_line(s.today, line, len);
      } else if (std::strncmp(line, tomorrow, 10) == 0 && !s.tomorrow.full()) {
        add_schedule_line(s.tomorrow, line, len);
      }
    }
    file.close();
  }

  load_event_file(ctx, days);
}

bool load_schedule_records(Context& ctx) {
  if (!open_data_file(ctx, kScheduleFile, 0)) return false;
  DosFile& file = ctx.files.a;
  ScheduleFileState& s = ctx.scheduler.schedule;
  s.has_header = false;
  s.header.clear();
  s.table.reset();
  bool any_old = false;
  char line[kHeaderBytes + 1];
  int len;
  for (int n = 0; n < kScheduleTableSize && (len = read_text_line(file, line, kHeaderBytes)) >= 0; ++n) {
    if (!s.has_header && line[0] == '*') {
      assign_cut(s.header, line, len, kHeaderBytes);
      std::strcat(s.header.data(), "\n");
      s.has_header = true;
    } else if (is_digit(line[0])) {
      add_line(s.table, line, len, kRecordBytes);
      if (older_than_cut(ctx, line)) any_old = true;
    }
  }
  file.close();
  park_heads_if_on(ctx);
  return any_old;
}

bool save_schedule_records(Context& ctx, const ScheduleTable& table, int count) {
  if (count > table.count()) count = table.count();
  if (count < 0) count = 0;
  const ScheduleFileState& s = ctx.scheduler.schedule;
  const char* today = today_key(ctx);

  int n = 0;
  while (n < count && older_than_cut(ctx, table[n].c_str())) ++n;
  int to_archive = 0;
  for (int i = 0; i < n; ++i) {
    const char* r = table[i].c_str();
    const int len = text_length(r);
    if (!carried_forward(r, len) && len > kTextStart) ++to_archive;
  }

  // The archive grows in KV_SCHED.TMP: the old archive copied line by line, then the records
  // that leave the schedule (an emptied record was deleted and is not kept). It replaces
  // KV_SCHED.OLD only once the new KV_SCHED.DAT is safely written, so a failure anywhere leaves
  // both files as they were.
  if (to_archive > 0) {
    // An archive that is there but cannot be read as a file would be lost by the rewrite.
    std::error_code ec;
    const auto old_status = std::filesystem::status(data_host_path(ctx, kArchiveFile), ec);
    const bool old_exists = std::filesystem::exists(old_status);
    if (old_exists && !std::filesystem::is_regular_file(old_status)) return false;
    const std::string old_path = data_path(ctx, kArchiveFile);
    if (old_exists && !open_data_file(ctx, old_path.c_str(), 4)) return false;
    if (!open_data_file(ctx, kArchiveTemp, 1)) {
      ctx.files.b.close();
      return false;
    }
    DosFile& temp = ctx.files.a;
    if (old_exists) {
      DosFile& old = ctx.files.b;
      char piece[80];
      while (old.read_line(piece, sizeof piece)) temp.write(piece);
      old.close();
    }
    for (int i = 0; i < n; ++i) {
      const char* r = table[i].c_str();
      const int len = text_length(r);
      if (!carried_forward(r, len) && len > kTextStart) write_line(temp, r);
    }
    if (!temp.close()) return false;
  }

  const std::string temp_host = data_host_path(ctx, kArchiveTemp);
  if (!open_data_file(ctx, kScheduleFile, 1)) {
    if (to_archive > 0) std::remove(temp_host.c_str());
    return false;
  }
  DosFile& out = ctx.files.a;
  if (s.has_header) {
    out.write(s.header.c_str());
    out.write("\n", 1);
  }
  for (int i = 0; i < n; ++i) {
    const char* r = table[i].c_str();
    if (!carried_forward(r, text_length(r))) continue;
    out.write(today, 10);
    write_line(out, r + 10);
  }
  for (int i = n; i < count; ++i) {
    const char* r = table[i].c_str();
    if (text_length(r) > kTextStart) write_line(out, r);
  }
  if (!out.close()) {
    if (to_archive > 0) std::remove(temp_host.c_str());
    return false;
  }
  if (to_archive > 0 && std::rename(temp_host.c_str(), data_host_path(ctx, kArchiveFile).c_str()) != 0) {
    // KV_SCHED.DAT no longer holds the archived records; KV_SCHED.TMP keeps them.
    return false;
  }

  mirror_data_file(ctx, kScheduleFile);
  mirror_data_file(ctx, kArchiveFile);
  park_heads_if_on(ctx);
  return true;
}

int load_matching_lines(Context& ctx, ScheduleTable& table, const char* text, int source) {
  ScheduleFileState& s = ctx.scheduler.schedule;
  s.has_header = false;
  table.reset();
  const char* name = source == kMatchEventFile    ? kEventFile
                     : source == kMatchSearchFile ? ctx.model.settings.search_file.c_str()
                                                  : kScheduleFile;
  if (name[0] == '\0' || !open_data_file(ctx, name, 0)) return 0;
  DosFile& file = ctx.files.a;
  const int limit = source == kMatchEventFile ? kEventLineBytes : kRecordBytes;
  bool after_header = false;
  bool any_old = false;
  char line[80];
  int len;
  for (int n = 0; n < kScheduleTableSize && (len = read_text_line(file, line, 79)) >= 0; ++n) {
    if (source != kMatchSearchFile && !s.has_header && line[0] == '*') {
      assign_cut(s.header, line, len, kHeaderBytes);
      std::strcat(s.header.data(), "\n");
      s.has_header = true;
      after_header = true;
      continue;
    }
    // The writer leaves one empty line after the header; a record there (a file edited by
    // hand) is kept, since the schedule list writes the file back from these lines.
    const bool skip = after_header && !is_digit(line[0]);
    after_header = false;
    if (skip || !contains_text(line, len, text)) continue;
    add_line(table, line, len, limit);
    if (is_digit(line[0]) && older_than_cut(ctx, line)) any_old = true;
  }
  file.close();
  park_heads_if_on(ctx);

  if (source == kMatchScheduleList && any_old && save_schedule_records(ctx, table, table.count())) {
    // Show what the file now holds: carried records under today's date, the archived ones gone.
    int n = 0;
    while (n < table.count() && older_than_cut(ctx, table[n].c_str())) ++n;
    ScheduleTable kept;
    kept.reset();
    for (int i = 0; i < table.count(); ++i) {
      ScheduleRecord r = table[i];
      const int len = text_length(r.c_str());
      if (i < n) {
        if (!carried_forward(r.c_str(), len)) continue;
        std::memcpy(r.data(), today_key(ctx), 10);
      } else if (len <= kTextStart) {
        continue;
      }
      kept.lines.push_back(r);
    }
    table.lines.swap(kept.lines);
  }
  return table.count();
}

int load_lines_in_range(Context& ctx, ScheduleTable& table, const char* from, const char* to, bool schedule) {
  table.reset();
  char bounds[2][32];
  const char* given[2] = {from, to};
  for (int b = 0; b < 2; ++b) {
    std::snprintf(bounds[b], sizeof bounds[b], "%s", given[b] != nullptr ? given[b] : "");
    const int len = text_length(bounds[b]);
    for (int i : {2, 4, 7})
      if (i < len && bounds[b][i] == '-') bounds[b][i] = '/';
  }
  if (!open_data_file(ctx, schedule ? kScheduleFile : kEventFile, 0)) return 0;
  DosFile& file = ctx.files.a;
  const std::size_t from_len = std::strlen(bounds[0]);
  const std::size_t to_len = std::strlen(bounds[1]);
  const int limit = schedule ? kRecordBytes : kEventLineBytes;
  char line[80];
  int len;
  for (int n = 0; n < kScheduleTableSize && (len = read_text_line(file, line, 79)) >= 0; ++n) {
    if (!is_digit(line[0])) continue;
    if (std::strncmp(line, bounds[0], from_len) < 0 || std::strncmp(line, bounds[1], to_len) > 0) continue;
    add_line(table, line, len, limit);
  }
  file.close();
  park_heads_if_on(ctx);
  return table.count();
}

void sort_schedule_records(Context& ctx, ScheduleTable& table, int count) {
  if (count > table.count()) count = table.count();
  if (count < 0) count = 0;
  // The sort exchanges pointers; the records are then put into the order they point in.
  std::vector<char*> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = table[i].data();
  sort_schedule_lines(ctx, count, order.data());
  std::vector<ScheduleRecord> sorted(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::size_t from = static_cast<std::size_t>(
        reinterpret_cast<ScheduleRecord*>(order[static_cast<std::size_t>(i)]) - table.lines.data());
    sorted[static_cast<std::size_t>(i)] = table.lines[from];
  }
  std::copy(sorted.begin(), sorted.end(), table.lines.begin());
}
