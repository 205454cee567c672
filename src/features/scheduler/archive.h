#pragma once
// Moving past schedule records to the archive at a change of day (or of month).
struct Context;

// Loads the schedule table; when a record is older than the archive cut, saves it (which moves
// the old records to KV_SCHED.OLD); then releases the table.
void archive_old_schedule(Context& ctx);
// Once a run, when the schedule just loaded holds more records than the table takes, says so
// on the message strip (they stay in the file as they are).
void tell_records_left_once(Context& ctx);
