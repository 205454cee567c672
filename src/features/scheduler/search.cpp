// The data search menu, its date and text dialogs, and the list window of the lines found.
#include "features/scheduler/search.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/schedule_files.h"
#include "features/context.h"
#include "features/loop_pass.h"
#include "features/mouse/mouse.h"
#include "features/scheduler/export_dialog.h"
#include "model/language_text.h"
#include "platform/sjis_literal.h"
#include "platform/text_vram.h"
#include "screen/console_ops.h"
#include "screen/dialogs.h"
#include "screen/key_reads.h"
#include "screen/panels.h"
#include "screen/text_screen.h"

namespace {

// Must equal the height of the window set in show_result_list, screen rows 6 to 23, because the
// scrolling functions use it both as the last row and as the page size.
constexpr int kAreaRows = 18;  // rows of the lines area of the list window
constexpr int kKinds = 7;
// Bytes in one label: eleven double-byte characters. A longer label would be cut when search_data
// copies it.
constexpr int kLabelWidth = 22;

// The menu labels of the seven search kinds.
constexpr ScreenText kKindLabels[kKinds + 1] = {
    {"", ""},
    "スケジュール《年月日》"_tr,
    "スケジュール《期間》"_tr,
    "スケジュール《文字列》"_tr,
    "イベント　　《月日》"_tr,
    "イベント　　《期間》"_tr,
    "イベント　　《文字列》"_tr,
    "個人データ　《文字列》"_tr,
};

constexpr ScreenText kSchedulePrefix = "スケジュール検索："_tr;
constexpr ScreenText kEventDatePrefix = "イベント検索："_tr;
constexpr ScreenText kEventTextPrefix = " イベント検索："_tr;
constexpr ScreenText kPersonalPrefix = "個人データ検索："_tr;
constexpr const char* kScheduleListTitle = "Ｓchedule  Ｌist"_sjis;

std::vector<uint8_t> cell_buffer(int left, int top, int right, int bottom) {
  // Both edges are inclusive and a cell takes four bytes: the text dialog's rectangle, 16,10 to
  // 43,13, is 28 by 4 cells, so 448 bytes.
  return std::vector<uint8_t>(static_cast<std::size_t>((right - left + 1) * (bottom - top + 1) * 4));
}

// Writes one found line at the cursor. Control bytes of the file (an escape sequence in a
// personal data file, a stray carriage return) would steer the console instead of showing, so
// they show as blanks.
void write_list_line(Context& ctx, const char* line) {
  char shown[ScheduleRecord::capacity + 1];
  std::size_t n = 0;
  for (; line[n] != '\0' && n < ScheduleRecord::capacity; ++n) {
    // The unsigned cast matters: as a signed char, the lead byte of a double-byte character would
    // be negative and be blanked as a control byte.
    const unsigned char c = static_cast<unsigned char>(line[n]);
    shown[n] = c < 0x20 || c == 0x7F ? ' ' : line[n];
  }
  shown[n] = '\0';
  write_at_cursor(ctx, shown);
}

// Moves the rows of the console window down one, the last row dropping out, and blanks row 1.
void insert_row_at_top(Context& ctx) {
  const WindowInfo w = window_info(ctx);
  // A window of one row has nothing to move. Otherwise the rows are read into a buffer before any
  // is written, so the overlapping source and target do not disturb each other.
  if (w.bottom > w.top) {
    std::vector<uint8_t> rows = cell_buffer(w.left, w.top, w.right, w.bottom - 1);
    read_text_rect(ctx, w.left, w.top, w.right, w.bottom - 1, rows.data());
    write_text_rect(ctx, w.left, w.top + 1, w.right, w.bottom, rows.data());
  }
  fill_blanks_in_window(ctx, 1, 1, role(ctx, kRoleWindowText), w.right - w.left + 1);
}

void scroll_area_up(Context& ctx) {
  // A line feed on the last row makes the console scroll its window, so the cursor has to be
  // placed there first.
  move_cursor(ctx, 1, kAreaRows);
  console_write(ctx, "\r\n");
}

// The window save buffer as open_window left it; the file-name window of the export takes the
// same buffer, so the list window keeps its copy across the export.
struct SavedWindowBuffer {
  std::vector<uint8_t> cells;
  bool in_use = false;
  int columns = 0, rows = 0;

  explicit SavedWindowBuffer(const ScreenState& s)
      : in_use(s.save_in_use), columns(s.save_columns), rows(s.save_rows) {
    // Without a buffer, cells stays empty and put_back then restores just the three fields.
    if (s.save_buffer != nullptr) cells.assign(s.save_buffer, s.save_buffer + kTextCells * 4);
  }
  void put_back(ScreenState& s) const {
    if (s.save_buffer != nullptr && !cells.empty()) std::memcpy(s.save_buffer, cells.data(), cells.size());
    s.save_in_use = in_use;
    s.save_columns = columns;
    s.save_rows = rows;
  }
};

}  // namespace

