// The month grid, the panel calendar and the four-month window.
#include "features/scheduler/calendar.h"

#include <cstdio>

#include "features/context.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// The cells of the upper right panel's body in absolute positions.
constexpr int kPanelLeft = 48, kPanelTop = 3, kPanelRight = 79, kPanelBottom = 10;
constexpr int kPanelTitleColumn = 63, kPanelTitleRow = 2;

void select_panel_body(Context& ctx) { set_window(ctx, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom); }

// Swaps the two halves of a 16-colour range: 7 gives 15 and 15 gives 7, so reversing twice
// restores any colour from 0 to 15.
int reversed(int colour) { return colour < 8 ? colour + 8 : colour - 8; }

bool is_today_month(const Context& ctx, int year, int month) {
  return year == ctx.today.year && month == ctx.today.month;
}

void next_month(int& year, int& month) {
  if (++month > 12) {
    month = 1;
    ++year;
  }
}
void previous_month(int& year, int& month) {
  if (--month < 1) {
    month = 12;
    --year;
  }
}

}  // namespace

// Two-character numbers at a step of three leave a blank between days. With the panel body at (48,
// 3) as the window, column 2 of row 1 goes to window position (12, 4), which is (59, 6) on the
// screen, where redraw_day_cell reads it back.
void draw_day_cell(Context& ctx, int column, int row, int colour, int day, bool highlight) {
  char b[8];
  std::snprintf(b, sizeof b, "%2d", day);
  put_text_in_window(ctx, 6 + 3 * column, 3 + row, highlight ? reversed(colour) : colour, b);
}

void draw_month_title(Context& ctx, TitlePlacement placement, int year, int month) {
  // The index (month + 11) % 12 takes month 1 to entry 0 and month 12 to entry 11.
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char title[24];
  if (english_display(ctx, 2))
    std::snprintf(title, sizeof title, " %s. %04d ", kMonths[(month + 11) % 12], year);
  else
    std::snprintf(title, sizeof title, " %04d年%2d月"_ja, year, month);
  int column = kPanelTitleColumn, row = kPanelTitleRow;
  // A block title is placed by the current window, so the caller must set the block's window
  // first; for the block at (13, 6) it lands at column 23, row 5.
  if (placement == TitlePlacement::block) {
    const WindowInfo w = window_info(ctx);
    column = w.left + 10;
    row = w.top - 1;
  }
  put_text(ctx, column, row, role(ctx, kRoleWindowTitle), title);
}

void draw_month_grid(Context& ctx, DayNumber day, bool highlight_today) {
  const CalendarDate date = date_of_day_number(day);
  const int year = date.year, month = date.month;
  const DayNumber first = day_number(year, month, 1);
  // The grid starts on the Sunday on or before day 1. May 1992 begins on a Friday (weekday 5), so
  // its first cell is 26 April.
  DayNumber cell = static_cast<DayNumber>(first - weekday_of(first));

  const int text_colour = role(ctx, kRoleWindowText);
  // A five- or six-row month drawn before leaves rows behind that a shorter one must clear.
  fill_blanks_in_window(ctx, 6, 7, text_colour, 20);
  fill_blanks_in_window(ctx, 6, 8, text_colour, 20);
  put_text_in_window(ctx, 6, 2, role(ctx, kRoleCalendarHeading),
                     english_display(ctx, 1) ? "Su Mo Tu We Th Fr Sa" : "日 月 火 水 木 金 土"_ja);
  // Off while the four-month window is open; otherwise each block would write its month into the
  // title row of the panel behind.
  if (ctx.scheduler.calendar.panel_title) draw_month_title(ctx, TitlePlacement::panel, year, month);

  const bool highlight = highlight_today && is_today_month(ctx, year, month);
  const int today = ctx.today.day;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column, ++cell) {
      const CalendarDate d = date_of_day_number(cell);
      // Every day goes through the colour lookup, so that the Sunday of the row is seen before
      // its Monday even when it lies in the month before.
      const int colour = calendar_day_colour(ctx, d, column, DayColourMode::month_drawing);
      // Days of the neighbouring months become blanks, which the read-back from the screen takes
      // as 0, no day.
      if (d.month != month || d.year != year)
        put_text_in_window(ctx, 6 + 3 * column, 3 + row, text_colour, "   ");
      else
        draw_day_cell(ctx, column, row, colour, d.day, highlight && d.day == today);
    }
    // After seven columns cell is the next Sunday, and the grid ends when that lies in another
    // month. February 1998, 28 days from a Sunday, stops after four rows; May 1992 needs a sixth
    // for Sunday the 31st.
    const CalendarDate next_sunday = date_of_day_number(cell);
    if (next_sunday.month != month || next_sunday.year != year) break;
  }
}

