#include "data/schedule_files.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/configuration.h"
#include "data/data_context.h"
#include "data/dates.h"
#include "data/disk_heads.h"
#include "data/schedule_archive.h"
#include "data/side_files.h"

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
  std::size_t n = 0;
  const std::size_t room = static_cast<std::size_t>(limit);
  bool any = false;
  for (;;) {
    if (const std::string_view plain = file.read_plain_bytes(); !plain.empty()) {
      const std::size_t kept = std::min(plain.size(), room - n);
      std::memcpy(line + n, plain.data(), kept);
      n += kept;
      any = true;
      continue;
    }
    const int c = file.read_byte();
    if (c < 0 && !any) return -1;
    if (c < 0 || c == '\n') break;
    if (n < room) line[n++] = static_cast<char>(c);
    any = true;
  }
  line[n] = '\0';
  return static_cast<int>(n);
}

// What the schedule table holds in memory besides its records: the rest of long lines and the
// lines that are no records. A file that holds more (no file anybody writes) is taken in up to
// there; the rest stays in the file, written back as it is by every rewrite.
constexpr std::size_t kMostHeldBytes = std::size_t{256} << 20;

enum class LineRead { line, end, too_long };

// Reads one line of the file into line, without its line feed, however long it is; too_long
// once it passes limit bytes (the line is then read only in part).
LineRead read_whole_line(DosFile& file, std::string& line, std::size_t limit = kMostHeldBytes) {
  line.clear();
  bool any = false;
  for (;;) {
    if (const std::string_view plain = file.read_plain_bytes(); !plain.empty()) {
      line.append(plain);
      any = true;
      if (line.size() > limit) return LineRead::too_long;
      continue;
    }
    const int c = file.read_byte();
    if (c < 0) return any ? LineRead::line : LineRead::end;
    if (c == '\n') return LineRead::line;
    line.push_back(static_cast<char>(c));
    any = true;
  }
}

int text_length(const char* line) { return static_cast<int>(std::strlen(line)); }

// Where a line read whole is cut into what the table holds and the rest: at limit bytes, never
// inside a double-byte character, and at a NUL byte, which ends the held text.
std::size_t held_length(const std::string& line, int limit) {
  const std::size_t nul = line.find('\0');
  const std::size_t text = nul == std::string::npos ? line.size() : nul;
  const int len = text > static_cast<std::size_t>(limit) ? limit + 1 : static_cast<int>(text);
  return static_cast<std::size_t>(cut_length(line.data(), len, limit));
}

void park_heads_if_on(DataContext& ctx) {
  if (ctx.model.settings.retract == 1) retract_disk_heads(ctx);
}

const char* today_key(const DataContext& ctx) { return ctx.today.today_key.c_str(); }

// The number of leading bytes of a date key that the archive cut compares.
std::size_t archive_cut_bytes(const DataContext& ctx) {
  return ctx.model.settings.old_schedule_by_day ? 10 : 7;
}

bool older_than_cut(const DataContext& ctx, const char* line) {
  return std::strncmp(line, today_key(ctx), archive_cut_bytes(ctx)) < 0;
}

bool carried_forward(const char* line, int len) { return len > kTextStart && line[kTextStart] == '@'; }

// A record keeps its line when it has a text, in the record or in the rest of a long line.
bool has_text(const ScheduleTable& table, int i) {
  return text_length(table[i].c_str()) > kTextStart || !table.tail(i).empty();
}

