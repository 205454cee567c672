// The schedule editor: day selection on the calendar panel and the twelve-row day form.
#include "features/main_screen/main_screen.h"
#include "features/scheduler/schedule_editor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/dates.h"
#include "data/schedule_files.h"
#include "features/context.h"
#include "features/header/header.h"
#include "features/loop_pass.h"
#include "features/scheduler/archive.h"
#include "features/scheduler/calendar.h"
#include "features/scheduler/day_window.h"
#include "data/kept_edits.h"
#include "features/session/file_messages.h"
#include "features/session/unsaved_edits.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "screen/console_ops.h"
#include "screen/drawing.h"
#include "screen/key_reads.h"
#include "screen/line_editor.h"
#include "screen/panels.h"
#include "screen/text_screen.h"
#include "screen/sort_banner.h"

namespace {

// The sort of the table with its banner and the number of each pass in the message strip.
void sort_with_banner(Context& ctx, ScheduleTable& table) {
  open_sort_banner(ctx);
  sort_schedule_records(table, table.count(), [&ctx](int pass) { show_sort_pass(ctx, pass); });
  close_sort_banner(ctx);
}

constexpr int kRows = ScheduleEditorState::kRows;
constexpr int kTimeBytes = 5;
constexpr int kTextBytes = 42;
constexpr int kTextStart = 17;  // the item text of a record

// The upper right panel's body, where the day selection's grid lies.
void select_panel_body(Context& ctx) { set_window(ctx, 48, 3, 79, 10); }

// The day shown in a grid cell of the panel; 0 for a blank cell or one outside the grid.
int day_in_cell(Context& ctx, int column, int row) {
  if (column < 0 || column > 6 || row < 0 || row > 5) return 0;
  return read_screen_number(ctx, 53 + 3 * column, 5 + row);
}

// "YYYY/MM/DD" of the selected date (11 bytes).
void selected_date_key(Context& ctx, char* key) {
  const ViewState& v = ctx.model.view;
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", v.calendar_year % 10000, v.calendar_month % 100,
                ctx.scheduler.editor.selected_day % 100);
  std::memcpy(key, text, 10);
  key[10] = 0;
}

// The cursor of the day selection: a cell of the grid in the panel.
struct GridCursor {
  int column = 0, row = 0;
};

void put_cursor_on(Context& ctx, GridCursor& cursor, int column, int row) {
  cursor.column = column;
  cursor.row = row;
  redraw_day_cell(ctx, column, row, true);
  ctx.scheduler.editor.selected_day = day_in_cell(ctx, column, row);
}

// Day 1 of the calendar month, which lies in week row 0.
void cursor_to_day_one(Context& ctx, GridCursor& cursor) {
  const ViewState& v = ctx.model.view;
  put_cursor_on(ctx, cursor, weekday_of(day_number(v.calendar_year, v.calendar_month, 1)), 0);
}

// Moves the cursor to another cell of the same month; false when that cell shows no day.
bool step_cursor(Context& ctx, GridCursor& cursor, int column, int row) {
  if (day_in_cell(ctx, column, row) == 0) return false;
  move_calendar_cursor(ctx, column, row, cursor.column, cursor.row);
  cursor.column = column;
  cursor.row = row;
  ctx.scheduler.editor.selected_day = day_in_cell(ctx, column, row);
  return true;
}

// Moves the calendar month by months and draws it without highlight; a month that cannot be
// shown sets it back. Either way the cursor is on day 1. Returns whether the month changed.
bool change_month(Context& ctx, GridCursor& cursor, int months) {
  ViewState& v = ctx.model.view;
  const int16_t year = v.calendar_year, month = v.calendar_month;
  const int total = year * 12 + (month - 1) + months;
  v.calendar_year = static_cast<int16_t>(total / 12);
  v.calendar_month = static_cast<int16_t>(total % 12 + 1);
  select_panel_body(ctx);
  bool changed = true;
  if (show_month(ctx, false)) {
    v.calendar_year = year;
    v.calendar_month = month;
    show_month(ctx, false);  // takes the old cursor away: day 1 is the only highlighted cell
    changed = false;
  }
  cursor_to_day_one(ctx, cursor);
  return changed;
}