bool show_month(Context& ctx, bool highlight_today) {
  const ViewState& v = ctx.model.view;
  if (!month_is_displayable(v.calendar_year, v.calendar_month)) return true;
  draw_month_grid(ctx, day_number(v.calendar_year, v.calendar_month, 1), highlight_today);
  set_text_colour(ctx, role(ctx, kRoleMenu), 0);
  return false;
}

void show_calendar_panel(Context& ctx) {
  select_side_window(ctx, 0, "Ｃalendar  "_sjis);
  show_month(ctx, true);
}

// The screen itself is the record of which day a cell holds. The read uses absolute positions but
// the write goes through the current window, so the panel body must be selected, and the view must
// still name the month that is drawn.
void redraw_day_cell(Context& ctx, int column, int row, bool highlight) {
  const int day = read_screen_number(ctx, 53 + 3 * column, 5 + row);
  if (day == 0) return;  // a blank cell: nothing to redraw
  const ViewState& v = ctx.model.view;
  CalendarDate date;
  date.year = v.calendar_year;
  date.month = v.calendar_month;
  date.day = static_cast<int16_t>(day);
  draw_day_cell(ctx, column, row, calendar_day_colour(ctx, date, column, DayColourMode::single_cell), day,
                highlight);
}

bool move_calendar_cursor(Context& ctx, int target_column, int target_row, int current_column,
                          int current_row) {
  if (read_screen_number(ctx, 53 + 3 * target_column, 5 + target_row) == 0) {
    select_panel_body(ctx);
    return true;
  }
  // The old cell is restored first, so that a move onto the same cell still ends highlighted.
  redraw_day_cell(ctx, current_column, current_row, false);
  redraw_day_cell(ctx, target_column, target_row, true);
  return false;
}

bool redraw_calendar_panel(Context& ctx) {
  select_panel_body(ctx);
  if (show_month(ctx, true)) return true;
  const ViewState& v = ctx.model.view;
  // show_month has already highlighted today in its month-drawing colour; this pass finds the cell
  // on the screen and writes it again in its single-cell colour.
  if (is_today_month(ctx, v.calendar_year, v.calendar_month)) {
    bool found = false;
    for (int row = 0; row < 6 && !found; ++row)
      for (int column = 0; column < 7 && !found; ++column)
        if (read_screen_number(ctx, 53 + 3 * column, 5 + row) == ctx.today.day) {
          redraw_day_cell(ctx, column, row, true);
          found = true;
        }
  }
  select_menu_window(ctx);
  set_text_colour(ctx, role(ctx, kRoleMenu), 0);
  return false;
}

namespace {

struct Block {
  int left, top, right, bottom;
};
// In the order the months follow each other: across the upper pair, then the lower. Left and right
// windows overlap in columns 38 to 44, but the grids do not: they take columns 18 to 37 and 43 to
// 62.
constexpr Block kBlocks[4] = {{13, 6, 44, 14}, {38, 6, 69, 14}, {13, 15, 44, 23}, {38, 15, 69, 23}};
constexpr int kWinLeft = 14, kWinTop = 4, kWinRight = 69, kWinBottom = 24;

// The key that a left click in the four-month window stands for.
int four_month_click_key(int x, int y) {
  // Mouse positions are in pixels. The upper half of the window changes the year and the lower
  // half the month, the left side going forward and the right side back: a click at (200, 100)
  // gives kKeyRollUp, one year on. A click elsewhere gives Escape, which closes the window.
  const bool left_half = x >= 111 && x <= 320, right_half = x >= 321 && x <= 529;
  if (y >= 65 && y <= 210) {
    if (left_half) return kKeyRollUp;
    if (right_half) return kKeyRollDown;
  } else if (y >= 211 && y <= 363) {
    if (left_half) return kKeyIns;
    if (right_half) return kKeyDel;
  }
  return 0x1B;
}

}  // namespace