int scroll_list_forward(Context& ctx, int n, int top, int last) {
  const ScheduleTable& list = ctx.scheduler.search.results;
  int next = top + kAreaRows;
  if (next > last) return top;
  for (int k = 0; k < n && next <= last && next < list.count(); ++k, ++next) {
    scroll_area_up(ctx);
    move_cursor(ctx, 1, kAreaRows);
    write_list_line(ctx, list[next].c_str());
  }
  return next - kAreaRows;
}

int scroll_list_back(Context& ctx, int n, int top) {
  const ScheduleTable& list = ctx.scheduler.search.results;
  if (top <= 0) return top;
  int line = top - 1;
  for (int k = 0; k < n && line >= 0; ++k, --line) {
    insert_row_at_top(ctx);
    move_cursor(ctx, 1, 1);
    if (line < list.count()) write_list_line(ctx, list[line].c_str());
  }
  // Blanks what is right of the cursor in the row written last; a cursor past the window's width
  // leaves nothing to blank.
  const WindowInfo w = window_info(ctx);
  const int width = w.right - w.left + 1;
  if (w.cursor_column <= width)
    fill_blanks_in_window(ctx, w.cursor_column, w.cursor_row, role(ctx, kRoleWindowText),
                          width - w.cursor_column + 1);
  return line + 1;
}

// Runs the list window over search.results until a key that is not handled here or a right click
// ends it. The lines are changed in place, so the callers fill the table just before and release
// it afterwards. A nonzero close makes this function close the window itself; with zero the caller
// restores the screen.
void show_result_list(Context& ctx, const char* title, int kind, int close) {
  ScheduleTable& list = ctx.scheduler.search.results;
  const bool events = kind == kSearchEvents;
  const int right = events ? 73 : 78;
  const int count = list.count();

  // The marker of a carried or starred schedule text is not shown.
  if (!events)
    for (int i = 0; i < count; ++i) {
      char* line = list[i].data();
      // The marker is the character at index 17. The move includes the terminating zero, and the
      // export gets the shortened line too, since it uses the same table.
      if (std::strlen(line) > 17 && (line[17] == '*' || line[17] == '@'))
        std::memmove(line + 17, line + 18, std::strlen(line + 18) + 1);
    }

  open_window(ctx, 14, 4, right, 24);
  set_window(ctx, 16, 6, right - 1, 23);
  const int heading = role(ctx, kRoleWindowTitle);
  put_text(ctx, close ? 35 : 25, 4, heading, title);
  char number[16];
  std::snprintf(number, sizeof number, "%4d", count);
  put_text(ctx, events ? 62 : 66, 4, heading, number);
  put_text(ctx, events ? 66 : 70, 4, heading, tr(ctx, "件"_tr));

  set_text_colour(ctx, role(ctx, kRoleWindowText), 0);
  int top = scroll_list_forward(ctx, kAreaRows, -kAreaRows, count - 1);
  // Lines enter at the bottom, so a short list has to be pushed up to start at row 1: 5 lines need
  // 13 more scrolls.
  for (int k = count; k < kAreaRows; ++k) scroll_area_up(ctx);

  for (;;) {
    settle_mouse_click(ctx);
    int key = fold_key(poll_command_key(ctx));
    // The mouse is looked at when no key is waiting, and a left click is turned into an arrow key
    // by the half of the list it hits, so both inputs share the scrolling below.
    if (key == kKeyNone && ctx.model.settings.mouse) {
      if (ctx.mouse.right) {
        settle_mouse_click(ctx);
        break;
      }
      if (ctx.mouse.left) {
        const int half = list_half_hit(ctx.model.view.mouse_x, ctx.model.view.mouse_y);
        key = half == 1 ? kKeyUp : half == 2 ? kKeyDown : kKeyNone;
      }
    }
    if (key == kKeyNone) continue;
    if (key == kKeyUp) {
      top = scroll_list_back(ctx, 1, top);
    } else if (key == kKeyDown) {
      top = scroll_list_forward(ctx, 1, top, count - 1);
    } else if (key == kKeyRollUp) {
      top = scroll_list_forward(ctx, kAreaRows, top, count - 1);
    } else if (key == kKeyRollDown) {
      top = scroll_list_back(ctx, kAreaRows, top);
    } else if (key == 'F') {
      // The copy must be taken before export_lines and put back before this window is closed, or
      // the close would work from what the file-name window had saved.
      const SavedWindowBuffer kept(ctx.screen);
      export_lines(ctx, list, count);
      kept.put_back(ctx.screen);
      // The list window still covers the main screen.
      ctx.screen.main_screen_clear = 0;
      draw_window_panel(ctx, 14, 4, right, 24);
      set_window(ctx, 16, 6, right - 1, 23);
      set_text_colour(ctx, role(ctx, kRoleWindowText), 0);
      // The file-name window blanks the first column of the rows it covers; show them again.
      clear_window(ctx);
      const int first = top > 0 ? top : 0;
      for (int r = 1; r <= kAreaRows && first + r - 1 < count; ++r) {
        move_cursor(ctx, 1, r);
        write_list_line(ctx, list[first + r - 1].c_str());
      }
    } else {
      break;
    }
  }

  clear_window(ctx);
  if (close) {
    close_window(ctx, 14, 4, right, 24);
  } else {
    // The caller puts back the screen it saved itself.
    ctx.screen.save_in_use = false;
    ctx.screen.save_columns = ctx.screen.save_rows = 0;
  }
}

