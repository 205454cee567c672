/*
 * Writes the schedule back only when loading it reports the need, then releases the table.
 */
#include "features/scheduler/archive.h"

#include "data/schedule_files.h"
#include "features/context.h"

void archive_old_schedule(Context& ctx) {
  ScheduleFileState& s = ctx.schedule;
  if (load_schedule_records(ctx)) save_schedule_records(ctx, s.table, s.table.count());
  s.table.release();
}