void cursor_to_last_day(Context& ctx, GridCursor& cursor) {
  for (int row = 5; row >= 0; --row)
    for (int column = 6; column >= 0; --column)
      if (day_in_cell(ctx, column, row) != 0) {
        redraw_day_cell(ctx, cursor.column, cursor.row, false);
        put_cursor_on(ctx, cursor, column, row);
        return;
      }
}

void cursor_left(Context& ctx, GridCursor& cursor) {
  if (cursor.column > 0 || cursor.row == 0) {
    if (!step_cursor(ctx, cursor, cursor.column - 1, cursor.row)) {
      if (change_month(ctx, cursor, -1)) cursor_to_last_day(ctx, cursor);
    }
  } else {
    step_cursor(ctx, cursor, 6, cursor.row - 1);
  }
}

void cursor_right(Context& ctx, GridCursor& cursor) {
  if (cursor.column < 6) {
    if (!step_cursor(ctx, cursor, cursor.column + 1, cursor.row)) change_month(ctx, cursor, 1);
  } else if (cursor.row == 4 && day_in_cell(ctx, 0, 5) == 0) {
    change_month(ctx, cursor, 1);
  } else {
    step_cursor(ctx, cursor, 0, cursor.row + 1);
  }
}

// The key a click of the day selection stands for; 0 for a click on nothing.
int key_of_click(int code) {
  switch (code) {
    case kEditorPreviousYear:
      return kKeyRollDown;
    case kEditorPreviousMonth:
      return kKeyDel;
    case kEditorNextYear:
      return kKeyRollUp;
    case kEditorNextMonth:
      return kKeyIns;
    case kEditorPageToggle:
      return '*';
    case kEditorClickNone:
      return 0;
    default:
      return 'Z';  // a day cell: only the lower panel is refreshed
  }
}

// ---- The day form ----

struct FormRows {
  DayItemRow rows[kRows];
};

void draw_form_rows(Context& ctx, const FormRows& form) {
  const char* times[kRows];
  const char* texts[kRows];
  for (int i = 0; i < kRows; ++i) {
    times[i] = form.rows[i].time.c_str();
    texts[i] = form.rows[i].text.c_str();
    // The list writes only the times it has; a row that moved keeps no time of another.
    fill_blanks_in_window(ctx, 2, 3 + i, role(ctx, kRoleWindowText), kTimeBytes);
  }
  draw_item_list(ctx, times, texts, kRows, ItemListMode::editor_list);
}

void draw_memory_rows(Context& ctx) {
  const ScheduleEditorState& e = ctx.scheduler.editor;
  const char* times[ScheduleEditorState::kMemorySlots];
  const char* texts[ScheduleEditorState::kMemorySlots];
  for (int i = 0; i < ScheduleEditorState::kMemorySlots; ++i) {
    times[i] = e.memory[static_cast<std::size_t>(i)].time.c_str();
    texts[i] = e.memory[static_cast<std::size_t>(i)].text.c_str();
  }
  draw_item_list(ctx, times, texts, ScheduleEditorState::kMemorySlots, ItemListMode::memory_list);
}

void delete_row(FormRows& form, int row) {
  for (int i = row; i + 1 < kRows; ++i) form.rows[i] = form.rows[i + 1];
  form.rows[kRows - 1] = DayItemRow{};
}

// Room for one more row: the last row holds no text.
bool can_insert(const FormRows& form) { return form.rows[kRows - 1].text.empty(); }

void insert_row(FormRows& form, int row, const DayItemRow& item) {
  for (int i = kRows - 1; i > row; --i) form.rows[i] = form.rows[i - 1];
  form.rows[row] = item;
}

// The cursor byte after a move to another row: the same column, but within the field and
// never on the second byte of a double-byte character.
int cursor_on_new_row(int cursor, const char* field) {
  const int length = static_cast<int>(std::strlen(field));
  if (cursor > length) cursor = length;
  if (cursor > 0 && shift_jis_byte_class(field, cursor) == ByteClass::trail) --cursor;
  return cursor;
}

void show_save_failure(Context& ctx) {
  // A refusal with a reason of its own (a link not followed) names it and its file.
  if (ctx.files.record.last_error == FileError::link_refused) {
    tell_save_failure(ctx, "KV_SCHED.DAT");
    return;
  }
  open_message_area(ctx);
  put_text(ctx, 27, 2, role(ctx, kRoleInfoBox) + 16, tr(ctx, "ｽｹｼﾞｭｰﾙﾌｧｲﾙｦ ｾｰﾌﾞﾃﾞｷﾏｾﾝ"_tr));
  wait_key(ctx, true);
  close_message_area(ctx);
}

