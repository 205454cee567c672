#pragma once
// The schedule editor: a day picked on the calendar in the upper right panel, then that day's
// records edited as a form of twelve rows (time and text) and written back to KV_SCHED.DAT.
// The day is view.calendar_year / view.calendar_month and scheduler.editor.selected_day.
struct Context;

// Codes of schedule_mouse_code. A day cell (column j 0-6, week row i 0-5) gives
// kEditorDayCell + 7 * i + j.
enum ScheduleMouseCode : int {
  kEditorClickNone = 0,
  kEditorPreviousYear = 1,
  kEditorPreviousMonth = 2,
  kEditorNextYear = 3,
  kEditorNextMonth = 4,
  kEditorClose = 5,
  kEditorPageToggle = 6,
  kEditorDayCell = 10,
};

// The whole editor, run from the main loop: day selection on the calendar, the day form on
// RETURN. The calendar month is put back afterwards.
void edit_schedule(Context& ctx);

// Fills the day rows from the schedule table for the selected date and shows them (page 0 or
// 1) in the lower right panel; returns the number of rows filled (at most 12).
int load_day_items(Context& ctx, int page);

// The twelve-row form of the selected date; f･5 saves the schedule file, ESC discards.
void edit_day_items(Context& ctx);

// The code of a left click at the mouse position during the day selection.
int schedule_mouse_code(Context& ctx);
// The same for a pixel position.
int schedule_mouse_code_at(int x, int y);