ScheduleArchivePaths archive_paths(DataContext& ctx) {
  const std::vector<std::string> hosts = data_file_host_paths(
      ctx, {data_path(ctx, kScheduleFile), data_path(ctx, kArchiveFile), data_path(ctx, kArchiveTemp)});
  return {hosts[0], hosts[1], hosts[2], &ctx.files.record};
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

// Brings the copy of the archive in the mirror directory up to date. A copy that holds what the
// archive held before the move (as long as what stayed of it, and ending the same) takes the
// same append, so that the change of day never copies the whole archive; any other is copied
// whole.
void mirror_archive(DataContext& ctx, const ScheduleArchiveChange& change) {
  const FixedText<37>& mirror = ctx.model.settings.mirror_directory;
  if (mirror.empty()) return;
  std::string to = mirror.c_str();
  if (to.size() > 3) to += '\\';  // a root such as "A:\" already ends in a backslash
  if (strcasecmp(to.c_str(), ctx.process.data_directory.c_str()) == 0) return;
  const std::string copy_host = dos_to_host_path(ctx.machine.dos, to + kArchiveFile);
  const ScheduleArchiveJournal& r = change.record();
  const DosFileStamp copy = dos_file_stamp(copy_host);
  const bool same_so_far =
      copy.exists ? copy.regular && copy.size == r.keep &&
                        dos_read_end(copy_host, change.end_before().size()) == change.end_before()
                  : r.keep == 0;
  bool created = false;
  if (!copy_host.empty() && same_so_far &&
      dos_append_synced(copy_host, change.appended().data(), change.appended().size(), &created))
    return;
  mirror_data_file(ctx, kArchiveFile);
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
void apply_event(DataContext& ctx, const ListDay& d, const char* line, int len, int16_t origin) {
  if (len > 6 && line[6] == '$') {
    if (d.is_today) assign_cut(ctx.days.event_text, line + 7, len - 7, 56);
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
int16_t bracket_colour(const DataContext& ctx, const char* line) {
  const char* open = std::strchr(line, '[');
  if (open == nullptr) return HOLIDAY_COLOUR;
  const char marker = open[1];
  if (marker >= 'A' && marker <= 'D') return ctx.side.colours.role[kRoleMarkerA + (marker - 'A')];
  const int value = std::atoi(open + 1);
  return value >= 0 && value <= 31 ? static_cast<int16_t>(value) : HOLIDAY_COLOUR;
}

void read_holiday_line(DataContext& ctx, const char* line, int len) {
  HolidayTables& t = ctx.holidays;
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

void load_event_file(DataContext& ctx, ListDay (&days)[2]) {
  if (!open_data_file(ctx, kEventFile, kDataRead)) return;
  DosFile& file = ctx.files.a;
  ctx.holidays.clear();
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

// Adds a line read whole to the table: its first limit bytes as the entry and, when keep_rest
// is set (a table the schedule file is written back from), the rest of a longer line.
void add_line(ScheduleTable& table, const std::string& line, int limit, bool keep_rest) {
  const std::size_t held = held_length(line, limit);
  ScheduleRecord record;
  record.assign(line.data(), held);
  table.lines.push_back(record);
  if (keep_rest && held < line.size()) table.set_tail(table.count() - 1, line.substr(held));
}

// Holds a line read whole as the header line (with its line feed) and the rest of a long one.
void take_header(ScheduleFileState& s, const std::string& line) {
  const std::size_t held = held_length(line, kHeaderBytes);
  s.header.assign(line.data(), held);
  std::strcat(s.header.data(), "\n");
  s.header_tail = line.substr(held);
  s.has_header = true;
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

// Writes entry i of table (from byte from on) with the rest of its line and a line feed.
void write_record(DosFile& file, const ScheduleTable& table, int i, int from = 0) {
  file.write(table[i].c_str() + from);
  const std::string_view rest = table.tail(i);
  file.write(rest.data(), rest.size());
  file.write("\n", 1);
}

void write_view(DosFile& file, std::string_view bytes) { file.write(bytes.data(), bytes.size()); }

// Keeps a line that is no record after the record before it (or before the first record), as
// it was read, with its line feed.
void keep_line(ScheduleFileState& s, const std::string& line) {
  if (s.table.count() == 0) {
    s.leading.append(line).push_back('\n');
    return;
  }
  s.table.add_after(s.table.count() - 1, line);
  s.table.add_after(s.table.count() - 1, "\n");
}

}  // namespace

void load_day_lists(DataContext& ctx) {
  DaySchedule& s = ctx.days;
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

  if (have_today && open_data_file(ctx, kScheduleFile, kDataRead)) {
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

bool load_schedule_records(DataContext& ctx) {
  ctx.schedule.rest_from = -1;
  ctx.schedule.records_left = false;
  if (!open_data_file(ctx, kScheduleFile, kDataRead)) return false;
  DosFile& file = ctx.files.a;
  ScheduleFileState& s = ctx.schedule;
  s.has_header = false;
  s.header.clear();
  s.header_tail.clear();
  s.leading.clear();
  s.records_left = false;
  s.table.reset();
  bool any_old = false;
  bool after_header = false;
  std::size_t held = 0;
  std::string line;
  for (;;) {
    const uint64_t line_start = file.read_position();
    const LineRead got = read_whole_line(file, line, kMostHeldBytes - held);
    // Past what the table holds, the rest of the file from this line on stays as it is.
    const bool full = is_digit(line[0]) && s.table.count() == kScheduleTableSize;
    if (got == LineRead::too_long || full) {
      s.rest_from = static_cast<int64_t>(line_start);
      s.records_left = true;
      break;
    }
    if (got == LineRead::end) {
      // What follows a Ctrl-Z stays too.
      if (!file.read_to_end()) s.rest_from = static_cast<int64_t>(file.read_position());
      break;
    }
    held += line.size();
    // The writer puts one empty line after the header; it is its own, not the user's.
    const bool separator = after_header && line.empty();
    after_header = false;
    if (!s.has_header && line[0] == '*') {
      take_header(s, line);
      after_header = true;
    } else if (is_digit(line[0])) {
      add_line(s.table, line, kRecordBytes, true);
      if (older_than_cut(ctx, line.c_str())) any_old = true;
    } else if (!separator) {
      keep_line(s, line);
    }
  }
  s.rest_of = file.read_stamp();
  file.close();
  park_heads_if_on(ctx);
  return any_old;
}

bool save_schedule_records(DataContext& ctx, const ScheduleTable& table, int count) {
  if (count > table.count()) count = table.count();
  if (count < 0) count = 0;
  ScheduleFileState& s = ctx.schedule;
  const char* today = today_key(ctx);
  const ScheduleArchivePaths paths = archive_paths(ctx);
  // A move into the archive that a stopped run left half done is settled before this save
  // changes KV_SCHED.DAT, which that settling looks at.
  recover_schedule_archive(paths);

  int n = 0;
  while (n < count && older_than_cut(ctx, table[n].c_str())) ++n;
  std::string moved;  // the lines that leave the schedule (an emptied record was deleted)
  for (int i = 0; i < n; ++i) {
    if (carried_forward(table[i].c_str(), text_length(table[i].c_str())) || !has_text(table, i)) continue;
    moved += table[i].c_str();
    moved += table.tail(i);
    moved += '\n';
  }

  // The moved lines are in KV_SCHED.OLD, synced, before KV_SCHED.DAT is rewritten without
  // them; should the rewrite fail, they are taken out of the archive again.
  ScheduleArchiveChange change;
  if (!moved.empty()) {
    make_data_directory_before_writing(ctx);
    if (!change.begin(paths, moved)) return false;
  }
  if (!open_data_file(ctx, kScheduleFile, kDataRewrite)) {
    change.settle();
    return false;
  }
  DosFile& out = ctx.files.a;
  if (s.has_header) {
    const char* header = s.header.c_str();
    std::size_t header_len = std::strlen(header);
    if (header_len > 0 && header[header_len - 1] == '\n') --header_len;
    out.write(header, header_len);
    out.write(s.header_tail.data(), s.header_tail.size());
    out.write("\n\n", 2);
  }
  write_view(out, s.leading);
  // The lines that are no records stay where their record was, also when it leaves.
  for (int i = 0; i < n; ++i) {
    if (carried_forward(table[i].c_str(), text_length(table[i].c_str()))) {
      out.write(today, 10);
      write_record(out, table, i, 10);
    }
    write_view(out, table.after_lines(i));
  }
  for (int i = n; i < count; ++i) {
    if (has_text(table, i)) write_record(out, table, i);
    write_view(out, table.after_lines(i));
  }
  const uint64_t rest_at = out.bytes_written();
  if (s.rest_from >= 0) out.write_rest_of_replaced(static_cast<uint64_t>(s.rest_from), s.rest_of);
  const bool written = out.close();
  // After a failed rewrite the settling finds KV_SCHED.DAT as it was and undoes the append.
  change.settle();
  if (!written) return false;
  // The rest now follows what was written, in the file that replaced the one read.
  if (s.rest_from >= 0) {
    s.rest_from = static_cast<int64_t>(rest_at);
    s.rest_of = out.written();
  }

  mirror_data_file(ctx, kScheduleFile);
  if (!moved.empty()) mirror_archive(ctx, change);
  park_heads_if_on(ctx);
  return true;
}

void recover_schedule_archive(DataContext& ctx) { recover_schedule_archive(archive_paths(ctx)); }

int load_matching_lines(DataContext& ctx, ScheduleTable& table, const char* text, int source) {
  ScheduleFileState& s = ctx.schedule;
  if (source == kMatchScheduleList) {
    // Past records go to the archive first, through the schedule table as at the change of
    // day, so that the list shows what the file then holds.
    if (load_schedule_records(ctx)) save_schedule_records(ctx, s.table, s.table.count());
    s.table.release();
  }
  s.has_header = false;
  s.header_tail.clear();
  table.reset();
  const char* name = source == kMatchEventFile    ? kEventFile
                     : source == kMatchSearchFile ? ctx.model.settings.search_file.c_str()
                                                  : kScheduleFile;
  if (name[0] == '\0' || !open_data_file(ctx, name, kDataRead)) return 0;
  DosFile& file = ctx.files.a;
  const int limit = source == kMatchEventFile ? kEventLineBytes : kRecordBytes;
  bool after_header = false;
  std::string line;
  for (int n = 0; n < kScheduleTableSize && read_whole_line(file, line) == LineRead::line; ++n) {
    if (source != kMatchSearchFile && !s.has_header && line[0] == '*') {
      take_header(s, line);
      after_header = true;
      continue;
    }
    // The writer leaves one empty line after the header; a record there (a file edited by
    // hand) is listed.
    const bool skip = after_header && !is_digit(line[0]);
    after_header = false;
    // The text is looked for in the first 79 bytes of a line.
    const int searched = static_cast<int>(std::min<std::size_t>(line.size(), 79));
    if (skip || !contains_text(line.c_str(), searched, text)) continue;
    add_line(table, line, limit, false);
  }
  file.close();
  park_heads_if_on(ctx);
  return table.count();
}

int load_lines_in_range(DataContext& ctx, ScheduleTable& table, const char* from, const char* to,
                        bool schedule) {
  table.reset();
  char bounds[2][32];
  const char* given[2] = {from, to};
  for (int b = 0; b < 2; ++b) {
    std::snprintf(bounds[b], sizeof bounds[b], "%s", given[b] != nullptr ? given[b] : "");
    const int len = text_length(bounds[b]);
    for (int i : {2, 4, 7})
      if (i < len && bounds[b][i] == '-') bounds[b][i] = '/';
  }
  if (!open_data_file(ctx, schedule ? kScheduleFile : kEventFile, kDataRead)) return 0;
  DosFile& file = ctx.files.a;
  const std::size_t from_len = std::strlen(bounds[0]);
  const std::size_t to_len = std::strlen(bounds[1]);
  const int limit = schedule ? kRecordBytes : kEventLineBytes;
  char line[80];
  int len;
  for (int n = 0; n < kScheduleTableSize && (len = read_text_line(file, line, 79)) >= 0; ++n) {
    if (!is_digit(line[0])) continue;
    if (std::strncmp(line, bounds[0], from_len) < 0 || std::strncmp(line, bounds[1], to_len) > 0) continue;
    add_line(table, std::string(line, static_cast<std::size_t>(len)), limit, false);
  }
  file.close();
  park_heads_if_on(ctx);
  return table.count();
}

void sort_schedule_records(ScheduleTable& table, int count, const SortProgress& progress) {
  if (count > table.count()) count = table.count();
  if (count < 0) count = 0;
  // The sort exchanges pointers; the records are then put into the order they point in, each
  // with the rest of its long line and the lines that follow it.
  std::vector<char*> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = table[i].data();
  sort_schedule_lines(count, order.data(), progress);
  std::vector<int> from(static_cast<std::size_t>(table.count()));
  for (int i = 0; i < table.count(); ++i)
    from[static_cast<std::size_t>(i)] =
        i < count ? static_cast<int>(reinterpret_cast<ScheduleRecord*>(order[static_cast<std::size_t>(i)]) -
                                     table.lines.data())
                  : i;
  table.reorder(from);
}
