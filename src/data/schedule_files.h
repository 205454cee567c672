#pragma once
// The schedule file KV_SCHED.DAT (with its archive KV_SCHED.OLD), the event file KV_EVENT.DAT
// and the files a found list is written to: every reader and writer of them.
//
// Dates are compared with today_key (HeaderState::today) as text. A record is older than the
// archive cut when its first 10 bytes (SCH_OLD = D) or 7 bytes (SCH_OLD = M) sort below today's.
#include "data/schedule_sort.h"
#include "data/schedule_state.h"

struct DataContext;

// Sources of load_matching_lines.
enum MatchSource : int {
  kMatchEventFile = 0,
  kMatchScheduleFile = 1,
  kMatchSearchFile = 2,    // the file named by K_FILE in the data directory
  kMatchScheduleList = 3,  // the whole schedule file, archiving old records first
};

// Empties today's and tomorrow's lists and today's event text, makes tomorrow_key, then fills
// the lists from KV_SCHED.DAT and the holiday tables, repeating and dated events from
// KV_EVENT.DAT. A missing file leaves its part empty (the holiday tables are kept when the
// event file is missing).
void load_day_lists(DataContext& ctx);

// Fills ctx.schedule (table and header line) from KV_SCHED.DAT. Returns whether a
// record is older than the archive cut; false with the table unchanged when the file is missing.
bool load_schedule_records(DataContext& ctx);

// Moves the leading records of table (sorted) that are older than the archive cut to
// KV_SCHED.OLD, carries "@" records forward to today, and rewrites KV_SCHED.DAT with the header
// line, the carried records and every later record whose text is not empty; a long line goes
// back whole, with the rest the table keeps of it. The moved records are appended to
// KV_SCHED.OLD and synced before KV_SCHED.DAT is replaced, so each record is in one of the two
// files whenever the program stops. On failure (a full disk, an unwritable directory) both
// files stay as they were and the result is false.
bool save_schedule_records(DataContext& ctx, const ScheduleTable& table, int count);

// Loads into table the lines of a source file that contain text at a character boundary (the
// empty text is in every line). Returns the count; 0 when the file is missing.
int load_matching_lines(DataContext& ctx, ScheduleTable& table, const char* text, int source);

// Loads into table the lines that begin with a digit and lie between from and to, each bound
// compared as text over its own length ("-" typed as a date separator counts as "/"). The
// schedule file when schedule is set, else the event file. Returns the count.
int load_lines_in_range(DataContext& ctx, ScheduleTable& table, const char* from, const char* to,
                        bool schedule);

// Writes the first count lines of table to the file name of the memo directory (the export of
// a found list): false when name is refused (another directory, one of the program's own
// files) or cannot be written.
bool write_export_file(DataContext& ctx, const ScheduleTable& table, int count, const char* name);
// True when name (a bare file name) is one the program keeps its own data in.
bool is_own_data_file_name(DataContext& ctx, const char* name);

// Sorts the first count records of table by date and time (sort_schedule_lines; progress is
// called before each pass).
void sort_schedule_records(ScheduleTable& table, int count, const SortProgress& progress = {});

// Settles a move into KV_SCHED.OLD that a stopped run left half done (data/schedule_archive.h):
// run at the start, before anything reads the schedule file.
void recover_schedule_archive(DataContext& ctx);