// Asks for one date, or two when period is set, and lists the matching schedule or event lines.
// Returns 0 when the input is given up and 1 after the list was shown. In the second case the
// dialog's area is not restored here; search_data does that from its own larger copy.
int search_by_date(Context& ctx, int period, int schedule) {
  ctx.screen.main_screen_clear = 0;
  const int width = schedule ? 10 : 5;
  const int left = 16, top = 10;
  // The box grows with its fields: right edge 28 for one event date, 33 for one schedule date, 37
  // for an event period and 42 for a schedule period. A period also needs one more row.
  const int right = 28 + 9 * period + 5 * schedule, bottom = 13 + period;
  std::vector<uint8_t> saved = cell_buffer(left, top, right, bottom);
  read_text_rect(ctx, left, top, right, bottom, saved.data());
  draw_window_panel(ctx, left, top, right, bottom);
  set_window(ctx, left, top, right - 1, bottom);
  clear_window(ctx);

  const int heading = role(ctx, kRoleWindowTitle);
  if (period)
    put_text_in_window(ctx, schedule ? 11 : 9, 1, heading, tr(ctx, "期間"_tr));
  else if (schedule)
    put_text_in_window(ctx, 5, 1, heading, tr(ctx, "年/月/日"_tr));
  else
    put_text_in_window(ctx, 4, 1, heading, tr(ctx, "月/日"_tr));
  draw_input_field(ctx, 3, 3, width);
  if (period) {
    put_text_in_window(ctx, 9, 4, heading, "～ ["_sjis);
    draw_input_field(ctx, 12, 4, width);
  }

  // input_line hands back its whole working copy, so both fields have room for it.
  char bounds[2][80] = {};
  const int colour = role(ctx, kRoleWindowText);
  int field = 0;
  int result = 0;
  for (;;) {
    result =
        period ? input_line(ctx, bounds[field], field == 0 ? 4 : 13, field == 0 ? 3 : 4, width, 3, colour, 0)
               : input_line(ctx, bounds[0], 4, 3, width, 2, colour, 0);
    // Down and up move between the two fields, and each keeps its text in its own buffer. Without
    // a period, field has no effect and the single input is simply run again.
    if (result == kKeyDown)
      field = 1;
    else if (result == kKeyUp)
      field = 0;
    else
      break;
  }
  if (result != 1) {
    write_text_rect(ctx, left, top, right, bottom, saved.data());
    return 0;
  }

  const char* from = bounds[0];
  // A single date is searched as a period that starts and ends on the same day.
  const char* to = period ? bounds[1] : bounds[0];
  ScheduleTable& list = ctx.scheduler.search.results;
  load_lines_in_range(ctx, list, from, to, schedule != 0);
  char title[256];
  if (period)
    std::snprintf(title, sizeof title, "%s%s～%s"_sjis, tr(ctx, schedule ? kSchedulePrefix : kEventDatePrefix), from,
                  to);  // ～
  else
    std::snprintf(title, sizeof title, "%s%s", tr(ctx, schedule ? kSchedulePrefix : kEventDatePrefix), from);
  show_result_list(ctx, title, schedule ? kSearchSchedule : kSearchEvents, 0);
  list.release();
  return 1;
}

