#include "features/scheduler/archive.h"

#include "data/schedule_files.h"
#include "features/context.h"
#include "features/session/file_messages.h"

void archive_old_schedule(Context& ctx) {
  ScheduleFileState& s = ctx.schedule;
  ctx.files.record.last_error = FileError::none;
  const bool any_old = load_schedule_records(ctx);
  tell_records_left_once(ctx);
  // A move that cannot be made keeps every record in KV_SCHED.DAT; the user is told why.
  if (any_old && !save_schedule_records(ctx, s.table, s.table.count()))
    tell_save_failure(ctx, "KV_SCHED.DAT");
  s.table.release();
}

void tell_records_left_once(Context& ctx) {
  bool& told = ctx.scheduler.editor.told_records_left;
  if (!ctx.schedule.records_left || told) return;
  told = true;
  tell_records_left(ctx, "KV_SCHED.DAT");
}
