/*
 * Composes the main screen from panels that other features draw, with flags in ctx.model.view
 * choosing what each shows. Opening sets the screen up before drawing; reopening wraps that with
 * the mouse and the menu page. How the saver ended decides how much is rebuilt.
 */
#include "features/main_screen/main_screen.h"

#include "features/context.h"
#include "features/header/header.h"
#include "features/help/help.h"
#include "features/menu/menu_page.h"
#include "features/saver/screen_saver.h"
#include "features/scheduler/calendar.h"
#include "features/scheduler/day_window.h"
#include "features/session/screen_session.h"
#include "screen/panels.h"
#include "screen/pointer.h"

namespace {

// The upper right panel: the calendar, or the schedule of today (or tomorrow, swapped).
void draw_upper_right_panel(Context& ctx) {
  if (ctx.model.view.window1_calendar)
    show_calendar_panel(ctx);
  else
    draw_schedule_panel(ctx, 0);
}

// The lower right panel as the view has it: the key help, or the other day's schedule.
void draw_lower_right_panel(Context& ctx) {
  // The 0 says the panel is not shown yet, so the toggle draws it; passing the flag would hide it.
  if (ctx.model.view.window2_help)
    toggle_help_panel(ctx, 0);
  else
    draw_schedule_panel(ctx, 1);
}

}  // namespace

void draw_main_screen(Context& ctx) {
  const ViewState& v = ctx.model.view;
  draw_upper_right_panel(ctx);
  draw_date_block(ctx);
  draw_drive_box(ctx, false);
  if (v.window3_sysinfo)
    show_system_info(ctx);
  else
    show_box_text(ctx, v.event_text_shown ? 1 : 0);
  draw_lower_right_panel(ctx);
  show_function_key_labels(ctx, 0);
  select_menu_window(ctx);
}

void redraw_right_panels(Context& ctx) {
  draw_upper_right_panel(ctx);
  // Cleared before the lower panel is drawn, which then takes the schedule branch.
  ctx.model.view.window2_help = false;
  draw_lower_right_panel(ctx);
}

void open_main_screen(Context& ctx) {
  screen_setup(ctx);
  // Lets the closing tick draw the clock even when the minute is unchanged and seconds are off.
  ctx.header.clock_drawn = false;
  draw_screen_background(ctx);
  draw_main_screen(ctx);
  if (ctx.model.settings.mouse) set_mouse_position(ctx, ctx.model.view.mouse_x, ctx.model.view.mouse_y);
  run_idle_tick(ctx, TickMode::poll);
}

void reopen_main_screen(Context& ctx) {
  const MenuData& m = ctx.model;
  if (m.settings.mouse) init_mouse(ctx);
  open_main_screen(ctx);
  show_menu_page(ctx, m.view.page, m.view.entry, true, ctx.side.colours.role[kRoleMenu]);
}

void run_main_screen_saver(Context& ctx) {
  switch (run_screen_saver(ctx)) {
    case SaverEnd::none:
      break;
    case SaverEnd::woken:
      draw_date_block(ctx);
      // Moves the saver deadline on from now. This mode returns before the once-a-second drawing,
      // hence the separate redraw_clock.
      run_idle_tick(ctx, TickMode::activity);
      redraw_clock(ctx);
      draw_drive_box(ctx, false);
      break;
    case SaverEnd::child_ended:
      reopen_main_screen(ctx);
      // Unlike the poll tick in open_main_screen, this one restarts the saver countdown and
      // silences an active alarm.
      run_idle_tick(ctx, TickMode::stop_alarm);
      break;
    case SaverEnd::launch:
      quit_program(ctx, 0);
  }
}