// Asks for a text and lists the lines that match it. kSearchScheduleList skips the dialog and goes
// straight to the list under a fixed title. Returns 0 when the input is given up, otherwise 1.
int search_by_text(Context& ctx, int kind) {
  ctx.screen.main_screen_clear = 0;
  char text[80] = {};
  if (kind != kSearchScheduleList) {
    std::vector<uint8_t> saved = cell_buffer(16, 10, 43, 13);
    read_text_rect(ctx, 16, 10, 43, 13, saved.data());
    draw_window_panel(ctx, 16, 10, 43, 13);
    set_window(ctx, 16, 10, 42, 13);
    clear_window(ctx);
    put_text_in_window(ctx, 9, 1, role(ctx, kRoleWindowTitle), tr(ctx, "検索文字列"_tr));
    draw_input_field(ctx, 3, 3, 20);
    if (input_line(ctx, text, 4, 3, 20, 2, role(ctx, kRoleWindowText), 1) != 1) {
      write_text_rect(ctx, 16, 10, 43, 13, saved.data());
      return 0;
    }
  }

  ScheduleTable& list = ctx.scheduler.search.results;
  load_matching_lines(ctx, list, text, kind);
  char title[256];
  if (kind == kSearchScheduleList) {
    std::snprintf(title, sizeof title, "%s", kScheduleListTitle);
  } else {
    const ScreenText& prefix = kind == kSearchEvents     ? kEventTextPrefix
                         : kind == kSearchSchedule ? kSchedulePrefix
                                                   : kPersonalPrefix;
    std::snprintf(title, sizeof title, "%s%s", tr(ctx, prefix), text);
  }
  // The schedule list is started directly from the main loop, with no caller holding a copy of the
  // screen, so its window closes itself; the other kinds leave that to search_data.
  show_result_list(ctx, title, kind, kind == kSearchScheduleList);
  list.release();
  return 1;
}

// Shows the menu of kinds, runs the chosen search and returns its number, or 0 if none was chosen.
// A kind is returned even when its dialog was given up. The area saved reaches beyond the menu
// because the dialogs and the list window are drawn over it.
int search_data(Context& ctx) {
  std::vector<uint8_t> saved = cell_buffer(13, 4, 77, 24);
  read_text_rect(ctx, 13, 4, 77, 24, saved.data());
  draw_window_panel(ctx, 14, 4, 44, 20);
  set_window(ctx, 14, 4, 44, 20);
  clear_window(ctx);
  const int heading = role(ctx, kRoleWindowTitle);
  clear_window_rows(ctx, 23, 16, heading);
  put_text_in_window(ctx, 10, 1, heading, tr(ctx, "データ検索"_tr));
  set_text_colour(ctx, role(ctx, kRoleWindowText), 0);

  // pick_from_list takes writable items; the seven labels are copied into room of their own.
  char labels[kKinds + 1][kLabelWidth + 1] = {};
  // Kinds count from 1, so item 0 stays null.
  char* items[kKinds + 1] = {};
  for (int kind = 1; kind <= kKinds; ++kind) {
    std::snprintf(labels[kind], sizeof labels[kind], "%s", tr(ctx, kKindLabels[kind]));
    items[kind] = labels[kind];
    // Labels stand on every second row, from row 3 for kind 1 to row 15 for kind 7.
    move_cursor(ctx, 3, 2 * kind + 1);
    print_item_label(ctx, kind);
    print_at_cursor(ctx, " %s", labels[kind]);
  }
  SearchState& search = ctx.scheduler.search;
  const int start = search.last_kind >= 1 && search.last_kind <= kKinds ? search.last_kind : 1;
  int kind = pick_from_list(ctx, items, kKinds, kLabelWidth, start);
  if (kind < 1 || kind > kKinds) kind = 0;

  if (kind != 0) {
    // Stored before the search runs, so the choice is marked next time even if its dialog is given
    // up.
    search.last_kind = static_cast<int16_t>(kind);
    // The two numbers given to search_by_date are period and schedule: kind 2 passes 1, 1 for a
    // schedule period and kind 4 passes 0, 0 for a single event date.
    switch (kind) {
      case 1:
        search_by_date(ctx, 0, 1);
        break;
      case 2:
        search_by_date(ctx, 1, 1);
        break;
      case 3:
        search_by_text(ctx, kSearchSchedule);
        break;
      case 4:
        search_by_date(ctx, 0, 0);
        break;
      case 5:
        search_by_date(ctx, 1, 0);
        break;
      case 6:
        search_by_text(ctx, kSearchEvents);
        break;
      default:
        search_by_text(ctx, kSearchPersonalData);
        break;
    }
  }

  // The menu ends at row 20, but the list window of a search reaches row 24, so the repaint goes
  // further down once a kind was chosen.
  repaint_under_window(ctx, kind != 0 ? 24 : 20);
  write_text_rect(ctx, 13, 4, 77, 24, saved.data());
  set_text_colour(ctx, role(ctx, kRoleMenu), 0);
  // Nothing covers the main screen any more, so the change of day may redraw it again.
  ctx.screen.main_screen_clear = 1;
  return kind;
}