// The records of one day after an edit elsewhere: a line the form kept as it was loaded stays
// as the file now holds it (or stays deleted when it was deleted there); a loaded line the form
// changed or deleted leaves the file where it is still there; the form's new and changed lines
// join it.
void merge_day(ScheduleTable& table, const std::vector<std::string>& loaded,
               const std::vector<std::string>& lines) {
  std::vector<bool> taken(static_cast<std::size_t>(table.count()), false);
  auto find_on_disk = [&](const std::string& line) {
    for (int i = 0; i < table.count(); ++i)
      if (!taken[static_cast<std::size_t>(i)] && line == table[i].c_str()) return i;
    return -1;
  };
  std::vector<bool> kept(loaded.size(), false);
  std::vector<std::string> added;
  for (const std::string& line : lines) {
    std::size_t b = 0;
    while (b < loaded.size() && (kept[b] || loaded[b] != line)) ++b;
    if (b == loaded.size()) {
      added.push_back(line);
      continue;
    }
    kept[b] = true;
    const int i = find_on_disk(line);
    if (i >= 0) taken[static_cast<std::size_t>(i)] = true;
  }
  for (std::size_t b = 0; b < loaded.size(); ++b) {
    if (kept[b]) continue;
    const int i = find_on_disk(loaded[b]);
    if (i < 0) continue;
    taken[static_cast<std::size_t>(i)] = true;
    ScheduleRecord& r = table[i];
    for (int k = kTextStart; k <= static_cast<int>(ScheduleRecord::capacity); ++k) r[k] = 0;
    table.set_tail(i, {});  // the rest of a long line goes with it
  }
  // A full table still takes the user's new rows: the file then holds more than the table reads.
  for (const std::string& line : added) {
    table.lines.emplace_back();
    table.lines.back() = line.c_str();
  }
}

// The schedule line of a form row on date: "YYYY/MM/DD HH:MM text", the time filled up with "*".
void schedule_line(const char* date, const DayItemRow& row, char (&line)[ScheduleRecord::capacity + 1]) {
  char time[kTimeBytes + 1];
  std::snprintf(time, sizeof time, "%s", row.time.c_str());
  for (int i = static_cast<int>(std::strlen(time)); i < kTimeBytes; ++i) time[i] = '*';
  time[kTimeBytes] = 0;
  std::snprintf(line, sizeof line, "%s %s %s", date, time, row.text.c_str());
}

// The day form's rows as schedule lines beside the schedule (KV_SCHED.NEW) when they differ from
// what was loaded: what is open in the editor when a signal ends the program.
std::string keep_day_form(Context& ctx, const FormRows& form, const FormRows& loaded) {
  bool changed = false;
  for (int i = 0; i < kRows; ++i)
    changed = changed || !(form.rows[i].time == loaded.rows[i].time.c_str()) ||
              !(form.rows[i].text == loaded.rows[i].text.c_str());
  if (!changed) return std::string();
  char date[11];
  selected_date_key(ctx, date);
  std::string lines;
  for (const DayItemRow& row : form.rows) {
    if (row.text.empty()) continue;
    char line[ScheduleRecord::capacity + 1];
    schedule_line(date, row, line);
    lines += line;
    lines += '\n';
  }
  return keep_text_beside(ctx, "KV_SCHED.DAT", 1, lines);
}

