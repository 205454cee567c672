/*
 * Reads the clock once into ctx.today, then loads the lists and texts for the day. change_of_day
 * repeats this while the menu runs and redraws the screen; the refreshed day_text is also what
 * keeps idle_tick from seeing a new day again.
 */
#include "features/main_screen/day_cycle.h"

#include <cstdio>

#include "data/schedule_files.h"
#include "data/side_files.h"
#include "features/context.h"
#include "features/main_screen/main_screen.h"
#include "features/menu/menu_page.h"
#include "features/scheduler/archive.h"
#include "screen/drawing.h"

void start_of_day(Context& ctx) {
  Today& t = ctx.today;
  const DateTime d = clock_now(ctx.machine.clock);
  char b[16];
  std::snprintf(b, sizeof b, "%04d", d.year);
  t.year_text.assign(b);
  std::snprintf(b, sizeof b, "%02d", d.month % 100);
  t.month_text.assign(b, 2);
  std::snprintf(b, sizeof b, "%02d", d.day % 100);
  t.day_text.assign(b, 2);
  t.weekday = d.weekday;
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", d.year, d.month, d.day);
  t.today_key.assign(b);
  load_colours(ctx);
  load_day_lists(ctx);
  load_maxim(ctx, ctx.model.view.maxim_number);
  ViewState& v = ctx.model.view;
  v.event_text_shown = !ctx.days.event_text.empty();
  // draw_main_screen tests window3_sysinfo first, so it must be off for the event text to appear.
  if (v.event_text_shown) v.window3_sysinfo = false;
}

void change_of_day(Context& ctx) {
  // Kept before start_of_day overwrites it: from 31 January to 1 February, 1 against 2 starts the
  // archiving.
  const int month_before = ctx.today.month;
  ctx.model.view.maxim_number = 0;
  start_of_day(ctx);
  const ViewState& v = ctx.model.view;
  show_menu_page(ctx, v.page, v.entry, true, ctx.side.colours.role[kRoleMenu]);
  draw_main_screen(ctx);
  set_palette(ctx, ctx.side.colours.palette);
  const bool by_day = ctx.model.settings.old_schedule_by_day;
  if (by_day || ctx.today.month != month_before) archive_old_schedule(ctx);
}
