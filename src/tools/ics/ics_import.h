#pragma once
// The events of an iCalendar file added to the schedule file as dated records.
#include <string>

struct Context;

// Reads the calendar at the host path file and adds each VEVENT as a record of KV_SCHED.DAT:
// in the host's local time, all-day events without a time, a VALARM as "*" (at the start) or
// "**" (before it); an all-day event over several days on each of them (up to 31); a
// recurring event once for each day from the archive cut to a year after
// today. Texts are converted to Shift-JIS with "〓" for characters it cannot hold and cut to the
// record's 42 bytes; a text beginning with "[" gets a blank before it, so that an imported item
// cannot start one of the menu's programs. Records already present (same date, time and text),
// past records and dates outside 1940-2110 are skipped, as are the repeating events of an
// exported event file (they stay in that file). The schedule file is rewritten once, through
// the atomic save of the schedule, only when something was added. Returns 0 with a summary
// of what was added and skipped in *report, or 1 with the reason.
int import_calendar(Context& ctx, const std::string& file, std::string* report);