// Writes the form into the schedule table and the table to the file. When the file changed on
// disk since the table was read (another Korvex, a text editor), the table is read again and
// the day's change is merged into it before it is written; the user is told. A table that
// could not be written stays as edited, so that the change is not lost with the message.
void save_form(Context& ctx, const FormRows& form) {
  ScheduleTable& table = ctx.schedule.table;
  char date[11];
  selected_date_key(ctx, date);

  // The records the form was loaded from are emptied first, so that a row deleted in the form
  // leaves its record with no text, which the file writer drops; the rows then fill them again.
  std::vector<std::pair<int, ScheduleRecord>> shown;
  std::vector<std::string> loaded, lines;
  for (const DayItemRow& item : ctx.scheduler.editor.day_items) {
    if (item.record < 0 || item.record >= table.count()) continue;
    ScheduleRecord& r = table[item.record];
    shown.emplace_back(item.record, r);
    loaded.emplace_back(r.c_str());
    r[kTextStart - 1] = ' ';
    for (int i = kTextStart; i <= static_cast<int>(ScheduleRecord::capacity); ++i) r[i] = 0;
  }
  for (const DayItemRow& row : form.rows) {
    if (row.text.empty() && row.record < 0) continue;
    char line[ScheduleRecord::capacity + 1];
    schedule_line(date, row, line);
    if (!row.text.empty()) lines.emplace_back(line);
    if (row.record >= 0 && row.record < table.count()) {
      table[row.record] = line;
    } else {
      // Also past the 1500 records a read takes: a typed row is never dropped.
      table.lines.emplace_back();
      table.lines.back() = line;
    }
  }
  // A long line written by hand keeps its rest while its row is saved unchanged; a row the user
  // changed or deleted is what the form holds.
  for (const auto& [record, before] : shown)
    if (!(table[record] == before.c_str())) table.set_tail(record, {});
  ctx.model.view.schedule_second_half = {};

  set_cursor_shape(ctx, 0);
  sort_with_banner(ctx, table);
  ctx.files.record.last_error = FileError::none;
  bool saved = save_schedule_records(ctx, table, table.count());
  if (!saved && ctx.files.record.last_error == FileError::changed_on_disk) {
    ScheduleFileState& file = ctx.schedule;
    file.table.reset();
    file.has_header = false;
    file.header.clear();
    load_schedule_records(ctx);
    merge_day(table, loaded, lines);
    sort_with_banner(ctx, table);
    ctx.files.record.last_error = FileError::none;
    saved = save_schedule_records(ctx, table, table.count());
    if (saved) tell_merged(ctx, "KV_SCHED.DAT");
  }
  if (!saved) {
    show_save_failure(ctx);
    load_day_lists(ctx);
    return;
  }
  load_day_lists(ctx);
  table.reset();
  ctx.schedule.has_header = false;
  ctx.schedule.header.clear();
  load_schedule_records(ctx);
}

}  // namespace

int schedule_mouse_code_at(int x, int y) {
  if (x > 367 && x < 407 && y > 40 && y < 98) return kEditorPreviousYear;
  if (x > 367 && x < 407 && y > 99 && y < 156) return kEditorPreviousMonth;
  if (x > 583 && x < 623 && y > 40 && y < 98) return kEditorNextYear;
  if (x > 583 && x < 623 && y > 99 && y < 156) return kEditorNextMonth;
  if (y > 14 && y < 33 && x > 367 && x < 623) return kEditorClose;
  if (x > 415 && x < 575)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 7; ++j)
        if (y > 64 + 16 * i && y < 80 + 16 * i && x > 415 + 24 * j && x < 439 + 24 * j)
          return kEditorDayCell + 7 * i + j;
  if (x > 512 && x < 615 && y > 318 && y < 333) return kEditorPageToggle;
  return kEditorClickNone;
}

int schedule_mouse_code(Context& ctx) {
  return schedule_mouse_code_at(ctx.model.view.mouse_x, ctx.model.view.mouse_y);
}

int load_day_items(Context& ctx, int page) {
  ScheduleEditorState& e = ctx.scheduler.editor;
  e.day_items = {};

  select_side_window(ctx, 1, "");
  const int title = role(ctx, kRoleWindowTitle);
  // "12月20日の予定", in English " Schedule 12/20": the numbers go into the template.
  put_text(ctx, 52, 13, title, tr(ctx, "       月  日の予定   "_tr));
  char number[8];
  std::snprintf(number, sizeof number, "%2d", ctx.model.view.calendar_month % 100);
  put_text(ctx, in_english(ctx) ? 62 : 57, 13, title, number);
  std::snprintf(number, sizeof number, "%2d", e.selected_day % 100);
  put_text(ctx, in_english(ctx) ? 65 : 61, 13, title, number);

  char date[11];
  selected_date_key(ctx, date);
  const ScheduleTable& table = ctx.schedule.table;
  DayList list;
  int filled = 0;
  for (int i = 0; i < table.count() && filled < kRows; ++i) {
    const char* record = table[i].c_str();
    if (std::strncmp(record, date, 10) != 0) continue;
    const std::size_t length = std::strlen(record);
    DayItemRow& row = e.day_items[static_cast<std::size_t>(filled)];
    row.record = i;
    if (length > 11) row.time.assign(record + 11, kTimeBytes);
    if (length > static_cast<std::size_t>(kTextStart)) row.text.assign(record + kTextStart, kTextBytes);
    list.items[static_cast<std::size_t>(filled)].time = row.time.c_str();
    list.items[static_cast<std::size_t>(filled)].text = row.text.c_str();
    ++filled;
  }
  list.count = static_cast<int16_t>(filled);
  render_day_list(ctx, list, page);

  select_panel_body(ctx);
  return filled;
}

