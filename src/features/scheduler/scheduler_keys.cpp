// The main loop's rows for the scheduler panels, the calendar, the information box and the
// data search.
#include "features/scheduler/scheduler_keys.h"

#include "data/side_files.h"
#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/menu/menu_page.h"
#include "features/scheduler/calendar.h"
#include "features/scheduler/day_window.h"
#include "features/scheduler/schedule_editor.h"
#include "features/scheduler/search.h"
#include "screen/key_reads.h"
#include "screen/panels.h"

namespace {

// One page flag per panel: toggled only when the panel's list has more than six items.
void toggle_panel_page(Context& ctx, int panel) {
  ViewState& v = ctx.model.view;
  const bool today = panel == (v.schedule_windows_swapped ? 1 : 0);
  const DayList& list = today ? ctx.days.today : ctx.days.tomorrow;
  if (list.count <= 6) return;
  v.schedule_second_half[panel] = !v.schedule_second_half[panel];
  draw_schedule_panel(ctx, panel);
}

// A change of the panel calendar's month, undone when the new month cannot be shown.
void change_calendar_month(Context& ctx, int months) {
  ViewState& v = ctx.model.view;
  const int16_t year = v.calendar_year, month = v.calendar_month;
  int total = year * 12 + (month - 1) + months;
  v.calendar_year = static_cast<int16_t>(total / 12);
  v.calendar_month = static_cast<int16_t>(total % 12 + 1);
  if (redraw_calendar_panel(ctx)) {
    v.calendar_year = year;
    v.calendar_month = month;
    select_menu_window(ctx);
  }
}

void cycle_information_box(Context& ctx) {
  ViewState& v = ctx.model.view;
  if (v.window3_sysinfo) {
    v.window3_sysinfo = false;
    show_box_text(ctx, v.event_text_shown ? 1 : 0);
  } else if (!v.event_text_shown && !ctx.days.event_text.empty()) {
    v.event_text_shown = true;
    show_box_text(ctx, 1);
  } else {
    v.event_text_shown = false;
    v.window3_sysinfo = true;
    show_system_info(ctx);
  }
}

}  // namespace

bool dispatch_scheduler_keys(Context& ctx, LoopPass& pass) {
  ViewState& v = ctx.model.view;
  const int key = pass.key;
  const MouseCode code = pass.mouse_code;

  if ((key == '{' || key == '}') && !v.window3_sysinfo) {
    int n = v.maxim_number + (key == '{' ? 1 : -1);
    if (n == 0) n = 600;
    load_maxim(ctx, -n);
    show_box_text(ctx, v.event_text_shown ? 1 : 0);
    return true;
  }
  if (is_command(ctx, key, 'K', code, kMouseHelpDataSearch)) {
    search_data(ctx);
    return true;
  }
  if (is_command(ctx, key, 'A', code, kMouseHelpTextSearch)) {
    search_by_text(ctx, kSearchScheduleList);
    return true;
  }
  if (key == ',') {
    v.schedule_windows_swapped = !v.schedule_windows_swapped;
    redraw_right_panels(ctx);
    return true;
  }
  if (is_command(ctx, key, '\\', code, kMouseHelpFullDayList)) {
    show_full_day_list(ctx, 0);
    return true;
  }
  if (is_command(ctx, key, 'S', code, kMouseHelpScheduleEditor)) {
    // The editor's windows cover the menu: the idle tick leaves the main screen alone meanwhile.
    const int menu_colour = ctx.side.colours.role[kRoleMenu];
    ctx.screen.main_screen_clear = 0;
    highlight_entry(ctx, 0, v.page, menu_colour);
    edit_schedule(ctx);
    select_menu_window(ctx);
    highlight_entry(ctx, v.entry, v.page, menu_colour);
    ctx.screen.main_screen_clear = 1;
    return true;
  }
  if (key == '^') {
    show_full_day_list(ctx, 1);
    return true;
  }
  if (is_command(ctx, key, 'Y', code, kMouseHelpFourMonths)) {
    show_four_months(ctx);
    return true;
  }
  if (key == kKeyHomeClr || code == kMouseUpperPanelTitle) {
    if (v.window1_calendar) {
      v.window1_calendar = false;
      draw_schedule_panel(ctx, 0);
    } else {
      v.window1_calendar = true;
      v.calendar_year = static_cast<int16_t>(ctx.today.year);
      v.calendar_month = static_cast<int16_t>(ctx.today.month);
      show_calendar_panel(ctx);
      select_menu_window(ctx);
    }
    return true;
  }
  if (key == '/' || code == kMouseInformationBox) {
    cycle_information_box(ctx);
    return true;
  }
  if ((key == '*' || code == kMouseUpperPanelBottom) && !v.window1_calendar) {
    toggle_panel_page(ctx, 0);
    return true;
  }
  if ((key == '=' || code == kMouseLowerPanelBottom) && !v.window2_help) {
    toggle_panel_page(ctx, 1);
    return true;
  }
  if (v.window1_calendar) {
    int months = 0;
    if (key == kKeyIns || code == kMouseCalendarNextMonth)
      months = 1;
    else if (key == kKeyDel || code == kMouseCalendarPreviousMonth)
      months = -1;
    else if (key == kKeyRollUp || code == kMouseCalendarNextYear)
      months = 12;
    else if (key == kKeyRollDown || code == kMouseCalendarPreviousYear)
      months = -12;
    if (months != 0) {
      change_calendar_month(ctx, months);
      return true;
    }
  }
  return false;
}
