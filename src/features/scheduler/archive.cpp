#include "features/scheduler/archive.h"

#include "data/schedule_files.h"
#include "features/context.h"
#include "features/session/file_messages.h"

void archive_old_schedule(Context& ctx) {
  ScheduleFileState& s = ctx.schedule;
  ctx.files.record.last_error = FileError::none;
  // A move that cannot be made keeps every record in KV_SCHED.DAT; the user is told why.
  if (load_schedule_records(ctx) && !save_schedule_records(ctx, s.table, s.table.count()))
    tell_save_failure(ctx, "KV_SCHED.DAT");
  s.table.release();
}
