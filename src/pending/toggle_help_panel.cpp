// TEMPORARY: replaced when the owner lands the real one
#include "scheduler/day_window.h"
#include "screen/panels.h"
#include "startup/context.h"
#include "startup/other_facilities.h"

int toggle_help_panel(Context& ctx, int shown) {
  if (shown) {
    draw_schedule_panel(ctx, 1);
    return 0;
  }
  select_side_window(ctx, 1, panel_title(ctx, PanelTitle::help));
  select_menu_window(ctx);
  return 1;
}
