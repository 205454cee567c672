#pragma once
// Two-way sync of the schedule (KV_SCHED.DAT) with a vdir: a directory with one iCalendar file
// per item, as calendar sync engines keep a calendar on disk.
//
// The state file KV_SYNC.DAT in the data directory remembers, for each item, what was in step
// at the end of the last run, so that each run carries over what changed on either side since:
// a record added, changed or deleted in the schedule becomes an item, changes its item or
// removes it; an item added, changed or removed in the vdir adds, replaces or removes its
// records. A series made elsewhere gives its instances (a series with an end whole, an open
// one for a year from the later of today and its start, followed as the days pass); an
// instance deleted or changed in the schedule goes back as an EXDATE or a RECURRENCE-ID
// override. Changed on both sides: both versions are kept and the report says so. A record's
// text that begins with "[" stays as it is while its item is unchanged; a text from elsewhere
// gets a blank before "[", as the import gives it.
//
// Every write is atomic (a temporary file and a rename, on either side), the schedule is written
// once, and the state last: a run stopped at any point leaves both sides whole, and the next
// run finishes the work, matching by content what the state does not know, so that nothing is
// duplicated (also when the state file is missing or corrupt). Unreadable items, items without
// a UID and two items with one UID are reported and left as they are; an item changed while
// the run works on it is left for the next run.
#include <string>

struct Context;

// Syncs the schedule with the vdir dir. Returns 0 with a summary in *report, or 1 with the
// reason (nothing changed on either side for a dir that is not a directory, an unreadable
// schedule, another sync running).
int sync_calendar(Context& ctx, const std::string& dir, std::string* report);