void edit_day_items(Context& ctx) {
  constexpr int kLeft = 14, kTop = 4, kRight = 65, kBottom = 24;
  const int text_colour = role(ctx, kRoleWindowText), title = role(ctx, kRoleWindowTitle);
  ScheduleEditorState& e = ctx.scheduler.editor;

  open_window(ctx, kLeft, kTop, kRight, kBottom);
  draw_hline(ctx, 120, 480, 280, 10);
  clear_window_rows(ctx, 50, 14, text_colour);

  char number[8];
  std::snprintf(number, sizeof number, "%2d", ctx.model.view.calendar_month % 100);
  put_text(ctx, 23, 4, title, number);
  put_text(ctx, 25, 4, title, tr(ctx, "月  日の予定"_tr));  // in English "12/20 Schedule"
  std::snprintf(number, sizeof number, "%2d", e.selected_day % 100);
  put_text(ctx, in_english(ctx) ? 26 : 27, 4, title, number);
  put_text(ctx, 44, 4, title, "f･5:Save  f･6:DEL"_sjis);

  FormRows form;
  for (int i = 0; i < kRows; ++i) {
    form.rows[i] = e.day_items[static_cast<std::size_t>(i)];
    if (form.rows[i].time[0] == '*') form.rows[i].time.clear();
  }
  draw_form_rows(ctx, form);
  const FormRows loaded = form;
  const UnsavedEdit unsaved(ctx, [&form, &loaded](Context& c) { return keep_day_form(c, form, loaded); });
  put_text_in_window(ctx, 4, 16, title, tr(ctx, "←→[TAB]   [f･1]～[f･4]:挿入  +[SHIFT]:記憶  "_tr));
  draw_memory_rows(ctx);

  set_text_colour(ctx, text_colour, 0);
  set_cursor_and_fep(ctx, 1, true, true);
  int row = 0;
  bool on_text = true;
  int& cursor = ctx.input.edit_cursor;
  cursor = static_cast<int>(form.rows[0].text.size());

  auto field = [&](int r) -> char* { return on_text ? form.rows[r].text.data() : form.rows[r].time.data(); };
  bool save = false;
  for (;;) {
    const KeyCode key = poll_key(ctx);
    set_cursor_shape(ctx, 1);
    const int result = edit_line(ctx, key, field(row), on_text ? kTextBytes : kTimeBytes, on_text ? 8 : 2,
                                 row + 3, cursor, text_colour);
    const int slot = result > 0 && result < 256 ? function_key_index(static_cast<KeyCode>(result)) : 0;
    bool redraw = false;
    if (result == kEditOffLeft) {
      if (row > 0) {
        --row;
        cursor = static_cast<int>(std::strlen(field(row)));
      }
    } else if (result == kKeyTab) {
      on_text = !on_text;
      set_cursor_and_fep(ctx, 1, on_text, true);
      cursor = static_cast<int>(std::strlen(field(row)));
    } else if (result == kEditOffRight) {
      if (row < kRows - 1) ++row;
      cursor = 0;
    } else if (result == kKeyDown) {
      if (row < kRows - 1) ++row;
      cursor = cursor_on_new_row(cursor, field(row));
    } else if (result == kKeyUp) {
      if (row > 0) --row;
      cursor = cursor_on_new_row(cursor, field(row));
    } else if (result == kKeyF6 || result == kKeyShiftF5) {
      delete_row(form, row);
      cursor = 0;
      redraw = true;
    } else if (slot >= 11 && slot <= 14) {
      ScheduleMemorySlot& m = e.memory[static_cast<std::size_t>(slot - 11)];
      m.time = form.rows[row].time.c_str();
      m.text = form.rows[row].text.c_str();
      draw_memory_rows(ctx);
    } else if (slot >= 1 && slot <= 4) {
      if (ctx.schedule.table.count() <= kScheduleTableSize && can_insert(form)) {
        const ScheduleMemorySlot& m = e.memory[static_cast<std::size_t>(slot - 1)];
        DayItemRow item;
        item.time = m.time.c_str();
        item.text = m.text.c_str();
        insert_row(form, row, item);
        cursor = cursor_on_new_row(cursor, field(row));
        redraw = true;
      }
    } else if (result == kKeyF5) {
      save = true;
      break;
    } else if (result == kKeyEscape) {
      break;
    } else if (result == 0x0E || result == 0 || result >= 100) {
      if (result == kEditMouse) settle_mouse_click(ctx);
      if (can_insert(form)) {
        insert_row(form, row, DayItemRow{});
        cursor = 0;
        redraw = true;
      }
    }
    if (redraw) {
      set_cursor_shape(ctx, 0);
      draw_form_rows(ctx, form);
    }
  }

  if (save) save_form(ctx, form);
  set_cursor_and_fep(ctx, 0, false, true);
  close_window(ctx, kLeft, kTop, kRight, kBottom);
  select_panel_body(ctx);
}

