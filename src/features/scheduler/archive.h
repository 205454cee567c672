#pragma once
// Moving past schedule records to the archive at a change of day (or of month).
struct Context;

// Loads the schedule table; when a record is older than the archive cut, saves it (which moves
// the old records to KV_SCHED.OLD); then releases the table.
void archive_old_schedule(Context& ctx);
