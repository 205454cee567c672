// The main loop's rows for the scheduler panels, the calendar, the information box and the
// data search.
#include "features/main_screen/main_screen.h"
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
  // Panel 0 shows today and panel 1 tomorrow, and the swap flag reverses that. The page flag
  // belongs to the panel position, not to the day, so swapping leaves schedule_second_half as it
  // was.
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
  // Counting months from year 0 makes one addition carry over the year end both ways: 2024/12 plus
  // 1 gives 24300, which splits into 2025/1, and 2024/1 minus 1 gives 24287, which splits into
  // 2023/12.
  int total = year * 12 + (month - 1) + months;
  v.calendar_year = static_cast<int16_t>(total / 12);
  v.calendar_month = static_cast<int16_t>(total % 12 + 1);
  // A nonzero result means the month could not be shown, so the pair saved above is put back and
  // the view again names the month it had before the key.
  if (redraw_calendar_panel(ctx)) {
    v.calendar_year = year;
    v.calendar_month = month;
    select_menu_window(ctx);
  }
}

// Steps the box through its contents: maxim, event text, system information, then the maxim again.
// An empty event text is skipped. The last branch clears event_text_shown, which is why leaving
// the system information normally leads back to the maxim.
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

void step_maxim(Context& ctx, LoopPass& pass) {
  ViewState& v = ctx.model.view;
  // '{' steps up and '}' steps down. Stepping down from 1 reaches 0, which is replaced by 600.
  int n = v.maxim_number + (pass.key == '{' ? 1 : -1);
  if (n == 0) n = 600;
  load_maxim(ctx, -n);
  // The box keeps the kind of text it had: if the event text is up, it is drawn again although
  // another maxim has been loaded.
  show_box_text(ctx, v.event_text_shown ? 1 : 0);
}

void swap_panels(Context& ctx, LoopPass&) {
  // Flipping the flag is the whole swap, since toggle_panel_page reads the same flag to find the
  // list behind a panel; both panels must then be redrawn to agree with it.
  ctx.model.view.schedule_windows_swapped = !ctx.model.view.schedule_windows_swapped;
  redraw_right_panels(ctx);
}

void run_schedule_editor(Context& ctx, LoopPass&) {
  // The editor's windows cover the menu: the idle tick leaves the main screen alone meanwhile.
  ViewState& v = ctx.model.view;
  const int menu_colour = ctx.side.colours.role[kRoleMenu];
  ctx.screen.main_screen_clear = 0;
  // Entry 0 is passed while the editor runs; v.entry itself is not changed, so the call after the
  // editor can highlight the same entry again.
  highlight_entry(ctx, 0, v.page, menu_colour);
  edit_schedule(ctx);
  select_menu_window(ctx);
  highlight_entry(ctx, v.entry, v.page, menu_colour);
  // Set last, once the menu window and its highlight are back, because from here on the idle tick
  // may draw on the main screen again.
  ctx.screen.main_screen_clear = 1;
}

void toggle_calendar(Context& ctx, LoopPass&) {
  ViewState& v = ctx.model.view;
  // The calendar takes the place of panel 0, so hiding it means drawing that schedule panel again.
  // Showing it starts from today's month, whatever month was reached earlier, and the month must
  // be set before the panel is drawn.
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
}

// These one-line handlers give the panel functions the signature the dispatch rows need and fix
// the arguments that tell two keys apart, such as the panel number or the day.
void data_search(Context& ctx, LoopPass&) { search_data(ctx); }
void text_search(Context& ctx, LoopPass&) { search_by_text(ctx, kSearchScheduleList); }
void full_day_list_today(Context& ctx, LoopPass&) { show_full_day_list(ctx, 0); }
void full_day_list_tomorrow(Context& ctx, LoopPass&) { show_full_day_list(ctx, 1); }
void four_months(Context& ctx, LoopPass&) { show_four_months(ctx); }
void information_box(Context& ctx, LoopPass&) { cycle_information_box(ctx); }
void upper_panel_page(Context& ctx, LoopPass&) { toggle_panel_page(ctx, 0); }
void lower_panel_page(Context& ctx, LoopPass&) { toggle_panel_page(ctx, 1); }
void next_month(Context& ctx, LoopPass&) { change_calendar_month(ctx, 1); }
void previous_month(Context& ctx, LoopPass&) { change_calendar_month(ctx, -1); }
// A year is a step of twelve months, so it takes the same path as a month step, including the
// undo.
void next_year(Context& ctx, LoopPass&) { change_calendar_month(ctx, 12); }
void previous_year(Context& ctx, LoopPass&) { change_calendar_month(ctx, -12); }

bool maxim_shown(const Context& ctx) { return !ctx.model.view.window3_sysinfo; }
bool calendar_shown(const Context& ctx) { return ctx.model.view.window1_calendar; }
bool calendar_hidden(const Context& ctx) { return !ctx.model.view.window1_calendar; }
bool help_panel_hidden(const Context& ctx) { return !ctx.model.view.window2_help; }

constexpr bool kPanel = true;

// Each row holds a key, a mouse code, a flag, an optional condition and a handler. '{' and '}'
// share step_maxim, which reads pass.key to choose the direction. The calendar's month and year
// rows require the calendar to be shown, while '*' requires it hidden, because both use the upper
// panel.
constexpr DispatchRow kSchedulerRows[] = {
    {'{', kMouseNone, false, maxim_shown, step_maxim},
    {'}', kMouseNone, false, maxim_shown, step_maxim},
    {'K', kMouseHelpDataSearch, kPanel, nullptr, data_search},
    {'A', kMouseHelpTextSearch, kPanel, nullptr, text_search},
    {',', kMouseNone, false, nullptr, swap_panels},
    {'\\', kMouseHelpFullDayList, kPanel, nullptr, full_day_list_today},
    {'S', kMouseHelpScheduleEditor, kPanel, nullptr, run_schedule_editor},
    {'^', kMouseNone, false, nullptr, full_day_list_tomorrow},
    {'Y', kMouseHelpFourMonths, kPanel, nullptr, four_months},
    {kKeyHomeClr, kMouseUpperPanelTitle, false, nullptr, toggle_calendar},
    {'/', kMouseInformationBox, false, nullptr, information_box},
    {'*', kMouseUpperPanelBottom, false, calendar_hidden, upper_panel_page},
    {'=', kMouseLowerPanelBottom, false, help_panel_hidden, lower_panel_page},
    {kKeyIns, kMouseCalendarNextMonth, false, calendar_shown, next_month},
    {kKeyDel, kMouseCalendarPreviousMonth, false, calendar_shown, previous_month},
    {kKeyRollUp, kMouseCalendarNextYear, false, calendar_shown, next_year},
    {kKeyRollDown, kMouseCalendarPreviousYear, false, calendar_shown, previous_year},
};

}  // namespace

bool dispatch_scheduler_keys(Context& ctx, LoopPass& pass) {
  return run_dispatch_rows(ctx, pass, kSchedulerRows);
}