void edit_schedule(Context& ctx) {
  ViewState& v = ctx.model.view;
  ScheduleFileState& file = ctx.schedule;
  file.table.reset();
  file.has_header = false;
  file.header.clear();
  load_schedule_records(ctx);
  tell_records_left_once(ctx);

  const int16_t entry_year = v.calendar_year, entry_month = v.calendar_month;
  select_side_window(ctx, 0, tr(ctx, " 予定設定 "_tr));
  select_panel_body(ctx);
  show_month(ctx, false);

  GridCursor cursor;
  const bool today_month = v.calendar_year == ctx.today.year && v.calendar_month == ctx.today.month;
  if (today_month) {
    const int first = weekday_of(day_number(v.calendar_year, v.calendar_month, 1));
    const int index = first + ctx.today.day - 1;
    put_cursor_on(ctx, cursor, index % 7, index / 7);
  } else {
    cursor_to_day_one(ctx, cursor);
  }
  int page = 0;
  int filled = load_day_items(ctx, page);

  for (;;) {
    int key = poll_command_key(ctx);
    if (key == 0 && ctx.model.settings.mouse && (ctx.mouse.left || ctx.mouse.right)) {
      if (ctx.mouse.right) {
        settle_mouse_click(ctx);
        break;
      }
      run_idle_tick(ctx, TickMode::activity);
      const int code = schedule_mouse_code(ctx);
      if (code >= kEditorDayCell) {
        const int cell = code - kEditorDayCell;
        step_cursor(ctx, cursor, cell % 7, cell / 7);
      }
      if (code != kEditorPageToggle) page = 0;
      if (code == kEditorClose) break;
      key = key_of_click(code);
      if (key == 0) continue;
    }
    key = fold_key(key);
    if (key == 0) continue;

    if (key == kKeyIns) {
      change_month(ctx, cursor, 1);
      page = 0;
    } else if (key == kKeyDel) {
      change_month(ctx, cursor, -1);
      page = 0;
    } else if (key == kKeyRollUp) {
      change_month(ctx, cursor, 12);
      page = 0;
    } else if (key == kKeyRollDown) {
      change_month(ctx, cursor, -12);
      page = 0;
    } else if (key == kKeyUp) {
      if (cursor.row > 0) step_cursor(ctx, cursor, cursor.column, cursor.row - 1);
      page = 0;
    } else if (key == kKeyDown) {
      if (cursor.row < 5) step_cursor(ctx, cursor, cursor.column, cursor.row + 1);
      page = 0;
    } else if (key == kKeyLeft) {
      cursor_left(ctx, cursor);
      page = 0;
    } else if (key == kKeyRight) {
      cursor_right(ctx, cursor);
      page = 0;
    } else if (key == kKeyReturn) {
      edit_day_items(ctx);
      ctx.screen.main_screen_clear = 0;
    } else if (key == '*' || key == '=') {
      if (filled > 6) page = page ? 0 : 1;
    } else if (key != 'Z') {
      break;
    }
    filled = load_day_items(ctx, page);
    settle_mouse_click(ctx);
  }

  file.table.release();
  v.calendar_year = entry_year;
  v.calendar_month = entry_month;
  redraw_right_panels(ctx);
}
