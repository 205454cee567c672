#pragma once
// The month calendar: the grid that the panel calendar, the four-month window and the schedule
// editor share, the panel calendar in the upper right panel with its month navigation, and the
// four-month window. The month shown is view.calendar_year / view.calendar_month.
#include "data/dates.h"

struct Context;

enum class TitlePlacement { panel, block };

// Draws the month that contains day into the current console window: the weekday header at
// (6, 2), the day cells from (6, 3), three columns per day. Today's cell is reversed when
// highlight_today is set and the month is today's.
void draw_month_grid(Context& ctx, DayNumber day, bool highlight_today);

// draw_month_grid of the calendar month; returns true (failed) and draws nothing when the month
// lies outside 1940-2110.
bool show_month(Context& ctx, bool highlight_today);

// The calendar in the upper right panel, today highlighted.
void show_calendar_panel(Context& ctx);

// Redraws the panel's grid after the calendar month changed; true (failed) when the month cannot
// be shown, leaving the grid as it was.
bool redraw_calendar_panel(Context& ctx);

// The month title "1992年 5月" or " May. 1992 " in the title colour: in the panel's title row
// or above a block of the four-month window (the current console window).
void draw_month_title(Context& ctx, TitlePlacement placement, int year, int month);

// Writes day at grid column (0 = Sunday) and week row of the current window; highlight reverses
// the colour.
void draw_day_cell(Context& ctx, int column, int row, int colour, int day, bool highlight);

// Reads the day in a cell of the panel calendar back from the screen and writes it again in its
// single-cell colour.
void redraw_day_cell(Context& ctx, int column, int row, bool highlight);

// Moves the highlight of the panel calendar; true (failed) when the target cell shows no day.
bool move_calendar_cursor(Context& ctx, int target_column, int target_row, int current_column,
                          int current_row);

// The window with four consecutive months, browsed with the cursor and roll keys.
void show_four_months(Context& ctx);

// Draws the calendar month and the three following into the four blocks of that window.
void draw_four_months(Context& ctx);