// show_month takes its month from the view, so the view is stepped through the blocks and set back
// at the end; both early exits also pass through that restore.
void draw_four_months(Context& ctx) {
  ViewState& v = ctx.model.view;
  const int16_t year = v.calendar_year, month = v.calendar_month;
  for (const Block& b : kBlocks) {
    set_window(ctx, b.left, b.top, b.right, b.bottom);
    if (show_month(ctx, true)) break;
    draw_month_title(ctx, TitlePlacement::block, v.calendar_year, v.calendar_month);
    if (v.calendar_year == kLastYear && v.calendar_month == 12) break;
    // The view's fields are int16_t and cannot bind to the int references of next_month, hence the
    // copies.
    int y = v.calendar_year, m = v.calendar_month;
    next_month(y, m);
    v.calendar_year = static_cast<int16_t>(y);
    v.calendar_month = static_cast<int16_t>(m);
  }
  v.calendar_year = year;
  v.calendar_month = month;
  settle_mouse_click(ctx);
}

void show_four_months(Context& ctx) {
  ViewState& v = ctx.model.view;
  // A window like open_window's, without the title rule, and leaving main_screen_clear alone.
  draw_panel(ctx, 8 * kWinLeft - 8, 16 * (kWinTop - 1) - 2, 8 * (kWinRight - 2), 16 * kWinBottom - 7, 2);
  save_text_rect(ctx, kWinLeft + 1, kWinTop, kWinRight + 1, kWinBottom);
  set_window(ctx, kWinLeft, kWinTop, kWinRight - 1, kWinBottom);
  clear_window(ctx);
  ctx.scheduler.calendar.panel_title = false;
  const int16_t entry_year = v.calendar_year, entry_month = v.calendar_month;

  int key = kKeyLeft;  // the first display starts with the month before
  for (;;) {
    int y = v.calendar_year, m = v.calendar_month;
    bool close = false;
    switch (key) {
      // No key in this pass: without this case the default would close the window while it waits
      // for input.
      case 0:
        break;
      case kKeyIns:
      case kKeyRight:
        // At the ends of the range a month key stays on the same month, while the year keys below
        // close the window.
        if (!(y == kLastYear && m == 12)) next_month(y, m);
        break;
      case kKeyDel:
      case kKeyLeft:
        if (!(y == kFirstYear && m == 1)) previous_month(y, m);
        break;
      case kKeyRollUp:
      case kKeyDown:
        if (y >= kLastYear)
          close = true;
        else
          ++y;
        break;
      case kKeyRollDown:
      case kKeyUp:
        if (y <= kFirstYear)
          close = true;
        else
          --y;
        break;
      default:
        close = true;
        break;
    }
    // A break inside the switch leaves only the switch, so this flag carries the exit to the loop.
    if (close) break;
    if (key != 0) {
      v.calendar_year = static_cast<int16_t>(y);
      v.calendar_month = static_cast<int16_t>(m);
      draw_four_months(ctx);
    }
    key = poll_command_key(ctx);
    if (key == 0 && ctx.model.settings.mouse) {
      if (ctx.mouse.right) {
        settle_mouse_click(ctx);
        break;
      }
      // The click becomes a key that the switch handles on the next pass.
      if (ctx.mouse.left) key = four_month_click_key(v.mouse_x, v.mouse_y);
    }
  }

  v.calendar_year = entry_year;
  v.calendar_month = entry_month;
  ctx.scheduler.calendar.panel_title = true;
  close_window(ctx, kWinLeft, kWinTop, kWinRight, kWinBottom);
}
